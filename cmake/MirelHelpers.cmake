# Small helpers shared by the component CMakeLists.

# mirel_add_gtest(NAME SOURCES... LIBS lib... [SHARED_DISPLAY])
# One GoogleTest executable, registered case by case with CTest. SHARED_DISPLAY: its
# cases put windows on the one $DISPLAY the suite shares and read pixels back, so they
# take turns with every other such test (a window of another test on top would change
# what they read).
function(mirel_add_gtest name)
  cmake_parse_arguments(ARG "SHARED_DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    # Cross-built tests are run by the Wine runner, not discovered at build time. They
    # take turns: under Wine every test program shares one display and one prefix, and
    # focus and activation are display-wide, so two at once steal each other's keys.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK mirel_wine_display)
  else()
    set(props ENVIRONMENT "MIREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(ARG_SHARED_DISPLAY)
      list(APPEND props RESOURCE_LOCK mirel_shared_display)
    endif()
    # Cases are named by their index or their given name, not by their parameter value:
    # a value printed as bytes holds addresses, and the names would change every build.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
  endif()
endfunction()
