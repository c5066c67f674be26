# What the two mingw-w64 toolchain files share, once MIREL_MINGW_TRIPLET names the target.
# The result needs only the system's DLLs: libgcc, libstdc++ and winpthread are linked
# statically.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model, so that std::thread and std::mutex exist (GoogleTest uses them).
set(CMAKE_C_COMPILER ${MIREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MIREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MIREL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MIREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
