# One ctest test per GoogleTest suite: a suite's tests run in one process,
# one after the other, so a test run starts a few hundred processes instead
# of one per test, and a suite may set up what its tests share once.
#
# After each link the executable lists its tests, and the list becomes
# <target>_suites.cmake, which ctest reads. Each suite's process writes its
# cases' results to test-results/<target>/<suite>.xml, and test-suites.txt
# in the build folder names every suite with its number of cases, so a
# summary can count the cases (scripts/test does).
set(VQ_TEST_RESULTS_DIR "${CMAKE_BINARY_DIR}/test-results")
set(VQ_TEST_MANIFEST_DIR "${CMAKE_BINARY_DIR}/test-suites")

function(vq_add_test_suites target)
  cmake_parse_arguments(arg "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 1200)
  endif()
  set(listed "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TARGET=${target}"
      -D "CTEST_FILE=${listed}"
      -D "MANIFEST=${VQ_TEST_MANIFEST_DIR}/${target}.txt"
      -D "RESULTS_DIR=${VQ_TEST_RESULTS_DIR}/${target}"
      -D "TIMEOUT=${arg_TIMEOUT}"
      -D "ENVIRONMENT=${arg_ENVIRONMENT}"
      -P "${PROJECT_SOURCE_DIR}/cmake/WriteTestSuites.cmake"
    BYPRODUCTS "${listed}"
    VERBATIM)
  # ctest reads the list once the executable has been built.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${listed}\")\n"
    "  include(\"${listed}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
