# vyr_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, registered with CTest as one test per case.
# DECIMAL_COMMA <filter>: the cases of the filter run a second time, as
# "DecimalComma.<case>", under a German locale (decimal comma).
# LONG <regex> COST <seconds>: the cases whose CTest names match take about
# that long. CTest starts the costliest tests first; a fresh build folder has
# no times measured yet (Testing/Temporary/CTestCostData.txt), so without a
# COST a long case declared late would start late and stretch the run's end.
include(GoogleTest)

# Tests keep their temporary folders (databases, data and config folders) in
# memory where the machine has a memory file system: a SQLite commit then
# costs no disk flush, and a killed process leaves its files as on disk.
if(NOT DEFINED VYR_TEST_TMPDIR AND IS_DIRECTORY /dev/shm)
  set(VYR_TEST_TMPDIR /dev/shm)
endif()
set(VYR_TEST_TMPDIR "${VYR_TEST_TMPDIR}" CACHE PATH "Temporary folder of the tests (empty: the system's)")
# Each property of the discovered tests holds one value (a list would be
# flattened into the property list), so TMPDIR is a modification of its own.
set(_vyr_test_tmpdir "TMPDIR=reset:")
if(VYR_TEST_TMPDIR)
  set(_vyr_test_tmpdir "TMPDIR=set:${VYR_TEST_TMPDIR}")
endif()
# The decimal-comma runs need a German locale. Where the system has not
# generated one, the build makes it in its own folder (read through LOCPATH).
set(VYR_TEST_LOCALE_DIR "${CMAKE_BINARY_DIR}/locale")
find_program(VYR_LOCALEDEF localedef)
execute_process(COMMAND locale -a OUTPUT_VARIABLE _vyr_locales ERROR_QUIET)
string(TOLOWER "${_vyr_locales}" _vyr_locales)
if(NOT _vyr_locales MATCHES "de_de\\.utf-?8" AND VYR_LOCALEDEF AND EXISTS /usr/share/i18n/locales/de_DE
   AND NOT TARGET vyr_test_locale)
  # localedef answers 1 for mere warnings; the test checks the result itself.
  add_custom_command(OUTPUT ${VYR_TEST_LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VYR_TEST_LOCALE_DIR}
    COMMAND sh -c "\"$0\" -i de_DE -f UTF-8 \"$1\" || true" ${VYR_LOCALEDEF} ${VYR_TEST_LOCALE_DIR}/de_DE.UTF-8
    VERBATIM)
  add_custom_target(vyr_test_locale ALL DEPENDS ${VYR_TEST_LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
endif()
function(vyr_add_test name)
  # PEER: a GoogleTest filter of the cases that talk to a peer process; they
  # carry the CTest label "peer" (ctest -L peer).
  cmake_parse_arguments(T "" "TIMEOUT;PEER;DECIMAL_COMMA;LONG;COST" "SOURCES;LIBS" ${ARGN})
  if(T_LONG AND NOT T_COST)
    message(FATAL_ERROR "vyr_add_test(${name}): LONG without COST")
  endif()
  add_executable(${name} ${T_SOURCES})
  # Every test may use the shared test support (tests/support).
  target_link_libraries(${name} PRIVATE ${T_LIBS} vyr_test_support GTest::gtest GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(VYR_SANITIZE)
    # Instrumented code runs two to three times slower.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  if(T_DECIMAL_COMMA)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/DecimalCommaLocale.cpp)
    target_compile_definitions(${name} PRIVATE VYR_TEST_LOCALE_DIR="${VYR_TEST_LOCALE_DIR}")
    if(TARGET vyr_test_locale)
      add_dependencies(${name} vyr_test_locale)
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${T_DECIMAL_COMMA}"
      TEST_PREFIX "DecimalComma."
      TEST_LIST ${name}_TESTS_DC
      PROPERTIES TIMEOUT ${T_TIMEOUT}
                 ENVIRONMENT "VYR_TEST_LOCALE=de_DE.UTF-8"
                 ENVIRONMENT_MODIFICATION "${_vyr_test_tmpdir}")
  endif()
  if(T_PEER)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "-${T_PEER}"
      TEST_LIST ${name}_TESTS
      PROPERTIES TIMEOUT ${T_TIMEOUT}
                 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "${_vyr_test_tmpdir}")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${T_PEER}"
      TEST_LIST ${name}_TESTS_PEER
      PROPERTIES TIMEOUT ${T_TIMEOUT}
                 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "${_vyr_test_tmpdir}"
                 LABELS peer)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_LIST ${name}_TESTS
      PROPERTIES TIMEOUT ${T_TIMEOUT}
                 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "${_vyr_test_tmpdir}")
  endif()
  if(T_LONG)
    # Runs in CTest after the discoveries above (the directory's test
    # include files go in order), on the names they found.
    set(_cost_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_cost.cmake")
    file(WRITE "${_cost_file}"
         "foreach(_vyr_test IN LISTS ${name}_TESTS ${name}_TESTS_PEER ${name}_TESTS_DC)\n"
         "  if(_vyr_test MATCHES [==[${T_LONG}]==])\n"
         "    set_tests_properties(\"\${_vyr_test}\" PROPERTIES COST ${T_COST})\n"
         "  endif()\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_cost_file}")
  endif()
endfunction()

# vyr_add_fault_tests(<prefix> COMMAND <command...> [FAIL <regex>] CASES "<Name>|<report>"...)
# One test <prefix><Name> a case: the command, a check run on a tree made
# with faults, must print the case's report (a regular expression) and
# nothing that FAIL matches (what the tree holds in order).
function(vyr_add_fault_tests prefix)
  cmake_parse_arguments(F "" "FAIL" "COMMAND;CASES" ${ARGN})
  foreach(_case IN LISTS F_CASES)
    string(REPLACE "|" ";" _case "${_case}")
    list(GET _case 0 _name)
    list(GET _case 1 _expected)
    add_test(NAME ${prefix}${_name} COMMAND ${F_COMMAND})
    set_tests_properties(${prefix}${_name} PROPERTIES PASS_REGULAR_EXPRESSION "${_expected}")
    if(F_FAIL)
      set_tests_properties(${prefix}${_name} PROPERTIES FAIL_REGULAR_EXPRESSION "${F_FAIL}")
    endif()
  endforeach()
endfunction()
