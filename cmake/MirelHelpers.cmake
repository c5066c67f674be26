# Small helpers shared by the component CMakeLists.

# mirel_add_gtest(NAME SOURCES... LIBS lib...)
# One GoogleTest executable, registered case by case with CTest.
function(mirel_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    # Cross-built tests are run by the Wine runner, not discovered at build time. They
    # take turns: under Wine every test program shares one display and one prefix, and
    # focus and activation are display-wide, so two at once steal each other's keys.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK mirel_wine_display)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "MIREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()
