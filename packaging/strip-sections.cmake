# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged files before it packs them: takes out of the
# stripped executables the sections that Debian's dh_strip takes out too. The
# version record's section stays: the window reads its caption from it.
file(GLOB_RECURSE executables "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
if(NOT executables)
  message(FATAL_ERROR "strip-sections: no executables under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(executable IN LISTS executables)
  execute_process(
    COMMAND ${CPACK_TRAMSEL_OBJCOPY} --remove-section=.comment --remove-section=.note ${executable}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
