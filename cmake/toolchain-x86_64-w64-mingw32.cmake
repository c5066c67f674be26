# Cross build for Windows with mingw-w64 (x86_64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MIREL_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# The 64-bit build is the one that runs here, under Wine: ctest starts each test
# executable through this wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/windows_build/wine-run.sh)
