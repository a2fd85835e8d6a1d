# Read by CTest when it loads the test list: one CTest test per GoogleTest
# suite of an executable, so each suite's tests share one process start
# (with the sanitizers a start costs far more than most tests do).
# Each test carries its executable's name as its label, so that
# `ctest -L tests_app_editor` runs that executable's suites.
# Set by the including file: TAVLO_SUITE_EXE, TAVLO_SUITE_NAME.
if(NOT EXISTS "${TAVLO_SUITE_EXE}")
  add_test("${TAVLO_SUITE_NAME}_NOT_BUILT" "${TAVLO_SUITE_EXE}")
  return()
endif()
execute_process(COMMAND "${TAVLO_SUITE_EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120)
if(NOT listed EQUAL 0)
  add_test("${TAVLO_SUITE_NAME}_NOT_LISTED" "${TAVLO_SUITE_EXE}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...".
  if(line MATCHES "^([A-Za-z_][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${TAVLO_SUITE_EXE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900
    LABELS "${TAVLO_SUITE_NAME}")
  endif()
endforeach()
