# Writes a C++ source that holds the bytes of INPUT (the compiled .res file) and
# registers them as the program's resources during static initialisation.
# Usage: cmake -DINPUT=mirel.res -DOUTPUT=mirel_res_data.cpp -P embed_res.cmake

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "embed_res: ${INPUT} is empty")
endif()
# Sixteen bytes to a line.
set(bytes "")
set(pos 0)
while(pos LESS hex_length)
  string(SUBSTRING "${hex}" ${pos} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${line}")
  string(APPEND bytes "    ${line}\n")
  math(EXPR pos "${pos} + 32")
endwhile()

file(WRITE ${OUTPUT}.tmp
"// Generated from mirel.res by res/embed_res.cmake. Do not edit.
#include <cstddef>
#include <cstdio>

#include \"res/module_resources.h\"

namespace {

alignas(8) const unsigned char kMirelRes[${size}] = {
${bytes}};

// Registers the resources before main runs, as the system maps a program's resource
// section before its code starts. A rejected file is a build fault: say so loudly.
struct Registrar {
    Registrar() {
        auto status = winapi::RegisterModuleResources(kMirelRes, sizeof kMirelRes);
        if (!status) {
            std::fprintf(stderr, \"mirel: the embedded resources are damaged: %s\\n\", status.error().Describe().c_str());
        }
    }
};
const Registrar g_registrar;

}  // namespace
")
# Only touch the output when it changed, so dependents are not rebuilt needlessly.
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
