# Install rules and the Debian packages, made by CPack from them:
#   cpack -G DEB        (in a configured build folder; see scripts/package)
# Included at the end of the top CMakeLists.txt, once every program's target
# exists.
#
# The packages are meant to be lintian-clean and reproducible: two builds of
# the same commit give the same bytes when SOURCE_DATE_EPOCH is set, as
# scripts/package sets it from the commit's date; CPack then dates every
# file of the package by it. What the packages hold besides the programs is
# made here at configure time from the sources: the gzipped manual pages,
# the Debian changelog from NEWS.md and the machine-readable copyright file
# from LICENSE.

set(ORGANDUMP_MAINTAINER "organdump authors <organdump@organdump.invalid>" CACHE STRING
    "Maintainer field of the Debian packages")

# ---- The release: version and date of NEWS.md's newest entry ---------------
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS.md organdump_news_lines)
set(organdump_releases "")
foreach(line IN LISTS organdump_news_lines)
    if(line MATCHES "^## organdump ([0-9.]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        list(APPEND organdump_releases "${CMAKE_MATCH_1}")
        if(NOT DEFINED ORGANDUMP_RELEASE_DATE)
            set(ORGANDUMP_RELEASE_DATE ${CMAKE_MATCH_2})
        endif()
    endif()
endforeach()
list(GET organdump_releases 0 organdump_newest_release)
if(NOT organdump_newest_release STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "organdump: NEWS.md's newest entry is ${organdump_newest_release}, "
        "the project's version ${PROJECT_VERSION}: add an entry for it")
endif()

# ---- Programs and manual pages ----------------------------------------------
include(GNUInstallDirs)
find_program(ORGANDUMP_GZIP gzip REQUIRED)
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/packaged_programs.txt organdump_programs
    REGEX "^[^#]")
set(ORGANDUMP_PACKAGED_PROGRAMS ${organdump_programs})

# gzip -9n: the best compression, and neither the file's name nor its time
# in the header, so that the bytes depend on the text alone.
function(organdump_gzip input output)
    execute_process(COMMAND ${ORGANDUMP_GZIP} -9n -c ${input} OUTPUT_FILE ${output}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "organdump: gzip failed on ${input}")
    endif()
endfunction()

foreach(program IN LISTS ORGANDUMP_PACKAGED_PROGRAMS)
    if(NOT TARGET ${program})
        message(FATAL_ERROR "organdump: cmake/packaged_programs.txt names ${program}, "
            "which is no target")
    endif()
    # Every program lands in the build's top folder, wherever its target is
    # defined: one folder on the PATH runs the whole suite from a build
    # (scripts/run), as the package's bin/ does.
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # The .comment sections of the compiler and of the linked-in C library
    # say only which compiler built them; Debian drops them, as dh_strip does.
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
        COMMAND_ERROR_IS_FATAL ANY)")
    set(page ${CMAKE_CURRENT_BINARY_DIR}/doc/${program}.1)
    configure_file(${PROJECT_SOURCE_DIR}/doc/${program}.1.in ${page} @ONLY)
    organdump_gzip(${page} ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# ---- Documentation: README, changelog, copyright ----------------------------
set(organdump_doc ${CMAKE_CURRENT_BINARY_DIR}/doc)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES doc/organdump-json.schema.json doc/organdump-diff.schema.json
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian changelog of a native package, one entry per NEWS.md release:
# its items become the entry's starred items, dated at noon UTC of the
# release day; a release of the same day as a newer one an hour before it,
# so that every entry is dated after the one below it.
set(organdump_changelog "")
set(organdump_entry "")
macro(organdump_close_entry)
    if(organdump_entry_version)
        execute_process(COMMAND date -u -R -d "${organdump_entry_date} ${organdump_entry_hour}:00:00"
            OUTPUT_VARIABLE organdump_entry_rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND organdump_changelog
            "${PROJECT_NAME} (${organdump_entry_version}) unstable; urgency=medium\n\n"
            "${organdump_entry}\n -- ${ORGANDUMP_MAINTAINER}  ${organdump_entry_rfc_date}\n")
        set(organdump_entry "")
    endif()
endmacro()
set(organdump_entry_version "")
foreach(line IN LISTS organdump_news_lines)
    if(line MATCHES "^## organdump ([0-9.]+) \\(([0-9-]+)\\)$")
        organdump_close_entry()
        if(organdump_changelog)
            string(APPEND organdump_changelog "\n")
        endif()
        if(CMAKE_MATCH_2 STREQUAL organdump_entry_date)
            math(EXPR organdump_entry_hour "${organdump_entry_hour} - 1")
        else()
            set(organdump_entry_hour 12)
        endif()
        set(organdump_entry_version ${CMAKE_MATCH_1})
        set(organdump_entry_date ${CMAKE_MATCH_2})
    elseif(organdump_entry_version AND line MATCHES "^- (.*)$")
        string(APPEND organdump_entry "  * ${CMAKE_MATCH_1}\n")
    elseif(organdump_entry_version AND line MATCHES "^  (.*)$")
        string(APPEND organdump_entry "    ${CMAKE_MATCH_1}\n")
    endif()
endforeach()
organdump_close_entry()
file(WRITE ${organdump_doc}/changelog "${organdump_changelog}")
organdump_gzip(${organdump_doc}/changelog ${organdump_doc}/changelog.gz)
install(FILES ${organdump_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The copyright file in Debian's machine-readable format, with the licence
# text of LICENSE (the MIT licence, Expat in Debian's naming).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE organdump_license)
if(NOT organdump_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
    message(FATAL_ERROR "organdump: LICENSE holds no copyright line")
endif()
set(organdump_copyright "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" organdump_license_terms "${organdump_license}")
string(REGEX REPLACE "\n+$" "" organdump_license_terms "${organdump_license_terms}")
string(REPLACE "\n\n" "\n.\n" organdump_license_terms "${organdump_license_terms}")
string(REPLACE "\n" "\n " organdump_license_terms "${organdump_license_terms}")
file(WRITE ${organdump_doc}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n"
    "Upstream-Contact: ${ORGANDUMP_MAINTAINER}\n\n"
    "Files: *\n"
    "Copyright: ${organdump_copyright}\n"
    "License: Expat\n"
    " ${organdump_license_terms}\n")
install(FILES ${organdump_doc}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The programs are linked fully statically on purpose (see the top
# CMakeLists.txt): lintian is told so, with the reason.
if(ORGANDUMP_FULLY_STATIC)
    file(WRITE ${organdump_doc}/lintian-overrides
        "# The programs must run on the instrument whatever its C library, and on\n"
        "# any Linux system of their architecture: they are linked fully statically\n"
        "# and depend on no package.\n"
        "statically-linked-binary [usr/bin/*]\n")
    install(FILES ${organdump_doc}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${PROJECT_NAME})
endif()

# ---- The Debian name of the target architecture ------------------------------
# Given by the toolchain file of a cross build, asked of dpkg for a native one.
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

# ---- CPack ------------------------------------------------------------------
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
lists each stop by its name instead, with its number of alternative voices
or as a borrowed voice. organdump-json writes all of it, every byte of the
model by name, as one JSON document.")
set(CPACK_PACKAGE_CONTACT "${ORGANDUMP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORGANDUMP_MAINTAINER}")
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
