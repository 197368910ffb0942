# Runs the tolua++ generator and fails when it reports anything: on a parse error it
# prints the error and still exits with 0, leaving an earlier output (or none) behind.
# Run as a script:
#   cmake -DGENERATOR=<tolua++> -DNAME=<module> -DOUTPUT=<.cpp> -DINPUT=<.pkg> -P RunTolua.cmake
file(REMOVE ${OUTPUT})
execute_process(
  COMMAND ${GENERATOR} -n ${NAME} -o ${OUTPUT} ${INPUT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "" OR NOT EXISTS ${OUTPUT})
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "tolua++ failed on ${INPUT} (exit ${status}):\n${output}")
endif()
