// The door script of the front-door harness (fuzz_doors.cpp): the bytes of
// part 0 past its third (run_input::door), which choose the program, its
// files and its command line.
//
//   byte 0  bits 0-1 the program (door_program), and bit 2: for organdump
//           its output taken for a terminal, for organdump-diff
//           organdump-merge in its place, for the other two organdump-edit
//           (door_code); bit 3 model A's
//           length changed by byte 1; bit 4 model B the same as model A
//           (else made of every second patch only); bit 5 marker names
//           written over model A's name and subname; bit 6 standard input
//           holds model B (else model A; for organdump-edit the map text,
//           a document to --import; for organdump-merge model C, made of
//           the patches that model B leaves out); bit 7 few descriptors: the run may
//           open byte 1 % 8 more
//   byte 1  with bit 3: below 128, model A shorter by byte 1 + 1 bytes;
//           from 128, longer by byte 1 - 127 bytes
//   byte 2+ the command line after the program name: one argument a byte,
//           door_argument(byte % argument_kinds); at most max_arguments.
//           For organdump-edit a byte from 128 is one of edit_arguments
//           (byte - 128 below their count) or else a line of the map text
//           (PATH=VALUE assignments as the fuzzer writes them).
//
// With no byte past byte 1 the program gets its usual command line, made of
// the run parameters (see usual_command_line in the harness), so that every
// seed of the run harness is a good command line here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace organdump::fuzz {

enum class door_program : std::uint8_t { report, json, diff, html, edit, merge };

enum : std::uint8_t {
    door_terminal = 4,
    door_length = 8,
    door_same_b = 16,
    door_markers = 32,
    door_stdin_b = 64,
    door_few_descriptors = 128,
};

// The program that byte 0 of a script chooses, and byte 0's program bits
// for a program.
constexpr door_program program_of(std::uint8_t flags) {
    const auto program = static_cast<door_program>(flags & 3);
    if (program == door_program::report || (flags & door_terminal) == 0) {
        return program;
    }
    return program == door_program::diff ? door_program::merge : door_program::edit;
}
constexpr std::uint8_t door_code(door_program program) {
    switch (program) {
    case door_program::edit:
        return static_cast<std::uint8_t>(1 | door_terminal);
    case door_program::merge:
        return static_cast<std::uint8_t>(2 | door_terminal);
    default:
        return static_cast<std::uint8_t>(program);
    }
}
inline constexpr int door_program_count = 6;

// The arguments a byte of the script stands for.
enum door_argument : std::uint8_t {
    arg_model_a,         // the model file
    arg_model_b,         // the second model file
    arg_timbres,         // the timbres folder
    arg_map,             // the timbre map file
    arg_dash,            // "-", standard input
    arg_double_dash,     // "--"
    arg_hostile_model,   // model A under a name of control bytes and markup
    arg_hostile_map,     // the map likewise
    arg_hostile_timbres, // the timbres folder likewise
    arg_hostile_missing, // such a name that names no file
    arg_missing,         // a plain name that names no file
    arg_folder,          // a folder where a file is wanted
    arg_empty,           // ""
    arg_help,            // "--help"
    arg_h,               // "-h"
    arg_version,         // "--version"
    arg_help_value,      // "--help=1"
    arg_help_abbrev,     // "--hel"
    arg_unknown_long,    // "--bogus"
    arg_unknown_short,   // "-z"
    arg_keyb,            // the run parameters' keyb number
    arg_phys,            // the run parameters' physical keyb number
    // The program's own options, right and wrong, by program (own_options).
    arg_own_0,
    arg_own_1,
    arg_own_2,
    arg_own_3,
    arg_own_4,
    arg_own_5,
    argument_kinds,
};

inline constexpr std::size_t max_arguments = 16;
inline constexpr std::size_t own_option_count = arg_own_5 - arg_own_0 + 1;

// A program's own options, right and wrong (organdump's: keyboard counts);
// a trailing "B" after "=" stands for model B's path, "H" for the hostile
// name of no file.
inline constexpr std::string_view own_options[door_program_count][own_option_count] = {
    {"0", "8", "9", "-1", "2147483648", "3x"},
    {"--pretty", "--pretty=1", "--pre", "-p", "--pretty=", "-"},
    {"-q", "--brief", "--json", "--ignore-unused", "-qq", "--json=1"},
    {"--compare", "--compare=B", "--compare=", "--compare=-", "--comp", "--compare=H"},
    {"-o", "--in-place", "--import", "--in-place=.orig", "-nq", "--force"},
    {"-o", "--output=-", "-q", "--output=B", "--output=", "--quiet=1"},
};

// organdump-edit's further arguments: options (--patch FILE, -e PATH=VALUE
// among them), and assignments good and
// wrong of every kind of value (numbers, labels, flags, texts with
// escapes, arrays), to fields of every area, with names and values of
// control bytes and line-reordering characters.
inline constexpr std::string_view edit_arguments[] = {
    "-q",
    "--dry-run",
    "--output=-",
    "--in-place=",
    "--patch",
    "--patch=-",
    "-e",
    "--edit=/globals/pitch=2",
    "-e/header/scope/pitch_bit=true",
    "/globals/pitch=1",
    "/globals/pitch=-300",
    "/globals/pitch=0x7f",
    "/globals/temperament_idx=VALLOTTI",
    "/globals/temperament_idx=VALOTTI",
    "/globals/temperament_idx/label=EQUAL",
    "/globals/temperament_idx/value=7",
    "/globals/temperament=1",
    "/globals/model_name=ABCDEFGHIJ",
    "/globals/model_name=A\\x01\\\\",
    "/globals/model_name=\\x1b]0;T\\x07",
    "/globals/model_name/after_zero/3=0x41",
    "/globals/enc_map=[0,1,2,3,4,5,6,-1]",
    "/globals/enc_map/8=1",
    "/globals/dyn_val/1=abc",
    "/globals/trem_depth/1/2=40",
    "/globals/unused_52641_56615/59=1",
    "/header/scope/pitch_bit=true",
    "/header/scope/pitch_bit=yes",
    "/header/model_name=x",
    "/sections/1/keyboard/enc_map=3",
    "/sections/1/stops/2/voice/volumes/1=100",
    "/sections/1/stops/2/voice/cel_type=9",
    "/sections/1/stops/2/panning/int_pan=CENTER",
    "/sections/1/stops/2/panning/ext_pan/1=MONO",
    "/sections/2/stops/4/voice/pg_0=0x85",
    "/sections/9/stops/0/voice/pg_0=1",
    "/globals/pitch",
    "/globals/pitch=",
    "=1",
    "/globals/\x1b[2Jpitch=1",
    "/globals/model_name=\x1b]0;PWN\x07",
    "/globals/temperament_idx=\xe2\x80\xae"
    "EQUAL",
    "/globals/pitch=\xc2\x9b"
    "1",
};
inline constexpr std::size_t edit_argument_count = std::size(edit_arguments);
static_assert(edit_argument_count < 128);

// The marker names: every character that markup gives a meaning to, each
// between two '~' (a character the page's own markup never holds), so that
// a page that holds one of marker_sequences shows a name unescaped.
inline constexpr std::string_view marker_model_name = "~<~\"~&~'~>~x"; // 12 of 13
inline constexpr std::string_view marker_model_subname = "~&~<~\"~";   // 7 of 7
inline constexpr std::string_view marker_sequences[] = {"~<~", "~\"~", "~&~", "~'~", "~>~"};

// A name of a file: terminal controls (ESC sequences, OSC with BEL, C1 as
// UTF-8 and as a byte, DEL, a C0 byte) and the marker sequences.
inline constexpr std::string_view hostile_name =
    "h\x1b[31m\x1b]0;T\x07\xc2\x9b\x9b\x7f\x01~<~\"~&~'~>~";

} // namespace organdump::fuzz
