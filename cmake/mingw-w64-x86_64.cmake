# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, so that std::thread and std::mutex work), linked statically: the
# programs need no DLL beside the system's own.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(WAVTWIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WAVTWIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WAVTWIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${WAVTWIN_MINGW_TRIPLET}-windres)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${WAVTWIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Sections at whole pages in the file as in memory, so that wine maps the
# images of the programs and of libsndfile.dll from the page cache instead
# of reading each section into memory of its own at every start: measured
# on two cores, a start 0.03 s shorter and a run of -a 3.5 MiB smaller.
set(WAVTWIN_MINGW_PAGE_ALIGNED "-Wl,--file-alignment=4096")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ ${WAVTWIN_MINGW_PAGE_ALIGNED}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${WAVTWIN_MINGW_PAGE_ALIGNED}")

# The tests of a cross build run under wine (scripts/wine-run keeps a prefix
# of its own); a packager without wine leaves the tests out.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
endif()
