# SPDX-License-Identifier: GPL-3.0-or-later
# What an installation puts beside the two executables on Linux (man pages,
# completion for bash, zsh and fish, desktop entry, icons, the file managers'
# menus, AppStream metadata, the package's documents), and the Debian package
# that CPack makes of the same install rules: `make install` and `make
# package` install the same files.
if(WIN32)
  return()
endif()

include(GNUInstallDirs)

# The day this version was released: the AppStream release, the Debian
# changelog and the date on the man pages.
set(TRAMSEL_RELEASE_DATE "2026-12-21")
set(TRAMSEL_APPSTREAM_ID "cz.tramsel.Tramsel")
set(TRAMSEL_PACKAGE_MAINTAINER "Tramsel developers <tramsel@example.org>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
set(TRAMSEL_PACKAGE_REVISION 1 CACHE STRING "Debian revision of the package")
set(TRAMSEL_PACKAGE_VERSION ${PROJECT_VERSION}-${TRAMSEL_PACKAGE_REVISION})

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_binary ${PROJECT_BINARY_DIR}/generated/packaging)
set(has_window FALSE)
if(TARGET tramsel)
  set(has_window TRUE)
endif()

find_program(TRAMSEL_SCDOC scdoc REQUIRED)
find_program(TRAMSEL_GZIP gzip REQUIRED)
find_program(TRAMSEL_DATE date REQUIRED)
find_program(TRAMSEL_SED sed REQUIRED)
# Generated files carry the release date, not the build's, so that two builds
# of one version give the same files.
execute_process(COMMAND ${TRAMSEL_DATE} -u -d "${TRAMSEL_RELEASE_DATE}" +%s
                OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${TRAMSEL_DATE} -u -R -d "${TRAMSEL_RELEASE_DATE}"
                OUTPUT_VARIABLE TRAMSEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

set(packaging_outputs)

# gzip -n: no name or time stamp in the file, as Debian asks.
function(tramsel_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${TRAMSEL_GZIP} -9n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

# Man pages: scdoc sources under docs/man (docs/man/cs in Czech), the version
# filled in, built and compressed at build time.
set(man_pages tramsel-cli)
if(has_window)
  list(APPEND man_pages tramsel)
endif()
foreach(language IN ITEMS "" cs)
  foreach(page IN LISTS man_pages)
    set(folder man1)
    if(language)
      set(folder ${language}/man1)
    endif()
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${language}/${page}.1.scd)
    cmake_path(NORMAL_PATH source)
    set(configured ${packaging_binary}/${folder}/${page}.1.scd)
    set(page_file ${packaging_binary}/${folder}/${page}.1)
    configure_file(${source} ${configured} @ONLY)
    # scdoc turns hyphenation off and adjusts left before .TH, which turns
    # both back on: said again after it, paths and options stay whole.
    add_custom_command(OUTPUT ${page_file}
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
              sh -c "\"$0\" < \"$1\" > \"$2\"" ${TRAMSEL_SCDOC} ${configured} ${page_file}.roff
      COMMAND ${TRAMSEL_SED} -e "/^\\.TH /a .nh" -e "/^\\.TH /a .ad l" ${page_file}.roff
              > ${page_file}
      DEPENDS ${configured}
      COMMENT "Man page ${folder}/${page}.1"
      VERBATIM)
    tramsel_gzip(${page_file} ${page_file}.gz)
    list(APPEND packaging_outputs ${page_file}.gz)
    install(FILES ${page_file}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder})
  endforeach()
endforeach()

# Completion, where each shell looks for the completions that packages bring.
set(completion ${packaging_source}/completion)
install(FILES ${completion}/tramsel-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tramsel-cli)
install(FILES ${completion}/_tramsel-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${completion}/tramsel-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

if(has_window)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/tramsel.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # One drawing rendered at each size (resources/make_icon.py).
  foreach(size IN ITEMS 16 32 48 64 128 256)
    set(icon ${PROJECT_SOURCE_DIR}/resources/icons/tramsel-${size}.png)
    if(size EQUAL 32)
      set(icon ${PROJECT_SOURCE_DIR}/resources/tramsel.png)  # also the window's own
    endif()
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tramsel.png)
  endforeach()
  # A folder's context menu in Dolphin and in Nemo opens the window on it.
  install(FILES ${packaging_source}/file-managers/tramsel-dolphin.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME tramsel.desktop)
  install(FILES ${packaging_source}/file-managers/tramsel.nemo_action
          DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
  set(metainfo ${packaging_binary}/${TRAMSEL_APPSTREAM_ID}.metainfo.xml)
  configure_file(${packaging_source}/tramsel.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

configure_file(${packaging_source}/changelog.Debian.in ${packaging_binary}/changelog.Debian
               @ONLY)
tramsel_gzip(${packaging_binary}/changelog.Debian ${packaging_binary}/changelog.Debian.gz)
list(APPEND packaging_outputs ${packaging_binary}/changelog.Debian.gz)
install(FILES ${packaging_source}/copyright ${packaging_binary}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${packaging_source}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tramsel)

add_custom_target(tramsel_packaging_files ALL DEPENDS ${packaging_outputs})

# The Debian package: tramsel_<version>-<revision>_<architecture>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tramsel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch file renamer with a Czech user interface")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${packaging_source}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_source}/strip-sections.cmake)
set(CPACK_TRAMSEL_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TRAMSEL_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TRAMSEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What no library of the window asks for: libqt6gui6 only recommends the
# platform plugins, without which the window cannot open; the window loads
# Qt's own Czech texts (its dialogs' buttons); its fixed layout is measured
# in DejaVu Sans Condensed (fonts-dejavu-extra), which stands in for "MS Sans
# Serif", and the history's columns in DejaVu Sans Mono (fonts-dejavu-core).
# shlibdeps appends the binaries' libraries to these.
if(has_window)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
