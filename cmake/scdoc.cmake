# Runs scdoc on one source (scdoc reads standard input and writes standard
# output): cmake -DSCDOC=... -DINPUT=... -DOUTPUT=... -P scdoc.cmake
cmake_minimum_required(VERSION 3.22)
get_filename_component(directory ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}.part
                RESULT_VARIABLE status ERROR_VARIABLE message)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "scdoc failed on ${INPUT}: ${message}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
