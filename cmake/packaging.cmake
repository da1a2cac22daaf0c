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

# Where the schemas are installed (below), named by the manual pages.
set(ORGANDUMP_SCHEMA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/${PROJECT_NAME})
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

# ---- Documentation: README, examples, changelog, copyright ------------------
# The README for users is installed with the files it links to, beside it
# (the links rewritten to match); a link to a file of the sources that the
# package does not hold (DEVELOPING.md, say) becomes its text alone, so that
# no link of the installed copy dangles.
set(organdump_doc ${CMAKE_CURRENT_BINARY_DIR}/doc)
set(organdump_readme_files doc/organdump-html.png)
file(READ ${PROJECT_SOURCE_DIR}/README.md organdump_readme)
string(REGEX MATCHALL "\\[[^]\n]*\\]\\([^)\n]*\\)" organdump_links "${organdump_readme}")
foreach(link IN LISTS organdump_links)
    string(REGEX MATCH "^\\[([^]]*)\\]\\(([^)]*)\\)$" organdump_link_parts "${link}")
    set(link_text "${CMAKE_MATCH_1}")
    set(link_target "${CMAKE_MATCH_2}")
    if(link_target MATCHES "^(#|[a-z]+:)")
        continue()
    elseif(link_target IN_LIST organdump_readme_files)
        get_filename_component(link_file ${link_target} NAME)
        string(REPLACE "${link}" "[${link_text}](${link_file})" organdump_readme "${organdump_readme}")
    else()
        string(REPLACE "${link}" "${link_text}" organdump_readme "${organdump_readme}")
    endif()
endforeach()
file(WRITE ${organdump_doc}/README.md "${organdump_readme}")
install(FILES ${organdump_doc}/README.md ${organdump_readme_files}
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The demo organ, its timbre map and timbres, which the README's examples run
# on: written by tools/demo_organ at build time (the same bytes every time).
install(DIRECTORY ${ORGANDUMP_EXAMPLES_DIR}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The JSON schemas of organdump-json's and organdump-diff's documents, where
# programs and scripts may depend on them (nothing may depend on
# /usr/share/doc).
install(FILES doc/organdump-json.schema.json doc/organdump-diff.schema.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})

# Bash completion: one file for the whole suite, loaded by bash-completion
# by the name of the program being completed, so the other programs' names
# are links to it.
set(organdump_completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES completion/organdump.bash DESTINATION ${organdump_completions}
    RENAME ${PROJECT_NAME})
foreach(program IN LISTS ORGANDUMP_PACKAGED_PROGRAMS)
    if(NOT program STREQUAL PROJECT_NAME)
        file(CREATE_LINK ${PROJECT_NAME} ${organdump_doc}/completion-${program} SYMBOLIC)
        install(FILES ${organdump_doc}/completion-${program} DESTINATION ${organdump_completions}
            RENAME ${program})
    endif()
endforeach()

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

# ---- The libraries linked into the programs ---------------------------------
# The programs are linked statically: they hold code of the C library (glibc)
# and of GCC's runtime (libstdc++, libgcc), and the companions of an amd64
# build nettle's. Debian's Built-Using names the source packages of the
# static libraries the compiler links, found at configure time: each
# library's file, its Debian package (dpkg-query -S) and that package's source
# and version (dpkg-query -W); on a system without dpkg the field is left out.
set(organdump_static_libraries "")
if(ORGANDUMP_FULLY_STATIC)
    list(APPEND organdump_static_libraries libc.a)
endif()
if(ORGANDUMP_FULLY_STATIC OR ORGANDUMP_STATIC_RUNTIME)
    list(APPEND organdump_static_libraries libstdc++.a libgcc.a libgcc_eh.a)
endif()
# The companions of an amd64 build hold nettle's SHA-256 (the run-time
# digest, src/model/file_digest.hpp).
if(ORGANDUMP_RUNTIME_DIGEST STREQUAL "nettle")
    list(APPEND organdump_static_libraries libnettle.a)
endif()
find_program(ORGANDUMP_DPKG_QUERY dpkg-query)
set(organdump_built_using "")
set(organdump_library_versions "")
foreach(library IN LISTS organdump_static_libraries)
    if(NOT ORGANDUMP_DPKG_QUERY OR ORGANDUMP_SANITIZE)
        break()
    endif()
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
        OUTPUT_VARIABLE library_file OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${library_file}" library_file)
    execute_process(COMMAND ${ORGANDUMP_DPKG_QUERY} -S ${library_file}
        OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^ ,]+): ")
        message(WARNING "organdump: no Debian package holds ${library_file}; no Built-Using")
        set(organdump_built_using "")
        break()
    endif()
    execute_process(COMMAND ${ORGANDUMP_DPKG_QUERY} -W
        "-f=\${source:Package} (= \${source:Version})" ${CMAKE_MATCH_1}
        OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND organdump_built_using "${source}")
    list(APPEND organdump_library_versions "${library} from ${source}")
endforeach()
list(REMOVE_DUPLICATES organdump_built_using)
list(SORT organdump_built_using)
list(JOIN organdump_built_using ", " organdump_built_using)
list(JOIN organdump_library_versions ",\n " organdump_library_versions)

# The copyright file: the project's notice, then that of every library whose
# code the programs hold, each under its licence; the licence texts that
# Debian ships are named in /usr/share/common-licenses.
file(READ ${PROJECT_SOURCE_DIR}/cmake/linked_libraries.copyright organdump_linked_notices)
if(ORGANDUMP_RUNTIME_DIGEST STREQUAL "nettle")
    file(READ ${PROJECT_SOURCE_DIR}/cmake/nettle.copyright organdump_nettle_notice)
    string(APPEND organdump_linked_notices "\n${organdump_nettle_notice}")
endif()
if(organdump_library_versions)
    set(organdump_linked_from
        "Comment: The programs of this build are linked with\n ${organdump_library_versions}.\n")
else()
    set(organdump_linked_from "")
endif()
file(WRITE ${organdump_doc}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${PROJECT_NAME}\n"
    "Upstream-Contact: ${ORGANDUMP_MAINTAINER}\n"
    "${organdump_linked_from}\n"
    "Files: *\n"
    "Copyright: ${organdump_copyright}\n"
    "License: Expat\n\n"
    "${organdump_linked_notices}\n"
    "License: Expat\n"
    " ${organdump_license_terms}\n")
install(FILES ${organdump_doc}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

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

# lintian reads the static programs' machine code as text too, and a run of
# its bytes reads as a misspelt word: on x86-64 GCC stores a message of
# organdump-json ("An element of ...") as overlapping 8-byte immediates, one
# of which reads "ment of", which is no word of any text the programs
# print. Such readings come and go with the code: the armhf programs'
# bytes have none now, and an override that matches nothing is a fault of
# its own.
set(organdump_spelling_override "")
if(ORGANDUMP_FULLY_STATIC AND ORGANDUMP_DEB_ARCHITECTURE STREQUAL amd64)
    string(CONCAT organdump_spelling_override
        "# GCC stores \"An element\" of a message as overlapping immediates, one\n"
        "# of which reads \"ment of\"; the message itself is spelt right.\n"
        "spelling-error-in-binary ment meant [usr/bin/organdump-json]\n")
endif()
# The programs are linked fully statically on purpose (see the top
# CMakeLists.txt): lintian is told so, with the reason.
if(ORGANDUMP_FULLY_STATIC)
    file(WRITE ${organdump_doc}/lintian-overrides
        "# The programs must run on the instrument whatever its C library, and on\n"
        "# any Linux system of their architecture: they are linked fully statically\n"
        "# and depend on no package.\n"
        "statically-linked-binary [usr/bin/*]\n"
        "${organdump_spelling_override}")
    install(FILES ${organdump_doc}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${PROJECT_NAME})
endif()

# ---- CPack ------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "report, JSON export, comparison, merge, editor and HTML page of organ models")
set(CPACK_PACKAGE_DESCRIPTION
    "Six programs for the raw model file of a digital classical organ:
 - organdump prints an exact, human-readable report of everything the model
   holds: header and scope flags, tremulants, tuning and temperaments,
   keyboard options, wind model, audio outputs and volumes, MIDI settings,
   console options and the voice of every stop; given a timbre map and a
   directory of timbre files, it lists each stop by its name instead;
 - organdump-json writes all of it, every byte of the model by name, as one
   JSON document;
 - organdump-diff names every field that differs between two models;
 - organdump-edit sets fields of a model by name, or builds one from a JSON
   document, and writes it safely;
 - organdump-merge merges two sets of changes to one model field by field,
   as a git merge driver;
 - organdump-html writes one self-contained HTML page of a model.
A demo organ to try them on is installed with the examples.")
set(CPACK_PACKAGE_CONTACT "${ORGANDUMP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORGANDUMP_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ORGANDUMP_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack has no variable for Built-Using; it writes the control fields one a
# line, so the field follows Priority's value on a line of its own.
if(organdump_built_using)
    string(APPEND CPACK_DEBIAN_PACKAGE_PRIORITY "\nBuilt-Using: ${organdump_built_using}")
endif()
# The data archive compressed with xz, dpkg-deb's default.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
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
