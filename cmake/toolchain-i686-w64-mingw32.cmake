# 32-bit Windows programs built with mingw-w64 on Debian, run under Wine.
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake ...
# The tests start their own Wine rig (prefix and display) as a fixture.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(_qd_triplet i686-w64-mingw32)

# The posix thread model: the default win32 one has no std::mutex, which
# GoogleTest needs.
set(CMAKE_C_COMPILER ${_qd_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_qd_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_qd_triplet}-windres)

# Static libgcc, libstdc++ and winpthread: without them a program needs the
# mingw DLLs beside it and dies at start (exit code 53) when they are absent.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/${_qd_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest and gtest_discover_tests run the .exe files through Wine (inside the
# rig: see CMakeLists.txt).
find_program(QD_WINE_EXECUTABLE NAMES wine)
if(QD_WINE_EXECUTABLE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QD_WINE_EXECUTABLE})
endif()

# gtest_discover_tests runs the test programs to list their tests.  Do that
# when ctest runs, not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
