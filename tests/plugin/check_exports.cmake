# Fails unless the module's export table (a DLL's, or an ELF module's
# dynamic symbol table) defines exactly the four functions a host looks a
# plug-in up by.
if(WINDOWS)
  execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE table
                  RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the exports of ${MODULE}")
endif()
if(WINDOWS)
  # The name pointer table lists "[   0] Name" lines up to a blank line.
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${table}")
  # Brackets would upset the list, so only the names are kept.
  string(REGEX REPLACE "\\[Ordinal/Name Pointer\\] Table\n" "" table "${table}")
  string(REGEX REPLACE "[ \t]*\\[ *[0-9]+\\] " "" table "${table}")
  string(REGEX MATCHALL "[^\n]+" lines "${table}")
else()
  string(REGEX MATCHALL "[^\n]+" lines "${table}")
endif()
set(names)
foreach(line ${lines})
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected LibClassDesc LibDescription LibNumberClasses LibVersion)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}; expected: ${expected}")
endif()
