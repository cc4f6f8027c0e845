# Installs the build into WORK_DIR/prefix and checks the result: the files in
# their places, the installed tool importing through the installed module,
# and a consumer project finding and linking the toolkit.
cmake_minimum_required(VERSION 3.22)
function(run)
  cmake_parse_arguments(RUN "" "EXPECT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${RUN_COMMAND} INPUT_FILE /dev/null RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${RUN_COMMAND} failed (${status}):\n${out}\n${err}")
  endif()
  if(RUN_EXPECT AND NOT out MATCHES "${RUN_EXPECT}")
    message(FATAL_ERROR "${RUN_COMMAND} did not print '${RUN_EXPECT}':\n${out}\n${err}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

include(GNUInstallDirs)
foreach(
  file
  ${CMAKE_INSTALL_BINDIR}/mli
  ${CMAKE_INSTALL_LIBDIR}/libmli_host.so
  ${PLUGIN_DIR}/${PLUGIN}
  ${CMAKE_INSTALL_LIBDIR}/libmli_toolkit.a
  ${CMAKE_INSTALL_LIBDIR}/libmli_materials.a
  ${CMAKE_INSTALL_INCLUDEDIR}/mli/toolkit/database.h
  ${CMAKE_INSTALL_INCLUDEDIR}/mli/toolkit/codec/records.h
  ${CMAKE_INSTALL_INCLUDEDIR}/mli/materials/material_record.h
  ${CMAKE_INSTALL_LIBDIR}/cmake/mli/mliConfig.cmake
  ${CMAKE_INSTALL_LIBDIR}/cmake/mli/mliConfigVersion.cmake
  ${CMAKE_INSTALL_MANDIR}/man1/mli.1
  ${CMAKE_INSTALL_DATADIR}/bash-completion/completions/mli)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(READ ${prefix}/${CMAKE_INSTALL_MANDIR}/man1/mli.1 manual)
if(NOT manual MATCHES "\\.TH \"mli\" \"1\"")
  message(FATAL_ERROR "the manual page is no roff page:\n${manual}")
endif()
run(COMMAND bash -c "source '${prefix}/${CMAKE_INSTALL_DATADIR}/bash-completion/completions/mli' && complete -p mli")

# The installed tool, away from the build tree, finds its libraries and module.
run(COMMAND ${prefix}/${CMAKE_INSTALL_BINDIR}/mli --version EXPECT "^mli ")
run(COMMAND ${prefix}/${CMAKE_INSTALL_BINDIR}/mli import ${SAMPLE} --into editor
    EXPECT "handed to the material editor")

# Another project.
run(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK_DIR}/consumer -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix})
run(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
run(COMMAND ${WORK_DIR}/consumer/consumer ${SAMPLE} EXPECT "^8 materials\nRED PLASTIC\n")
