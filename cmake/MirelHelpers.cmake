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

# mirel_unity_build(TARGET... [SKIP file...])
# Compiles each target's sources a few at a time in one unit (CMake's unity build), so
# that the standard headers every file of port/ includes are read once per batch instead
# of once per file: this halves the compiler's time for the program, most of which is
# spent in port/. Helpers in an anonymous namespace must then have names of their own
# within the target; the files given after SKIP, whose helpers share a name with
# another file's, are compiled alone. MIREL_UNITY_BUILD=OFF compiles every file alone.
option(MIREL_UNITY_BUILD "Compile port/ in batches of sources (faster from scratch)" ON)
function(mirel_unity_build)
  cmake_parse_arguments(ARG "" "" "SKIP" ${ARGN})
  if(NOT MIREL_UNITY_BUILD)
    return()
  endif()
  foreach(target ${ARG_UNPARSED_ARGUMENTS})
    if(TARGET ${target})
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      endif()
    endif()
  endforeach()
  if(ARG_SKIP)
    set_source_files_properties(${ARG_SKIP} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
