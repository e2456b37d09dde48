# Lists the tests of the build folder BUILD that carry no label (ctest -N
# -LE . leaves exactly those) and fails when there is any.
# usage: cmake -DCTEST=ctest -DBUILD=<build folder> -P UnlabelledTests.cmake
execute_process(COMMAND ${CTEST} -N -LE . WORKING_DIRECTORY ${BUILD}
  OUTPUT_VARIABLE Listing RESULT_VARIABLE Status)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "ctest -N -LE . in ${BUILD} failed (exit ${Status}):\n${Listing}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" Unlabelled "${Listing}")
if(Unlabelled)
  list(JOIN Unlabelled "\n  " Names)
  message(FATAL_ERROR "tests without a label of their kind:\n  ${Names}")
endif()
