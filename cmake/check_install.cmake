# Installs the cross build into a fresh folder and requires exactly the
# files a user copies, then runs the installed mli.exe on a sample there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
file(GLOB installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected README.txt mli.exe mli_host.dll mli_plugin.dll mli_system_user.dll)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}; expected: ${expected}")
endif()
execute_process(COMMAND ${EMULATOR} ${PREFIX}/mli.exe import ${SAMPLE} --into editor --json
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT report MATCHES "\"destination\": \"editor\"")
  message(FATAL_ERROR "the installed mli.exe failed (${status}): ${errors}")
endif()
