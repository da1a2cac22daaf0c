# Bash completion of the organdump suite: organdump, organdump-json,
# organdump-diff, organdump-html, organdump-edit and organdump-merge.
# Installed as completions/organdump, the other programs' names linked to
# it; loading it for any of them completes all six.
# shellcheck shell=bash

# organdump MODEL KEYB-NUMBER KEYB-PHYSICAL-NUMBER [TIMBRES-DIR TIMBRE-MAP]:
# no options, each argument by its place.
_organdump() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    case $COMP_CWORD in
    1 | 5) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    2) mapfile -t COMPREPLY < <(compgen -W "0 1 2 3 4 5 6 7 8" -- "$cur") ;;
    3) mapfile -t COMPREPLY < <(compgen -W "0 1 2 3 4 5 6" -- "$cur") ;;
    4) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    esac
}

# _organdump_companion OPTIONS FILE-OPTIONS DIR-OPTIONS: the options when the
# word begins with -, a file or a folder after an option that takes one, a
# file otherwise (and every word after --).
_organdump_companion() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} i
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [ "${COMP_WORDS[i]}" = -- ]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
        fi
    done
    if [[ " $2 " == *" $prev "* ]]; then
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    elif [[ " $3 " == *" $prev "* ]]; then
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    elif [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}

_organdump_json() {
    _organdump_companion "--pretty --lines --select --timbres --map --layout --schema
        -h --help --version --" "--map" "--timbres"
}
_organdump_diff() {
    _organdump_companion "-q --brief -s --silent --json --pretty --ignore-unused -h --help --version --" "" ""
}
_organdump_html() {
    _organdump_companion "--compare -h --help --version --" "--compare" ""
}
_organdump_edit() {
    _organdump_companion "-o --output --in-place --in-place= --import -n --dry-run --force
        -q --quiet -h --help --version --" "-o --output --import" ""
}
_organdump_merge() {
    _organdump_companion "-o --output -q --quiet -h --help --version --" "-o --output" ""
}

complete -o filenames -F _organdump organdump
complete -o filenames -F _organdump_json organdump-json
complete -o filenames -F _organdump_diff organdump-diff
complete -o filenames -F _organdump_html organdump-html
complete -o filenames -F _organdump_edit organdump-edit
complete -o filenames -F _organdump_merge organdump-merge
