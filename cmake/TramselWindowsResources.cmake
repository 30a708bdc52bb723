# SPDX-License-Identifier: GPL-3.0-or-later
# tramsel_windows_resources(target): links the version record, the manifest
# and the icon (resources/tramsel.rc) into a Windows executable. Does nothing
# on other systems. The version numbers come from project(VERSION).
#
# The script is compiled once, in an object library of its own, so that the
# executables' C++ options (-Wall ...) never reach the resource compiler.
function(tramsel_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  if(NOT TARGET tramsel_windows_resources)
    set(TRAMSEL_RESOURCES_DIR ${PROJECT_SOURCE_DIR}/resources)
    set(script ${PROJECT_BINARY_DIR}/generated/resources/tramsel.rc)
    configure_file(${TRAMSEL_RESOURCES_DIR}/tramsel.rc ${script} @ONLY)
    add_library(tramsel_windows_resources OBJECT ${script})
    # The Czech texts are UTF-8. (The resource compiler takes no target
    # compile options, only the source's flags.)
    if(MSVC)
      set(codepage /c65001)
    else()
      set(codepage "-c 65001")
    endif()
    # The manifest and the icon are read by the resource compiler; CMake's
    # scan does not see them.
    set_source_files_properties(${script} PROPERTIES
      COMPILE_FLAGS "${codepage}"
      OBJECT_DEPENDS
      "${TRAMSEL_RESOURCES_DIR}/tramsel.manifest;${TRAMSEL_RESOURCES_DIR}/tramsel.ico")
  endif()
  target_link_libraries(${target} PRIVATE tramsel_windows_resources)
  if(MSVC)
    # The manifest comes from the script; the linker must not add another.
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()
