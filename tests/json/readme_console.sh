#!/bin/sh
# The README's organdump-diff example: console.bin made from the demo organ
# with organdump-edit, exactly as the README says, then compared; the lines
# must be the README's.
# Usage: readme_console.sh DEMO_WRITER JSON_DIR DIFF_DIR EDIT_DIR README
set -eu
demo_writer=$1 json_dir=$2 diff_dir=$3 edit_dir=$4 readme=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PATH="$json_dir:$diff_dir:$edit_dir:$PATH"
export PATH
cd "$work"
"$demo_writer" . >/dev/null
# The commands of the README, between its console-begin and console-end
# marks, with their continued lines.
sed -n '/<!-- console-begin -->/,/<!-- console-end -->/p' "$readme" |
    sed -n -e 's/^    \$ //p' -e 's/^          //p' >commands.sh
[ -s commands.sh ] || { echo "no console commands in the README" >&2; exit 1; }
sh -eu commands.sh >/dev/null
# The diff example's expected lines, after its command.
sed -n '/^    \$ organdump-diff demo_organ.bin console.bin timbres demo_timbre_map.txt$/,/^$/p' "$readme" |
    sed -e '1d' -e '/^$/d' -e 's/^    //' >expected.txt
[ -s expected.txt ] || { echo "no diff example in the README" >&2; exit 1; }
status=0
organdump-diff demo_organ.bin console.bin timbres demo_timbre_map.txt >got.txt 2>/dev/null || status=$?
[ "$status" = 1 ] || { echo "organdump-diff status $status" >&2; exit 1; }
if ! diff -u expected.txt got.txt; then
    echo "the README's example does not match" >&2
    exit 1
fi
echo "1 passed, 0 failed"
