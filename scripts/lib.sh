# Shared by the project's scripts: where things are, and the Debian packages
# a command needs.
# shellcheck shell=bash

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# need_packages PKG...: installs the missing ones with apt-get when running
# as root; otherwise prints the one command to run as root and fails (a
# minimal Debian system has no sudo).
need_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing ${missing[*]} ..." >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >&2 || return 1
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 || return 1
    else
        echo "Missing packages. Install them as root with:" >&2
        echo "  apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

# The programs depend on nothing but the C++ standard library: every JSON
# document is written with the project's own writer and read with
# organdump-edit's own reader. On amd64 the companions take a model file's
# SHA-256 from nettle's static library (nettle-dev), which uses the
# processor's SHA instructions; the armhf build keeps the project's portable
# digest (nettle's 32-bit ARM code has no such instructions), so it needs no
# nettle for the target. The tests parse the export and
# organdump-diff's document with nlohmann-json (header-only, the same for
# every architecture), which is also the reference that organdump-edit's
# reader is held to, and check the export against its schema with
# python3-jsonschema; organdump-diff's patches are applied by a real RFC 6902
# implementation, python3-jsonpatch. The examples of the README and the
# manual pages run jq and less.
build_packages=(cmake g++ make nettle-dev)
test_packages=("${build_packages[@]}" nlohmann-json3-dev libgtest-dev libgmock-dev python3-jsonschema python3-jsonpatch jq less)
# The ARM cross build: compiler, emulator, and GoogleTest's sources to build
# for the target.
armhf_build_packages=(cmake make g++-arm-linux-gnueabihf)
armhf_test_packages=("${armhf_build_packages[@]}" nlohmann-json3-dev qemu-user googletest python3-jsonschema)
# The browser tests of organdump-html (scripts/browser-test), and the second
# validator of the JSON schemas there (ajv, from npm; npm comes with some
# builds of nodejs, else from Debian's npm: see need_npm).
browser_test_packages=(chromium chromium-driver python3-selenium python3-html5lib nodejs)

# need_npm: npm on PATH, from Debian's package when the nodejs installed
# brings none.
need_npm() {
    command -v npm >/dev/null 2>&1 || need_packages npm
}
# Debian packages: dpkg-shlibdeps (dpkg-dev) works out the C library
# dependency of the native package.
package_packages=("${build_packages[@]}" dpkg-dev)

# configure BUILD_DIR CMAKE_ARGS...: configures once, or again when the
# arguments change.
configure() {
    local dir=$1
    shift
    local stamp="$dir/.configure-args"
    if [ -f "$dir/CMakeCache.txt" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$*" ]; then
        return 0
    fi
    cmake -S "$root" -B "$dir" "$@" || return 1
    printf '%s' "$*" >"$stamp"
}
