# Read by CTest when it loads the test list: one CTest test per GoogleTest
# suite of an executable, so each suite's tests share one process start
# (with the sanitizers a start costs far more than most tests do).
# Each test carries its executable's name as its label, so that
# `ctest -L tests_app_editor` runs that executable's suites.
# Set by the including file: TAVLO_SUITE_EXE, TAVLO_SUITE_LISTING (the list
# written at the link), TAVLO_SUITE_NAME.
if(NOT EXISTS "${TAVLO_SUITE_EXE}")
  add_test("${TAVLO_SUITE_NAME}_NOT_BUILT" "${TAVLO_SUITE_EXE}")
  return()
endif()
# The list written when the executable was linked, if it is newer.
if(TAVLO_SUITE_LISTING AND EXISTS "${TAVLO_SUITE_LISTING}"
   AND NOT "${TAVLO_SUITE_EXE}" IS_NEWER_THAN "${TAVLO_SUITE_LISTING}")
  file(READ "${TAVLO_SUITE_LISTING}" listing)
  set(listed 0)
else()
  execute_process(COMMAND "${TAVLO_SUITE_EXE}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120)
endif()
if(NOT listed EQUAL 0)
  add_test("${TAVLO_SUITE_NAME}_NOT_LISTED" "${TAVLO_SUITE_EXE}" --gtest_list_tests)
  return()
endif()
include("${CMAKE_CURRENT_LIST_DIR}/TestCosts.cmake")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...".
  if(line MATCHES "^([A-Za-z_][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${TAVLO_SUITE_EXE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900
    LABELS "${TAVLO_SUITE_NAME}")
    tavlo_test_cost("${suite}" cost)
    if(cost)
      set_tests_properties("${suite}" PROPERTIES COST ${cost})
    endif()
  endif()
endforeach()
