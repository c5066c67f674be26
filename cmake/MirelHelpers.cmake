# Small helpers shared by the component CMakeLists.

# mirel_add_gtest(NAME SOURCES... LIBS lib...)
# One GoogleTest executable, registered case by case with CTest.
function(mirel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    # Cross-built tests are run by the Wine runner, not discovered at build time.
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "MIREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()
