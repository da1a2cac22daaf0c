# Bash completion of the organdump suite: organdump, organdump-json,
# organdump-diff, organdump-html, organdump-edit and organdump-merge.
# Installed as completions/organdump, the other programs' names linked to
# it; loading it for any of them completes all six.
#
# Besides options and files it completes the pointers of the model's source
# members, for organdump-json's --select and for the PATH of organdump-edit's
# PATH=VALUE (an operand or the argument of -e), one level at a time as the
# shell completes folders: "/" gives /header/, /globals/ and /sections/,
# "/sections/1/stops/" the stops 0 to 31, and so on; a member that organdump-edit
# sets is completed with its "=". After the "=" come the labels of that
# field's table (true and false for a scope flag), as organdump-edit takes
# them. It needs no model and runs no program: the members and labels are
# the list below, which tools/completion_members writes from the field
# catalogue (a test holds the two together).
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

# _organdump_words: the current command line as the program will read it.
# Bash splits a word at "=" (COMP_WORDBREAKS); the pieces are joined again.
# Sets _organdump_line (the words), _organdump_at (the index of the word
# being completed) and _organdump_kept (the part of that word before the
# piece that the shell replaces with a completion).
_organdump_words() {
    local i w n=-1
    _organdump_line=() _organdump_at=0 _organdump_kept=
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        w=${COMP_WORDS[i]}
        if ((n >= 0)) && [[ $w == = || ${COMP_WORDS[i - 1]} == = ]]; then
            _organdump_line[n]+=$w
        else
            _organdump_line[++n]=$w
        fi
        if ((i == COMP_CWORD)); then
            _organdump_at=$n
            # Right after an "=" the shell completes the empty word behind it.
            [[ $w == = ]] && w=
            _organdump_kept=${_organdump_line[n]%"$w"}
        fi
    done
    ((COMP_CWORD < ${#COMP_WORDS[@]})) || _organdump_at=$((n + 1))
}

# _organdump_unquoted WORD: sets _organdump_text to the word as the program
# would receive it, for a word still being typed (its quote left open).
_organdump_unquoted() {
    local w=$1 q='' c i
    _organdump_text=
    for ((i = 0; i < ${#w}; i++)); do
        c=${w:i:1}
        if [[ $q == "'" ]]; then
            [[ $c == "'" ]] && q= || _organdump_text+=$c
        elif [[ $c == "\\" ]] && ((i + 1 < ${#w})); then
            c=${w:i+1:1}
            ((i++))
            [[ $q == '"' && $c != [\"\\\$\`] ]] && _organdump_text+="\\"
            _organdump_text+=$c
        elif [[ $c == '"' ]]; then
            [[ $q == '"' ]] && q= || q='"'
        elif [[ $c == "'" && -z $q ]]; then
            q="'"
        else
            _organdump_text+=$c
        fi
    done
}

# _organdump_walk PATTERN TYPED: whether the levels of TYPED ("/sections/1")
# are the first levels of the member pattern PATTERN, "#N" matching an
# index below N; the levels of the pattern after them go to _organdump_rest.
_organdump_walk() {
    local rest=$1 typed=$2 seg c
    while [[ -n $typed ]]; do
        typed=${typed#/} rest=${rest#/}
        [[ -n $rest ]] || return 1
        seg=${rest%%/*} c=${typed%%/*}
        if [[ $seg == '#'* ]]; then
            [[ $c =~ ^(0|[1-9][0-9]{0,5})$ ]] && ((c < ${seg#'#'})) || return 1
        else
            [[ $seg == "$c" ]] || return 1
        fi
        [[ $typed == */* ]] && typed=/${typed#*/} || typed=
        [[ $rest == */* ]] && rest=/${rest#*/} || rest=
    done
    _organdump_rest=$rest
}

# _organdump_pointers MODE TEXT: into _organdump_found, the members of the
# level that TEXT, a pointer being typed, reaches: "/globals/te" gives
# /globals/temperament_custom/, /globals/temperament_idx= ... A level with
# more below it ends in "/", as a folder does (an array or grid is also
# offered whole); MODE edit ends a member that organdump-edit sets in "=",
# MODE select leaves it as it is.
_organdump_pointers() {
    local mode=$1 text=$2 member typed part seg more i shape='' rest
    local -A seen=() level=()
    _organdump_found=()
    [[ -z $text || $text == /* ]] || return
    typed=${text%/*} part=${text##*/}
    # The typed levels as a pattern of member patterns, an index as "#*":
    # the members of other shapes are passed over before their walk.
    [[ $typed =~ ^(/[A-Za-z0-9_]+)*$ ]] || return
    rest=$typed
    while [[ -n $rest ]]; do
        rest=${rest#/} seg=${rest%%/*}
        [[ $rest == */* ]] && rest=/${rest#*/} || rest=''
        [[ $seg =~ ^[0-9]+$ ]] && shape+='/#*' || shape+=/$seg
    done
    for member in "${_organdump_members[@]}"; do
        # shellcheck disable=SC2053 # shape is a pattern
        [[ ${member%%=*} == $shape/* ]] || continue
        if ! _organdump_walk "${member%%=*}" "$typed" || [[ -z $_organdump_rest ]]; then
            continue
        fi
        _organdump_rest=${_organdump_rest#/}
        seg=${_organdump_rest%%/*} more=
        [[ $_organdump_rest == */* ]] && more=/
        [[ -z ${level[$seg$more]} ]] || continue
        level[$seg$more]=1
        if [[ $seg == '#'* ]]; then
            [[ $part =~ ^[0-9]*$ ]] || continue
            for ((i = 0; i < ${seg#'#'}; i++)); do
                [[ $i == "$part"* ]] && _organdump_member "$typed/$i"
            done
        elif [[ $seg == "$part"* ]]; then
            _organdump_member "$typed/$seg"
        fi
    done
}
_organdump_member() { # POINTER: adds it to _organdump_found (mode, more, seen: the caller's)
    local m
    if [[ -n $more ]]; then
        set -- "$1/"
    elif [[ $mode == edit ]]; then
        set -- "$1="
    fi
    for m; do
        [[ -n ${seen[$m]} ]] && continue
        seen[$m]=1
        _organdump_found+=("$m")
    done
}

# _organdump_labels PATH TEXT: into _organdump_found, the labels of the
# table of the member at PATH that begin with TEXT, in any case.
_organdump_labels() {
    local member label table
    _organdump_found=()
    for member in "${_organdump_members[@]}"; do
        [[ $member == *=* ]] || continue
        if ! _organdump_walk "${member%%=*}" "$1" || [[ -n $_organdump_rest ]]; then
            continue
        fi
        table="_organdump_labels_${member#*=}[@]"
        for label in "${!table}"; do
            [[ ${label,,} == "${2,,}"* ]] && _organdump_found+=("$label")
        done
        return
    done
}

# _organdump_reply LEAD: COMPREPLY from _organdump_found, each after LEAD
# (the word's text before the pointer, such as "--select=") and without the
# part of the word that the shell does not replace. A pointer is completed
# without a space after a level or an "=", and without filename quoting
# (which would write "\="); a label is quoted as a file name would be, or,
# when the shell replaces the whole assignment, by printf %q.
_organdump_reply() {
    local lead=$1 m full
    COMPREPLY=()
    for m in "${_organdump_found[@]}"; do
        full=$lead$m
        [[ $full == "$_organdump_kept"* ]] && COMPREPLY+=("${full#"$_organdump_kept"}")
    done
}
_organdump_reply_pointers() { # LEAD
    _organdump_reply "$1"
    compopt +o filenames 2>/dev/null
    if ((${#COMPREPLY[@]} != 1)) || [[ ${COMPREPLY[0]} == *[/=] ]]; then
        compopt -o nospace 2>/dev/null
    fi
}
_organdump_reply_labels() { # PATH
    local label
    if [[ $_organdump_kept == "$1="* ]]; then
        _organdump_reply "$1="
        return
    fi
    compopt +o filenames 2>/dev/null
    COMPREPLY=()
    for label in "${_organdump_found[@]}"; do
        COMPREPLY+=("${1#"$_organdump_kept"}=$(printf %q "$label")")
    done
}

# _organdump_assignment WORD: completes PATH=VALUE: the pointer, then after
# the "=" the labels.
_organdump_assignment() {
    _organdump_unquoted "$1"
    if [[ $_organdump_text == *=* ]]; then
        _organdump_labels "${_organdump_text%%=*}" "${_organdump_text#*=}"
        _organdump_reply_labels "${_organdump_text%%=*}"
    else
        _organdump_pointers edit "$_organdump_text"
        _organdump_reply_pointers ""
    fi
}

_organdump_json() {
    local i word prev
    _organdump_words
    word=${_organdump_line[_organdump_at]} prev=${_organdump_line[_organdump_at - 1]}
    for ((i = 1; i < _organdump_at; i++)); do
        [[ ${_organdump_line[i]} == -- ]] && prev='' word=''
    done
    if [[ $prev == --select || $word == --select=* ]]; then
        [[ $prev == --select ]] || _organdump_kept=${_organdump_kept#--select=}
        _organdump_unquoted "${word#--select=}"
        _organdump_pointers select "$_organdump_text"
        _organdump_reply_pointers ""
        return
    fi
    _organdump_companion "--pretty --lines --select --timbres --map --layout --schema --flat
        -h --help --version --" "--map" "--timbres"
}
_organdump_diff() {
    _organdump_companion "-q --brief -s --silent --json --pretty --patch --ignore-unused -h --help
        --version --" "" ""
}
_organdump_html() {
    _organdump_companion "--compare -h --help --version --" "--compare" ""
}
# organdump-edit: after the model, each operand is an assignment; -e gives
# one, -f a file of them and --patch a patch file, for many models (the
# operands are then all models).
_organdump_edit() {
    local i w operands=0 models_only='' ended='' word prev
    _organdump_words
    for ((i = 1; i < _organdump_at; i++)); do
        w=${_organdump_line[i]}
        if [[ -n $ended ]]; then
            ((operands++))
            continue
        fi
        case $w in
        --) ended=1 ;;
        -e | --edit | --patch | -f | --file) models_only=1 && ((i++)) ;;
        --import) models_only=1 && ((i++)) ;;
        -o | --output) ((i++)) ;;
        -?*) [[ $w == --import=* || $w == --patch=* || $w == --edit=* || $w == -e?* || $w == --file=* ||
            $w == -f?* ]] && models_only=1 ;;
        *) ((operands++)) ;;
        esac
    done
    word=${_organdump_line[_organdump_at]} prev=${_organdump_line[_organdump_at - 1]}
    if [[ -z $ended && ($prev == -e || $prev == --edit) ]]; then
        _organdump_assignment "$word"
    elif [[ -n $ended || ($word != -* && $prev != -o && $prev != --output && $prev != --import && $prev != -f &&
        $prev != --file) ]] &&
        [[ -z $models_only ]] && ((operands > 0)); then
        _organdump_assignment "$word"
    else
        _organdump_companion "-o --output --in-place --in-place= --import -n --dry-run --force
        -q --quiet -e --edit --patch -f --file -h --help --version --" "-o --output --import --patch -f --file" ""
    fi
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

# The members and labels (see the top of this file).
# BEGIN generated by tools/completion_members from the field catalogue
_organdump_members=(
    '/header/version_word'
    '/header/unused_4_7'
    '/header/unused_4_7/#4'
    '/header/scope/localon_bit=flag'
    '/header/scope/pipe_bit=flag'
    '/header/scope/trem_bit=flag'
    '/header/scope/pitch_bit=flag'
    '/header/scope/ensemble_bit=flag'
    '/header/scope/enc_sws_map_bit=flag'
    '/header/scope/swellbox_steps_idx_bit=flag'
    '/header/scope/midi_chan_bit=flag'
    '/header/scope/midi_filter_bit=flag'
    '/header/scope/dyn_curve_and_val_bit=flag'
    '/header/scope/keyb_inv_bit=flag'
    '/header/scope/pist_comb_bit=flag'
    '/header/scope/short_octave_bit=flag'
    '/header/scope/sostenuto_bit=flag'
    '/header/scope/tracker_touch_bit=flag'
    '/header/scope/ap_bit=flag'
    '/header/scope/os_bit=flag'
    '/header/scope/int_equalizer_bit=flag'
    '/header/scope/int_subwoofer_vol_comp_bit=flag'
    '/header/scope/int_windchest_bit=flag'
    '/header/scope/ext_windchest_bit=flag'
    '/header/scope/extin_router_bit=flag'
    '/header/scope/orch_router_bit=flag'
    '/header/scope/ampl_mode_bit=flag'
    '/header/scope/reversible_mode_bit=flag'
    '/header/scope/presence_surround_bit=flag'
    '/header/scope/divisional_vol_bit=flag'
    '/header/scope/orchestra_vol_bit=flag'
    '/header/scope/ext_outs_vol_bit=flag'
    '/header/scope/ext_equalizer_bit=flag'
    '/header/scope/ext_out_type_bit=flag'
    '/header/scope/ext_out_general_insert_bit=flag'
    '/header/scope/ext_out_reverb_bit=flag'
    '/header/scope/ext_subwoofers_bit=flag'
    '/header/scope/temperament_idx_bit=flag'
    '/header/scope/temperament_custom_bit=flag'
    '/header/scope/temperament_basekey_bit=flag'
    '/header/scope/reverb_bit=flag'
    '/header/scope/windmodel_bit=flag'
    '/header/scope/main_lcd_page_return_bit=flag'
    '/header/scope/coupled_notes_to_midi_out_bit=flag'
    '/header/scope/coupled_notes_to_orchestra_bit=flag'
    '/header/scope/crescendo_bit=flag'
    '/header/scope_unnamed_bits/#6'
    '/header/unused_14_23'
    '/header/unused_14_23/#10'
    '/globals/unused_49176_49719'
    '/globals/unused_49176_49719/#544'
    '/globals/trem_depth'
    '/globals/trem_depth/#8/#4'
    '/globals/trem_speed'
    '/globals/trem_speed/#8/#4'
    '/globals/trem_ampli'
    '/globals/trem_ampli/#8/#4'
    '/globals/trem_shape'
    '/globals/trem_shape/#8/#4'
    '/globals/pitch'
    '/globals/temperament_custom'
    '/globals/temperament_custom/#4/#12'
    '/globals/temperament_idx=temperament_names'
    '/globals/temperament_basekey=note_names'
    '/globals/ensemble'
    '/globals/model_name'
    '/globals/model_name/after_zero'
    '/globals/model_name/after_zero/#12'
    '/globals/model_subname'
    '/globals/model_subname/after_zero'
    '/globals/model_subname/after_zero/#6'
    '/globals/enc_map'
    '/globals/enc_map/#8=keyb_map_names'
    '/globals/sws_map'
    '/globals/sws_map/#8=keyb_map_names'
    '/globals/swellbox_steps_idx'
    '/globals/swellbox_steps_idx/#8=swellbox_steps_names'
    '/globals/midi_tx_a'
    '/globals/midi_tx_a/#8'
    '/globals/midi_tx_b'
    '/globals/midi_tx_b/#8'
    '/globals/midi_rx'
    '/globals/midi_rx/#8'
    '/globals/midi_a_init'
    '/globals/midi_a_init/#8'
    '/globals/midi_b_init'
    '/globals/midi_b_init/#8'
    '/globals/midi_tx_filter'
    '/globals/midi_tx_filter/#4'
    '/globals/midi_rx_filter'
    '/globals/midi_rx_filter/#4'
    '/globals/dyn_curve'
    '/globals/dyn_curve/#6=dyn_curve_names'
    '/globals/dyn_val'
    '/globals/dyn_val/#6'
    '/globals/keyb_inv_target'
    '/globals/keyb_inv_target/#6'
    '/globals/pist_comb_keyb'
    '/globals/pist_comb_keyb/#6'
    '/globals/short_octave'
    '/globals/short_octave/#6=short_octave_names'
    '/globals/sostenuto'
    '/globals/sostenuto/#6'
    '/globals/keyb_inv_on'
    '/globals/pist_comb=piston_combine_names'
    '/globals/tracker_touch'
    '/globals/ap_mode'
    '/globals/organ_solo_from'
    '/globals/organ_solo_to'
    '/globals/organ_solo_note'
    '/globals/organ_solo_mode=organ_solo_names'
    '/globals/int_equalizer'
    '/globals/int_equalizer/#5'
    '/globals/int_subwoofer_vol_comp'
    '/sections/#8/stops/#32/panning/int_pan=int_pan_names'
    '/sections/#8/stops/#32/panning/ext_pan'
    '/sections/#8/stops/#32/panning/ext_pan/#2=ext_pan_names'
    '/sections/#8/stops/#32/panning/ext_pan_from'
    '/sections/#8/stops/#32/panning/ext_pan_from/#2'
    '/sections/#8/stops/#32/panning/ext_pan_to'
    '/sections/#8/stops/#32/panning/ext_pan_to/#2'
    '/globals/extin_router_first'
    '/globals/extin_router_first/#2'
    '/globals/extin_router_second'
    '/globals/extin_router_second/#2'
    '/globals/orch_router_first'
    '/globals/orch_router_first/#2'
    '/globals/orch_router_second'
    '/globals/orch_router_second/#2'
    '/globals/ampl_switch_mode=ampl_switch_mode_names'
    '/globals/ampl_init_int'
    '/globals/ampl_init_ext1'
    '/globals/ampl_init_ext2'
    '/globals/unused_51895'
    '/globals/unused_51895/#1'
    '/globals/reversible_mode'
    '/globals/reversible_mode/#4'
    '/globals/thumb_pistons_delay'
    '/globals/phone_sense_ext_outs'
    '/globals/em_impulse'
    '/globals/divisional_mem_inversion'
    '/globals/crescendo_switch_init'
    '/globals/auto_inter_cp_all_off'
    '/globals/unison_off_all_8_off'
    '/globals/pipes_conf=pipes_conf_names'
    '/globals/thumb_leds'
    '/globals/foot_leds'
    '/globals/keyboard_type=keyboard_type_names'
    '/globals/presence_volume'
    '/globals/surround_volume'
    '/globals/surround_balance'
    '/globals/master_volume'
    '/globals/ext_general_volume'
    '/globals/ext_reverb_volume'
    '/globals/master_vol_pot_link=pot_link_names'
    '/globals/headph_volume'
    '/globals/divisional_vol'
    '/globals/divisional_vol/#8'
    '/globals/orchestra_vol'
    '/globals/ext_outs_vol'
    '/globals/ext_outs_vol/#29'
    '/globals/ext_equalizer'
    '/globals/ext_equalizer/#28/#5'
    '/globals/ext_out_anti'
    '/globals/ext_out_anti/#28'
    '/globals/ext_out_general_insert'
    '/globals/ext_out_general_insert/#28=general_insert_names'
    '/globals/ext_out_l_rev_ins'
    '/globals/ext_out_l_rev_ins/#29'
    '/globals/ext_out_r_rev_ins'
    '/globals/ext_out_r_rev_ins/#29'
    '/globals/ext_subwoofer_count'
    '/globals/ext_subwoofer_slope'
    '/globals/ext_subwoofer_slope/#7'
    '/globals/ext_subwoofer_freq'
    '/globals/ext_subwoofer_freq/#7'
    '/globals/ext_subwoofer_from'
    '/globals/ext_subwoofer_from/#7'
    '/globals/ext_subwoofer_to'
    '/globals/ext_subwoofer_to/#7'
    '/globals/reverb_number'
    '/globals/reverb_amount'
    '/globals/reverb_amount/#32'
    '/globals/swellbox_range_table_idx'
    '/globals/swellbox_range_table_idx/#8=swellbox_range_names'
    '/globals/swellbox_filter_table_idx'
    '/globals/swellbox_filter_table_idx/#8'
    '/globals/additional_ext_outs_racks'
    '/globals/midi_pedalboard_rx_chan'
    '/globals/midishoe_crescendo'
    '/globals/midishoe_expression'
    '/globals/reverb_vol_pot_link=pot_link_names'
    '/globals/dante_eq_type'
    '/globals/dante_outs_vol'
    '/globals/dante_outs_vol/#4'
    '/globals/dante_tdm_do4_index'
    '/globals/dante_last4_anti'
    '/globals/dante_last4_anti/#4'
    '/globals/unused_52304_52368'
    '/globals/unused_52304_52368/#65'
    '/globals/reverb_er'
    '/globals/reverb_er/#128'
    '/globals/reverb_dg'
    '/globals/reverb_dg/#127'
    '/globals/reverb_mode'
    '/globals/airpressure'
    '/globals/windmodel=windmodel_names'
    '/globals/keyb_windmodel'
    '/globals/keyb_windmodel/#8'
    '/globals/main_page_autoreturn'
    '/globals/midi_out_coupler_mode=coupler_mode_names'
    '/globals/orchestra_coupler_mode=coupler_mode_names'
    '/globals/crescendo2_subidx'
    '/globals/crescendo_enable'
    '/globals/main_page_plus_minus=main_page_names'
    '/globals/unused_52641_56615'
    '/globals/unused_52641_56615/#3975'
    '/sections/#8/stops/#32/voice/signature'
    '/sections/#8/stops/#32/voice/pg_0'
    '/sections/#8/stops/#32/voice/pg_1'
    '/sections/#8/stops/#32/voice/voice_kind'
    '/sections/#8/stops/#32/voice/unused_3'
    '/sections/#8/stops/#32/voice/unused_3/#1'
    '/sections/#8/stops/#32/voice/id_num'
    '/sections/#8/stops/#32/voice/swl_keyb'
    '/sections/#8/stops/#32/voice/unused_6'
    '/sections/#8/stops/#32/voice/unused_6/#1'
    '/sections/#8/stops/#32/voice/rev_type=rev_type_names'
    '/sections/#8/stops/#32/voice/canc_type=canc_type_names'
    '/sections/#8/stops/#32/voice/appel_type=appel_type_names'
    '/sections/#8/stops/#32/voice/unused_10_11'
    '/sections/#8/stops/#32/voice/unused_10_11/#2'
    '/sections/#8/stops/#32/voice/cp_pol=cp_pol_names'
    '/sections/#8/stops/#32/voice/orch_unused_12_15'
    '/sections/#8/stops/#32/voice/orch_unused_12_15/#4'
    '/sections/#8/stops/#32/voice/note_range_from'
    '/sections/#8/stops/#32/voice/vol_0'
    '/sections/#8/stops/#32/voice/note_range_to'
    '/sections/#8/stops/#32/voice/vol_1'
    '/sections/#8/stops/#32/voice/trem_idx'
    '/sections/#8/stops/#32/voice/bri_0'
    '/sections/#8/stops/#32/voice/trem_sens'
    '/sections/#8/stops/#32/voice/bri_1'
    '/sections/#8/stops/#32/voice/pm_unused_20_163'
    '/sections/#8/stops/#32/voice/pm_unused_20_163/#144'
    '/sections/#8/stops/#32/voice/oct_0'
    '/sections/#8/stops/#32/voice/oct_1'
    '/sections/#8/stops/#32/voice/sus_0'
    '/sections/#8/stops/#32/voice/sus_1'
    '/sections/#8/stops/#32/voice/pan_0'
    '/sections/#8/stops/#32/voice/pan_1'
    '/sections/#8/stops/#32/voice/split_note'
    '/sections/#8/stops/#32/voice/orch_unused_27_191'
    '/sections/#8/stops/#32/voice/orch_unused_27_191/#165'
    '/sections/#8/stops/#32/voice/swl_range_from'
    '/sections/#8/stops/#32/voice/swl_range_to'
    '/sections/#8/stops/#32/voice/pm_unused_166'
    '/sections/#8/stops/#32/voice/pm_unused_166/#1'
    '/sections/#8/stops/#32/voice/ens_resc'
    '/sections/#8/stops/#32/voice/ens_link'
    '/sections/#8/stops/#32/voice/airp_type=airp_type_names'
    '/sections/#8/stops/#32/voice/volumes'
    '/sections/#8/stops/#32/voice/volumes/#3'
    '/sections/#8/stops/#32/voice/attacks'
    '/sections/#8/stops/#32/voice/attacks/#3'
    '/sections/#8/stops/#32/voice/characters'
    '/sections/#8/stops/#32/voice/characters/#3'
    '/sections/#8/stops/#32/voice/noises'
    '/sections/#8/stops/#32/voice/noises/#3'
    '/sections/#8/stops/#32/voice/aeolian'
    '/sections/#8/stops/#32/voice/cel_type=cel_type_names'
    '/sections/#8/stops/#32/voice/cel_depth'
    '/sections/#8/stops/#32/voice/harmnoise'
    '/sections/#8/stops/#32/voice/reldetune'
    '/sections/#8/stops/#32/voice/freqskew'
    '/sections/#8/stops/#32/voice/mixbrill'
    '/sections/#8/stops/#32/voice/ranks_swirl'
    '/sections/#8/stops/#32/voice/pm_unused_190_191'
    '/sections/#8/stops/#32/voice/pm_unused_190_191/#2'
)
_organdump_labels_flag=('true' 'false')
_organdump_labels_temperament_names=('EQUAL' 'KIRNBERGER II' 'WERCKMEISTER III' 'PYTHAGOREAN' 'MEANTONE 3#' 'VALLOTTI' 'CHAUMONT' 'KELLNER 1975' 'KIRNBERGER III' 'WERCKMEISTER IV' 'WERCKMEISTER V' 'SILBERMANN' 'MEANTONE 3b' 'MEANTONE PUREm3rd' 'ZARLINO' 'SAUVER 1' 'SAUVER 2' 'BARCA' 'NEIDHARDT II' 'CUSTOM 1' 'CUSTOM 2' 'CUSTOM 3' 'CUSTOM 4')
_organdump_labels_note_names=('C_' 'C#' 'D_' 'D#' 'E_' 'F_' 'F#' 'G_' 'G#' 'A_' 'A#' 'B_')
_organdump_labels_keyb_map_names=('CDE' 'OFF' 'GT/PD' 'SWELL' 'CHOIR' 'SOLO' 'ECHO' 'EXTRA1' 'EXTRA2')
_organdump_labels_swellbox_steps_names=('FULL')
_organdump_labels_dyn_curve_names=('SOFT' 'NORM' 'HARD' 'FIX')
_organdump_labels_short_octave_names=('OFF' 'ON')
_organdump_labels_piston_combine_names=('off' 'KB->PD' 'PD->KB' 'KB+PD')
_organdump_labels_organ_solo_names=('AUTO' 'SUB' 'UNISON' 'SUPER')
_organdump_labels_int_pan_names=('CC' 'CC_REV' 'LEFT_WING' 'RIGHT_WING' 'CUSP' 'DOUBLE_CUSP' 'DOUBLE_WING' 'LEFT' 'RIGHT' 'CENTER' 'ALLSPK' 'OFF')
_organdump_labels_ext_pan_names=('CC' 'CC_REV' 'LEFT_WING' 'RIGHT_WING' 'CUSP' 'DOUBLE_CUSP' 'DOUBLE_WING' 'ALLSPK' 'MONO' 'OFF')
_organdump_labels_ampl_switch_mode_names=('AMPL_SWITCH_MODE_NOSWITCHES' 'AMPL_SWITCH_MODE_1SW_INT_ALWAYSON' 'AMPL_SWITCH_MODE_1SW_INT_LINKED' 'AMPL_SWITCH_MODE_1SW_INT_REVERSELINKED' 'AMPL_SWITCH_MODE_2SW_INT_EXT' 'AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_ALWAYSON' 'AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_MAIN_ON' 'AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_MAIN_OFF' 'AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_ON' 'AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_OFF')
_organdump_labels_pipes_conf_names=('NO VPI' 'PIPES ON' 'DIGITAL ON' 'PIPES & DIGITAL ON' 'OFF')
_organdump_labels_keyboard_type_names=('HARDWARE DETECTED' 'WOOD' 'PLASTIC' 'AWK')
_organdump_labels_pot_link_names=('INTERNAL' 'BOTH' 'EXTERNAL' 'NONE')
_organdump_labels_general_insert_names=('NONE' 'LEFT' 'RIGHT' 'BOTH')
_organdump_labels_swellbox_range_names=('NONE' 'FULL')
_organdump_labels_windmodel_names=('STANDARD' 'BAROQUE SMALL' 'BAROQUE LARGE' 'ROMANTIC' 'GENTLY FLEXIBLE')
_organdump_labels_coupler_mode_names=('OFF' 'STD' 'ALL')
_organdump_labels_main_page_names=('TEMPERAMENT' 'PITCH' 'TRANSPOSE' 'REVERB')
_organdump_labels_rev_type_names=('NORMAL' 'FLUTE 32' 'REED 32' 'TYPE 3' 'TYPE 4')
_organdump_labels_canc_type_names=('REED' 'MIXTURE' 'TYPE 3' 'TYPE 4' 'NONE')
_organdump_labels_appel_type_names=('TYPE 1' 'TYPE 2' 'TYPE 3' 'TYPE 4' 'NONE')
_organdump_labels_cp_pol_names=('ALL' 'INTRA' 'NONE')
_organdump_labels_airp_type_names=('ORIG' 'OFF')
_organdump_labels_cel_type_names=('ORIG' '-A' '+A' '-B' '+B' '-C' '+C')
# END generated
