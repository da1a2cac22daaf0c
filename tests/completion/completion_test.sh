#!/usr/bin/env bash
# The bash completion of the suite, sourced into a plain bash: for each
# command line the words as bash hands them to a completion function
# (COMP_WORDS, COMP_CWORD; bash splits a word at "="), the function the file
# registers for the program, and the whole COMPREPLY it leaves, in order.
# Usage: completion_test.sh COMPLETION-FILE
set -uo pipefail

file=$(realpath "$1")
failures=0
# File names are completed in a folder that holds one file.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
: >organ.bin
files=(organ.bin)

# case WHAT WORDS... :: REPLIES...: the last word is the one completed.
case_() {
    local what=$1 words=() replies=() got
    shift
    while [ $# -gt 0 ] && [ "$1" != :: ]; do
        words+=("$1")
        shift
    done
    shift
    replies=("$@")
    got=$(bash --norc --noprofile -c '
        source "$1" 2>&1 || exit 1
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        spec=$(complete -p "$1") || exit 1
        function=${spec#*-F }
        "${function%% *}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>&1
        printf "[%s]\n" "${COMPREPLY[@]}"' completion "$file" "${words[@]}")
    local expected
    expected=$(printf '[%s]\n' "${replies[@]}")
    [ ${#replies[@]} -gt 0 ] || expected='[]'
    if [ "$got" != "$expected" ]; then
        printf 'FAIL %s: %s\n  expected: %s\n  got:      %s\n' "$what" "${words[*]}" \
            "$(tr '\n' ' ' <<<"$expected")" "$(tr '\n' ' ' <<<"$got")"
        failures=$((failures + 1))
    fi
}

# organdump-json --select: a level is completed as a folder, with its "/";
# an array or grid also as a whole.
case_ "the first level" organdump-json --select "" :: /header/ /globals/ /sections/
case_ "a level begun" organdump-json --select /gl :: /globals/
case_ "the members of a level" organdump-json --select /globals/temperament_ :: \
    /globals/temperament_custom /globals/temperament_custom/ /globals/temperament_idx \
    /globals/temperament_basekey
case_ "the sections by index" organdump-json --select /sections/ :: \
    /sections/0/ /sections/1/ /sections/2/ /sections/3/ /sections/4/ /sections/5/ \
    /sections/6/ /sections/7/
case_ "stops whose index begins with 3" organdump-json --select /sections/7/stops/3 :: \
    /sections/7/stops/3/ /sections/7/stops/30/ /sections/7/stops/31/
case_ "a stop's two parts" organdump-json --select /sections/1/stops/4/ :: \
    /sections/1/stops/4/panning/ /sections/1/stops/4/voice/
case_ "a voice member, of either reading" organdump-json --select /sections/1/stops/4/voice/vo :: \
    /sections/1/stops/4/voice/voice_kind /sections/1/stops/4/voice/vol_0 \
    /sections/1/stops/4/voice/vol_1 /sections/1/stops/4/voice/volumes \
    /sections/1/stops/4/voice/volumes/
case_ "a stop's outputs" organdump-json --select /sections/0/stops/0/panning/ext_pan/ :: \
    /sections/0/stops/0/panning/ext_pan/0 /sections/0/stops/0/panning/ext_pan/1
case_ "a grid's columns" organdump-json --lines --select /globals/trem_depth/7/ :: \
    /globals/trem_depth/7/0 /globals/trem_depth/7/1 /globals/trem_depth/7/2 \
    /globals/trem_depth/7/3
case_ "--select=, split at the =" organdump-json --select = /header/scope/pitch :: \
    /header/scope/pitch_bit
case_ "--select= with nothing yet" organdump-json --select = :: /header/ /globals/ /sections/
case_ "--select=, one word" organdump-json --select=/header/vers :: /header/version_word
case_ "no section 8" organdump-json --select /sections/8/ ::
case_ "no stop 032" organdump-json --select /sections/1/stops/032/ ::
case_ "no index past a grid's rows" organdump-json --select /globals/trem_depth/8/ ::
case_ "after --, a file" organdump-json -- --select "" :: "${files[@]}"
case_ "the options still" organdump-json --sel :: --select

# organdump-edit: a member it sets ends in "=", the labels follow.
case_ "the model first" organdump-edit -o out.bin "" :: "${files[@]}"
case_ "then the first level" organdump-edit -o out.bin organ.bin "" :: \
    /header/ /globals/ /sections/
case_ "members that take a value" organdump-edit --in-place organ.bin /globals/temperament_ :: \
    /globals/temperament_custom= /globals/temperament_custom/ /globals/temperament_idx= \
    /globals/temperament_basekey=
case_ "a text and its bytes behind the zero" organdump-edit -o o organ.bin /globals/model_n :: \
    /globals/model_name= /globals/model_name/
case_ "a scope flag" organdump-edit -o o organ.bin /header/scope/pitch :: /header/scope/pitch_bit=
case_ "the flag's values" organdump-edit -o o organ.bin /header/scope/pitch_bit = "" :: true false
case_ "every label of the table" organdump-edit -o o organ.bin /globals/windmodel = "" :: \
    STANDARD "BAROQUE SMALL" "BAROQUE LARGE" ROMANTIC "GENTLY FLEXIBLE"
case_ "labels in any case" organdump-edit -o o organ.bin /globals/temperament_idx = kirn :: \
    "KIRNBERGER II" "KIRNBERGER III"
case_ "a label behind a backslashed blank" organdump-edit -o o organ.bin \
    /globals/temperament_idx = 'MEANTONE\ P' :: "MEANTONE PUREm3rd"
case_ "a label in an open quote" organdump-edit -o o organ.bin /globals/pipes_conf = '"PIPES ' :: \
    "PIPES ON" "PIPES & DIGITAL ON"
case_ "a label with > in it" organdump-edit -o o organ.bin /globals/pist_comb = KB- :: "KB->PD"
case_ "labels without their blanks" organdump-edit -o o organ.bin /globals/ext_out_general_insert/27 = "" :: \
    NONE LEFT RIGHT BOTH
case_ "no label that reads as a number" organdump-edit -o o organ.bin \
    /sections/0/stops/31/voice/airp_type = "" :: ORIG OFF
case_ "a per-stop value" organdump-edit -o o organ.bin /sections/7/stops/31/panning/int_pan = C :: \
    CC CC_REV CUSP CENTER
case_ "a whole array takes no label" organdump-edit -o o organ.bin /globals/enc_map = "" ::
case_ "an element of it does" organdump-edit -o o organ.bin /globals/enc_map/7 = EX :: EXTRA1 EXTRA2
case_ "a field without a table" organdump-edit -o o organ.bin /globals/pitch = "" ::
case_ "the assignment as one word, quoted by printf %q" organdump-edit -o o organ.bin \
    "/globals/temperament_idx=werck" :: "/globals/temperament_idx=WERCKMEISTER\\ III" \
    "/globals/temperament_idx=WERCKMEISTER\\ IV" "/globals/temperament_idx=WERCKMEISTER\\ V"
case_ "-e, before the models" organdump-edit -e /globals/pis :: \
    /globals/pist_comb_keyb= /globals/pist_comb_keyb/ /globals/pist_comb=
case_ "-e's labels" organdump-edit -e /globals/windmodel = ROM :: ROMANTIC
case_ "with -e every operand is a model" organdump-edit -e /globals/pitch = 1 "" :: "${files[@]}"
case_ "--import takes no assignment" organdump-edit -o o --import doc.json "" :: "${files[@]}"
case_ "a file after -o" organdump-edit organ.bin -o "" :: "${files[@]}"
case_ "the options still" organdump-edit -o o organ.bin --dry :: --dry-run
case_ "an assignment after --" organdump-edit -o o -- organ.bin /header/vers :: /header/version_word=

if [ "$failures" -ne 0 ]; then
    echo "$failures completion cases failed"
    exit 1
fi
echo "every completion case completes as expected"
