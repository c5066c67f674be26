# MIREL_SANITIZE: the whole tree built with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), so that the ordinary test suite doubles as a memory and UB check. Any report
# ends the process that made it, which CTest counts as a failure.
#
# Every executable also carries the sanitizers' default options (sanitizer_defaults.cpp),
# so a test run by hand, by CTest or by gtest's discovery at build time behaves the same
# and reads the leak suppressions kept in this folder.
if(NOT MIREL_SANITIZE)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MIREL_SANITIZE needs clang (configure with CC=clang CXX=clang++)")
endif()
if(MIREL_TARGET_WINDOWS)
  message(FATAL_ERROR "MIREL_SANITIZE is for the Linux build")
endif()

# Shared libraries are left alone: the tree builds one only to preload it into programs
# that are not ours (the X server of the real-server tests), where the sanitizers'
# runtime is missing and an instrumented library cannot even be loaded.
set(sanitized "$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>>")
set(MIREL_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
foreach(flag ${MIREL_SANITIZE_FLAGS})
  add_compile_options("$<${sanitized}:${flag}>")
  add_link_options("$<${sanitized}:${flag}>")
endforeach()

add_library(mirel_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
target_compile_definitions(mirel_sanitizer_defaults PRIVATE
                           MIREL_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
link_libraries("$<${sanitized}:mirel_sanitizer_defaults>")
