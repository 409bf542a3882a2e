# Run after a test executable is linked (see TestSuites.cmake): lists its
# tests and writes one ctest test per suite to CTEST_FILE, and each suite
# with its number of cases to MANIFEST. Suites whose every test is disabled
# (the entry points of child processes) get no ctest test.
execute_process(
  COMMAND "${EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)( +#.*)?$")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endif()
endforeach()

set(script "")
set(manifest "")
foreach(suite IN LISTS suites)
  if(count_${suite} EQUAL 0)
    continue()
  endif()
  string(REPLACE "/" "_" file_name "${suite}")
  set(name "${TARGET}:${suite}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==]"
    " [==[--gtest_output=xml:${RESULTS_DIR}/${file_name}.xml]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT}")
  if(ENVIRONMENT)
    string(APPEND script " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  string(APPEND script ")\n")
  string(APPEND manifest "${TARGET}\t${suite}\t${count_${suite}}\t${RESULTS_DIR}/${file_name}.xml\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
file(WRITE "${MANIFEST}" "${manifest}")
file(MAKE_DIRECTORY "${RESULTS_DIR}")
