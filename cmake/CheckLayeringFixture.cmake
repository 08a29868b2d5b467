# Run as a test: the layering check refuses every kind of include against a table (a project
# include of a library above, an external in a header where the row allows it in sources only,
# an external the row does not name, a file in no row, a folder in two rows or inside another
# row's folder) in headers and sources alike, and exits 1.
# CHECKER: the check's executable; FIXTURE: a folder with Layers.txt, src/ and expected.txt.
execute_process(COMMAND ${CHECKER} ${FIXTURE}/Layers.txt ${FIXTURE}/src
  RESULT_VARIABLE result OUTPUT_VARIABLE output)
file(READ ${FIXTURE}/expected.txt expected)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "The layering check exited with ${result}, not 1:\n${output}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "The layering check reported\n${output}\ninstead of\n${expected}")
endif()
