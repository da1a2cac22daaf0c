# Cross build for 32-bit ARM Linux with hard-float, the instrument's own
# system, with Debian's cross compiler (package g++-arm-linux-gnueabihf).
# Test programs run under user-mode emulation (package qemu-user).
#
#   cmake -S . -B build/armhf \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(ORGANDUMP_TARGET_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${ORGANDUMP_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ORGANDUMP_TARGET_TRIPLE}-g++)

# The target's C library, headers and libraries as Debian installs them.
set(ORGANDUMP_TARGET_SYSROOT /usr/${ORGANDUMP_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${ORGANDUMP_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Debian architecture name of the packages built for this target.
set(ORGANDUMP_DEB_ARCHITECTURE armhf)

# Runs target programs on the build machine: the tests, and the test
# discovery of GoogleTest. -L lets the emulator find the target's dynamic
# loader and libraries for the test programs, which are not linked statically.
find_program(ORGANDUMP_QEMU_ARM qemu-arm)
if(ORGANDUMP_QEMU_ARM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ORGANDUMP_QEMU_ARM} -L ${ORGANDUMP_TARGET_SYSROOT})
endif()
