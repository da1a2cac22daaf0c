#!/usr/bin/env bash
# Every companion program of the packages (cmake/packaged_programs.txt, all
# but organdump itself, which has no --help): its --help fits 80 columns, as
# do the lines of a wrong command line; --help and --version on a full
# device are a message on standard error and a failure.
# Usage: help_version_test.sh PROGRAM-LIST BUILD-DIR [EMULATOR...]
set -uo pipefail

list=$1 build=$2
shift 2
emulator=("$@")
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t programs < <(grep -v '^#' "$list" | grep . | grep -vx organdump)
[ ${#programs[@]} -gt 0 ] || fail "$list names no companion program"
for program in "${programs[@]}"; do
    run=("${emulator[@]}" "$build/$program")
    "${run[@]}" --help >"$work/help" 2>"$work/err"
    status=$?
    if [ "$status" -ne 0 ] || [ -s "$work/err" ]; then
        fail "$program --help: status $status, $(cat "$work/err")"
    fi
    grep -q '^Usage: ' "$work/help" || fail "$program --help prints no usage"
    "${run[@]}" --no-such-option >/dev/null 2>"$work/wrong"
    grep -q '^Usage: ' "$work/wrong" || fail "$program --no-such-option prints no usage"
    for output in help wrong; do
        while IFS= read -r line; do
            [ ${#line} -le 80 ] || fail "$program: a line of ${#line} columns in its $output output: $line"
        done <"$work/$output"
    done
    for option in help version; do
        "${run[@]}" --$option >/dev/full 2>"$work/err"
        status=$?
        [ "$status" -ne 0 ] || fail "$program --$option on a full device exits with 0"
        expected="$program: cannot write the $option: No space left on device"
        [ "$(cat "$work/err")" = "$expected" ] ||
            fail "$program --$option on a full device says '$(cat "$work/err")', not '$expected'"
    done
done
if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "${#programs[@]} companions: --help within 80 columns, --help and --version fail on a full device"
