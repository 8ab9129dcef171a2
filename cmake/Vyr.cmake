# vyr_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, registered with CTest as one test per case.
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
function(vyr_add_test name)
  # PEER: a GoogleTest filter of the cases that talk to a peer process; they
  # carry the CTest label "peer" (ctest -L peer).
  cmake_parse_arguments(T "" "TIMEOUT;PEER" "SOURCES;LIBS" ${ARGN})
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
  if(T_PEER)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "-${T_PEER}"
      PROPERTIES TIMEOUT ${T_TIMEOUT}
                 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "${_vyr_test_tmpdir}")
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${T_PEER}"
      PROPERTIES TIMEOUT ${T_TIMEOUT}
                 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "${_vyr_test_tmpdir}"
                 LABELS peer)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${T_TIMEOUT}
                 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "${_vyr_test_tmpdir}")
  endif()
endfunction()
