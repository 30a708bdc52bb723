# SPDX-License-Identifier: GPL-3.0-or-later
# tramsel_windows_deploy(target [INSTALL_DESTINATION dir]
#                        [PLUGINS type=target ...])
# puts the DLLs a Windows executable needs beside it, after every build of it
# and, with INSTALL_DESTINATION, beside the installed executable too: the Qt libraries it links, the Qt plugins named (each into
# the folder of its type, where Qt looks for it next to the executable), the
# DLLs of the compiler's runtime, and Qt's Czech texts (in translations/). Which DLLs are needed is read from the
# files' import tables (objdump -p), so a
# Qt module linked later is deployed without a change here. Does nothing
# but with MinGW.
set(TRAMSEL_DEPLOY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TramselWindowsDeployStep.cmake)

function(tramsel_windows_deploy target)
  if(NOT MINGW)
    return()  # Visual Studio: windeployqt (README)
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 deploy "" "INSTALL_DESTINATION" "PLUGINS")
  if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "objdump (of the MinGW toolchain) is needed to deploy ${target}")
  endif()
  # Where the DLLs are looked for: Qt's bin folder, then the compiler's
  # runtime (libstdc++, libgcc_s) and the sysroot's (libwinpthread).
  set(directories $<TARGET_FILE_DIR:Qt6::Core>)
  foreach(runtime libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(runtime_dir ${runtime_path} DIRECTORY)
    get_filename_component(runtime_dir ${runtime_dir} REALPATH)
    list(APPEND directories ${runtime_dir})
  endforeach()
  # Qt's own Czech texts: the host's, which are the same for every system.
  find_file(TRAMSEL_QT_CZECH_TRANSLATION qtbase_cs.qm PATHS /usr/share/qt6/translations
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(plugins "translations=${TRAMSEL_QT_CZECH_TRANSLATION}")
  foreach(plugin IN LISTS deploy_PLUGINS)
    string(REPLACE "=" ";" plugin ${plugin})
    list(GET plugin 0 type)
    list(GET plugin 1 plugin_target)
    list(APPEND plugins "${type}=$<TARGET_FILE:${plugin_target}>")
  endforeach()
  # The system's own DLLs are Wine's here; any other DLL that cannot be
  # found is an error, not a program that fails to start on a user's machine.
  set(system_dirs /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
  # Lists travel to the script joined with "|": a ";" would split the
  # argument.
  list(JOIN directories "|" directories)
  list(JOIN plugins "|" plugins)
  list(JOIN system_dirs "|" system_dirs)
  set(arguments
    -DTRAMSEL_OBJDUMP=${CMAKE_OBJDUMP}
    "-DTRAMSEL_DIRECTORIES=${directories}"
    "-DTRAMSEL_PLUGINS=${plugins}"
    "-DTRAMSEL_SYSTEM_DIRECTORIES=${system_dirs}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} ${arguments} -DTRAMSEL_EXECUTABLE=$<TARGET_FILE:${target}>
            -DTRAMSEL_DESTINATION=$<TARGET_FILE_DIR:${target}> -P ${TRAMSEL_DEPLOY_SCRIPT}
    VERBATIM)
  if(deploy_INSTALL_DESTINATION)
    set(quoted "")
    foreach(argument IN LISTS arguments)
      string(APPEND quoted " \"${argument}\"")
    endforeach()
    install(CODE "
      execute_process(COMMAND \"${CMAKE_COMMAND}\" ${quoted}
        \"-DTRAMSEL_EXECUTABLE=$<TARGET_FILE:${target}>\"
        \"-DTRAMSEL_DESTINATION=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${deploy_INSTALL_DESTINATION}\"
        -P \"${TRAMSEL_DEPLOY_SCRIPT}\" COMMAND_ERROR_IS_FATAL ANY)")
  endif()
endfunction()
