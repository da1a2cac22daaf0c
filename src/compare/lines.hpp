// The text of a difference: its line as organdump-diff prints it, the
// summary line that closes the list, the JSON pointer of a difference and the texts of its values
// and labels. Every program that shows a comparison in words takes them from here, so that a change
// reads the same wherever it is shown.
//
// Use:
//
//   for (const compare::difference& d : c.differences) {
//       std::string line;
//       compare::append_difference_line(line, d);            // "... -> ...\n"
//       ...
//   }
//   std::string summary = compare::summary_line(c);
//
// A program that fills its own output buffer writes each line in place
// with write_difference_line, after making room for
// difference_line_bound(d) bytes.
#pragma once

#include "compare/compare.hpp"
#include "compare/merge.hpp"
#include "model/pointer.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::compare {

// The name of a kind as the JSON output gives it: "field", "text", "word",
// "scope_bit", "class_change", "unused".
const char* kind_name(difference_kind kind);

// The JSON pointer of a difference (model/pointer.hpp): the export's source
// member of its element, "/globals/temperament_idx",
// "/globals/trem_depth/2/1", "/header/scope/pitch_bit",
// "/sections/1/stops/4/panning/int_pan", "/sections/1/stops/4/voice/volumes/1",
// "/sections/1/stops/4/voice" (a class change), "/globals/model_name" (a
// text), "/globals/unused_52641_56615/59" (a run's first byte; the run's
// length is the difference's size).
model_pointer_text difference_pointer(const difference& d);

// A side's value as the line shows it: "40", "0x00012a05", "\"St. Cecilia\"",
// "set", "00 1f", "PM", or "(not a PM voice)" for an absent side.
std::string value_text(const difference& d, const diff_side& side);

// The bytes of a text difference's side that its value shows, before any
// escaping: up to the first zero byte, or, when the texts only differ
// behind it, up to the last non-zero byte.
std::string_view side_text(const difference& d, const diff_side& side);

// A side's label as the line shows it in parentheses ("VALLOTTI",
// "version 298"), before the line's text rule (a section name from the map
// among them stays as it is), or "" when it has none.
std::string label_text(const difference& d, const diff_side& side);

// A side as the difference's line shows it: its value, then its label in
// parentheses when it has one, "2 (WERCKMEISTER III)", "\"Flute\"",
// "00 1f", the line's text rule applied.
std::string side_line_text(const difference& d, const diff_side& side);

// The three sides of a merge conflict (compare/merge.hpp) as side_line_text
// shows them. A text shows each side up to its first zero byte, or, when
// two of them only differ behind it, every side up to its last non-zero
// byte. A voice record taken as one member shows its voice class, and a
// side of base's class whose record changed adds "(record changed)".
struct conflict_texts {
    std::string base;
    std::string ours;
    std::string theirs;
};
conflict_texts conflict_side_texts(const merge_conflict& c);

// Appends the difference's line, its newline included:
//   GREAT 05 "Principal 8" volumes[1]: 40 -> 52
//   temperament_idx: 2 (WERCKMEISTER III) -> 5 (VALLOTTI)
//   scope: pitch_bit set -> clear
//   GREAT 05: voice class PM -> layer
//   unused_52641_56615 bytes 52700-52703: 00 00 00 00 -> 01 02 03 04
void append_difference_line(std::string& out, const difference& d);

// The same line written at p, for a program that fills its own output
// buffer: at most difference_line_bound(d) bytes; returns the end.
std::size_t difference_line_bound(const difference& d);
char* write_difference_line(char* p, const difference& d);

// organdump-diff's lines, grouped by stop: a stop's lines follow one
// heading line, "GREAT 05:" or "GREAT 05 \"Flute\":" (the names escaped),
// each indented by two blanks and without the stop's start:
//   GREAT 05 "Principal 8":
//     voice class PM -> layer
//     volumes[1]: 40 -> 52
//     int_pan: 0 (CC) -> 9 (CENTER)
// The lines outside the stops are as append_difference_line writes them.
// The order, by group_of: the header's lines, then the stops (PEDAL 01
// first), each with its voice record's lines and then its values in the
// global settings area (int_pan, ext_pan, ...), then the global settings;
// each part in file order. A program that compares area by area gets it by
// comparing each voice record's area and then compare_stop_values of its
// stop, and the areas of stops no more (compare.hpp).
//
// A program that fills its own output buffer keeps one line_group, calls
// prepare_grouped_line for each difference in that order (it makes the
// heading when the stop changes and returns the bound of what
// write_grouped_line then writes, the heading included).
struct line_group {
    int section = -1;
    int stop = -1;
    bool heading_due = false;
    std::string heading; // the stop's heading line, newline included
};
std::size_t prepare_grouped_line(const difference& d, line_group& group);
char* write_grouped_line(char* p, const difference& d, line_group& group);

// The group of a difference: 0 the header, 1 + 32 k + s the stop s of
// keyboard section k, 257 the global settings.
int group_of(const difference& d);

// Appends the lines of differences (in file order, as a comparison gives
// them) grouped by stop, in the order above.
void append_grouped_lines(std::string& out, const std::vector<difference>& differences);

// The bytes after each model's 56616 (a longer file's), which are not
// compared.
struct bytes_after {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    constexpr bool any() const { return a != 0 || b != 0; }
};

// The closing line, newline included:
//   Summary: fields 12, sections 3, unnamed bytes 4, differing bytes 23
// or, with ignore_unused, "unnamed bytes ignored" in the third place; when a
// file is longer than a model, a last clause says how much was left out:
//   Summary: fields 0, sections 0, unnamed bytes 0, differing bytes 0, bytes
//   after the model not compared: A 0, B 12
std::string summary_line(const comparison& c, const bytes_after& after = {});

} // namespace organdump::compare
