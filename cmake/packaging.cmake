# Debian package of the tool, made by CPack from the install rules:
#   cpack -G DEB        (in a configured build folder; see scripts/package)

# The Debian name of the target architecture: given by the toolchain file of
# a cross build, asked of dpkg for a native one.
if(NOT ORGANDUMP_DEB_ARCHITECTURE)
    if(NOT CMAKE_CROSSCOMPILING)
        find_program(ORGANDUMP_DPKG dpkg)
    endif()
    if(ORGANDUMP_DPKG)
        execute_process(COMMAND ${ORGANDUMP_DPKG} --print-architecture
            OUTPUT_VARIABLE ORGANDUMP_DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
        set(ORGANDUMP_DEB_ARCHITECTURE amd64)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
        set(ORGANDUMP_DEB_ARCHITECTURE arm64)
    else()
        message(FATAL_ERROR "organdump: no Debian architecture name for "
            "${CMAKE_SYSTEM_PROCESSOR}; set ORGANDUMP_DEB_ARCHITECTURE")
    endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "organdump reads the raw model file of a digital classical organ and prints
an exact, human-readable report of everything the model holds: header and
scope flags, tremulants, tuning and temperaments, keyboard options, wind
model, audio outputs and volumes, MIDI settings, console options and the
voice of every stop. Given a timbre map and a directory of timbre files, it
lists the stops by name with their alternative voices. organdump-json
writes all of it, every byte of the model by name, as one JSON document.")
set(CPACK_PACKAGE_CONTACT "organdump developers")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ORGANDUMP_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A fully static tool depends on no package. Otherwise it needs the C
# library: dpkg-shlibdeps names its package and version for a native build;
# it cannot look into a cross build's libraries, which then names the
# package alone.
if(ORGANDUMP_FULLY_STATIC)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
elseif(NOT CMAKE_CROSSCOMPILING)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
endif()

include(CPack)
