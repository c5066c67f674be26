# Cross build for Windows with mingw-w64 (i686): the shipped 32-bit program.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MIREL_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
