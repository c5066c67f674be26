# Builds one variant of handler_signature_check.cpp, which must not compile, and checks
# that the compiler refuses it for the reason meant: the handler of the wrong signature
# cannot become the member pointer that its message map entry needs. Any other error
# (a missing header, a typo) fails the check instead of passing it.
#   cmake -DBUILD_DIR=... -DTARGET=... -DHANDLER=... -DMACRO=... -P check_signature_error.cmake
# HANDLER is the wrong handler's type as the source spells it, MACRO the map entry.
foreach(var BUILD_DIR TARGET HANDLER MACRO)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_signature_error: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled: a handler of the wrong signature was accepted by ${MACRO}")
endif()

string(REPLACE "\n" ";" lines "${log}")
set(errors 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "error:")
    continue()
  endif()
  math(EXPR errors "${errors} + 1")
  string(FIND "${line}" "${HANDLER}" at)
  if(NOT line MATCHES "(cannot convert|cannot initialize)" OR NOT line MATCHES "Pfn" OR at EQUAL -1)
    message(FATAL_ERROR "${TARGET} failed for another reason than the handler's signature:\n${line}\n\n${log}")
  endif()
endforeach()
if(errors EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed without a compiler error:\n${log}")
endif()
# The compiler names the macro that the error comes from (gcc: "in expansion of macro",
# clang: "expanded from macro").
set(in_macro FALSE)
foreach(line IN LISTS lines)
  string(FIND "${line}" "${MACRO}" at)
  if(line MATCHES "(expansion of|expanded from) macro" AND NOT at EQUAL -1)
    set(in_macro TRUE)
  endif()
endforeach()
if(NOT in_macro)
  message(FATAL_ERROR "the signature error of ${TARGET} is not in the ${MACRO} entry:\n${log}")
endif()
message(STATUS "${TARGET}: refused for the handler's signature in ${MACRO}")
