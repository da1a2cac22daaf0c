// The document of organdump-diff --json, described once: every member's
// name, the types its value may take, its bounds and what it means. The
// writer (json_out.cpp) takes each key from here, and the schema
// (diff_schema.cpp, doc/organdump-diff.schema.json) is made from the same
// description, so that a name is spelled in one place only.
#pragma once

#include "model/image.hpp"
#include "output/json_schema.hpp"

#include <cstddef>
#include <cstdint>

namespace organdump::diff::format {

// The JSON types a value may take, as bits, and the absent bound: the
// schema writer's own.
using json::schema::t_array;
using json::schema::t_boolean;
using json::schema::t_integer;
using json::schema::t_null;
using json::schema::t_object;
using json::schema::t_string;

using json::schema::no_bound;

// A node points to members and a member holds a node by value, so one of the two must be declared
// ahead. The pointers in node need only this incomplete type.
struct member;

// A value: its types and what constrains it. An object lists its members
// (every one required, no other allowed); an array describes its items.
struct node {
    // The entries below fill a node by position, so the order of these fields is part of every
    // initializer. A field inserted in the middle would shift the later values: in size,
    // model_bytes is the eighth value and so lands in minimum. New fields belong at the end, with
    // a default.
    unsigned types;
    const char* description;
    const member* const* members = nullptr;
    // Counted by hand where a node is made, because the pointer carries no length. It must equal
    // the number of entries in the member list, or a member is dropped or memory past the list is
    // read.
    std::size_t member_count = 0;
    const node* items = nullptr;
    // The default is -1 because 0 is a real limit, which index uses.
    int min_items = -1;
    int max_items = -1;
    // Zero is a real bound for counts and offsets, so an unset bound needs its own value,
    // no_bound.
    std::int64_t minimum = no_bound;
    std::int64_t maximum = no_bound;
    const char* pattern = nullptr;
    const char* const* choices = nullptr; // the strings a string may be
    std::size_t choice_count = 0;
    // A fixed number or text that the value must equal. These stand last, so the members that use
    // them spell out all the defaults before them.
    std::int64_t const_number = no_bound;
    const char* const_text = nullptr;
};

// The texts of the description hold no backslash and no double quote: the
// schema writes them as they are.

// A member of an object: its key and its value.
struct member {
    const char* name;
    node value;
};

// The format's number: a change that a reader must know of raises it.
inline constexpr std::int64_t format_number = 1;

// The model's length, as the descriptions below say it in words.
inline constexpr std::int64_t model_bytes = 56616;
// If the image's length changes, compilation stops here. Besides model_bytes, the descriptions
// that say 56616 in words then need the new number, since nothing checks those.
static_assert(model_bytes == static_cast<std::int64_t>(model_size),
              "the document's model length is the image's");

// ---- A model file ----------------------------------------------------------
inline constexpr member file{"file", {t_string, "The file name as given on the command line."}};
// The minimum is the model's own length, so that size - 56616, the value of bytes_after_model,
// starts at 0: a file of 56628 bytes gives 12.
inline constexpr member size{
    "size",
    {t_integer,
     "The file's length in bytes (of a character device, the model and the byte past it "
     "when there is one).",
     nullptr, 0, nullptr, -1, -1, model_bytes}};
// The pattern asks for 64 digits because a digest of 256 bits takes 4 bits per digit. Upper-case
// digits do not match.
inline constexpr member sha256{"sha256",
                               {t_string, "SHA-256 of the file's bytes, in lower-case hexadecimal.",
                                nullptr, 0, nullptr, -1, -1, no_bound, no_bound, "^[0-9a-f]{64}$"}};
inline constexpr member bytes_after_model{
    "bytes_after_model",
    {t_integer, "size - 56616: the bytes after the model, which are not compared.", nullptr, 0,
     nullptr, -1, -1, 0}};
// The lists hold addresses of the members above, which are constant expressions because inline
// constexpr objects have static storage. The count 4 in model_file belongs to this list.
inline constexpr const member* file_members[] = {&file, &size, &sha256, &bytes_after_model};
inline constexpr node model_file{t_object, "One model file.", file_members, 4};

// ---- A side of a difference -------------------------------------------------
inline constexpr member value{
    "value",
    {t_integer | t_string | t_boolean,
     "The side's value: a number for fields and words, the text for texts, true or false for a "
     "scope flag, the bits for the unnamed bits of a scope byte, the class name for a class "
     "change, the bytes in hexadecimal for unused bytes."}};
inline constexpr member label{
    "label", {t_string | t_null, "The value's meaning (its label, section, note, unit), or null."}};
inline constexpr const member* side_members[] = {&value, &label};

// ---- A difference -----------------------------------------------------------
inline constexpr const char* kinds[] = {"field",     "text",         "word",
                                        "scope_bit", "class_change", "unused"};
// The choices are the six names that compare::kind_name gives. A new kind has to be added to
// kinds, to the count 6 here and to kind_name together, or the document and its schema disagree.
inline constexpr member kind{
    "kind",
    {t_string,
     "What differs: a value field element, a text, a 32-bit word, a scope flag or the "
     "unnamed bits of a scope byte, the voice class of a stop, or a run of unused bytes.",
     nullptr, 0, nullptr, -1, -1, no_bound, no_bound, nullptr, kinds, 6}};
// The pattern takes one or more steps of lower-case letters, digits and underscores, as in
// /sections/1/stops/4/panning/int_pan. An empty pointer, an empty step or an upper-case letter
// fails it.
inline constexpr member path{
    "path",
    {t_string,
     "The JSON pointer of the element's source member in organdump-json's document (a run of "
     "unused bytes: its first byte; a class change: the voice record).",
     nullptr, 0, nullptr, -1, -1, no_bound, no_bound, "^(/[a-z0-9_]+)+$"}};
inline constexpr member section{
    "section",
    {t_string | t_null,
     "The keyboard section's name (from the timbre map when one is given), or null outside the "
     "sections."}};
// Counts from 1 to 32, whereas the stop s in compare::group_of counts from 0 to 31.
inline constexpr member stop{"stop",
                             {t_integer | t_null,
                              "The stop's number from 1, or null outside the stops.", nullptr, 0,
                              nullptr, -1, -1, 1, 32}};
inline constexpr member stop_name{
    "stop_name", {t_string | t_null, "The stop's name from the timbre map, or null."}};
inline constexpr member field{
    "field",
    {t_string | t_null,
     "The field's, range's or scope flag's name; null for a class change and for a scope "
     "byte's unnamed bits."}};
inline constexpr node element_index{
    t_integer, "An element index, from 0.", nullptr, 0, nullptr, -1, -1, 0};
// From no index to two: temperament_idx has none, volumes[1] has one, and /globals/trem_depth/2/1
// has two. A field with a third level would need the upper limit raised.
inline constexpr member index{"index",
                              {t_array,
                               "The element indices after the field's name, from 0 (the line "
                               "shows by its name an index that the report names).",
                               nullptr, 0, &element_index, 0, 2}};
// The last valid offset is one less than the length, 56615.
inline constexpr member offset{"offset",
                               {t_integer,
                                "The offset of the first byte it names, from the file's start.",
                                nullptr, 0, nullptr, -1, -1, 0, model_bytes - 1}};
// Its key is "size", but the name size is already taken in this namespace by the file's length.
// The two keys do not clash in the document because they belong to different objects.
inline constexpr member bytes_spanned{
    "size",
    {t_integer, "The bytes it spans (a class change: the voice record's 192).", nullptr, 0, nullptr,
     -1, -1, 1, model_bytes}};
// The minimum is 0, unlike that of the span: when two flags of one scope byte differ, the first
// difference counts the byte and the second counts 0, so the sum does not count it twice.
inline constexpr member bytes{
    "bytes",
    {t_integer, "The differing bytes it counts: those that no earlier difference named.", nullptr,
     0, nullptr, -1, -1, 0, model_bytes}};
// Null stands for an absent side, so the key is there even when only one model's voice has the
// field.
inline constexpr member side_a{"a",
                               {t_object | t_null,
                                "Model A's side, or null when A's voice has no such field.",
                                side_members, 2}};
inline constexpr member side_b{"b",
                               {t_object | t_null,
                                "Model B's side, or null when B's voice has no such field.",
                                side_members, 2}};
// A member added here needs the count 12 in the node below raised with it.
inline constexpr const member* difference_members[] = {&kind,          &path,  &section, &stop,
                                                       &stop_name,     &field, &index,   &offset,
                                                       &bytes_spanned, &bytes, &side_a,  &side_b};
inline constexpr node difference{t_object, "One differing field element, range run or class.",
                                 difference_members, 12};

// ---- The summary --------------------------------------------------------------
inline constexpr member fields{"fields",
                               {t_integer,
                                "The differences of fields, texts, words and scope flags.", nullptr,
                                0, nullptr, -1, -1, 0}};
// The maximum 10 is the header, the eight keyboard sections and the globals: 1 + 8 + 1.
inline constexpr member sections{
    "sections",
    {t_integer, "The parts with a difference: the header, each keyboard section, the globals.",
     nullptr, 0, nullptr, -1, -1, 0, 10}};
// Null keeps ranges that were not compared apart from ranges that were compared and found equal,
// which give 0.
inline constexpr member unnamed_bytes{
    "unnamed_bytes",
    {t_integer | t_null, "The differing bytes of the unused ranges; null when they are ignored.",
     nullptr, 0, nullptr, -1, -1, 0, model_bytes}};
inline constexpr member differing_bytes{
    "differing_bytes",
    {t_integer, "All differing bytes counted, as cmp -l counts them (of the lines shown).", nullptr,
     0, nullptr, -1, -1, 0, model_bytes}};
inline constexpr member unused_ignored{
    "unused_ignored", {t_boolean, "Whether --ignore-unused left the unused ranges out."}};
inline constexpr const member* summary_members[] = {&fields, &sections, &unnamed_bytes,
                                                    &differing_bytes, &unused_ignored};

// ---- The document -------------------------------------------------------------
inline constexpr member organdump_diff{"organdump_diff",
                                       {t_integer, "The document's format.", nullptr, 0, nullptr,
                                        -1, -1, no_bound, no_bound, nullptr, nullptr, 0,
                                        format_number}};
// The name sits in the last position, const_text. It has to stay the same as the program name in
// diff_run.cpp, which is spelled there separately.
inline constexpr member program{"program",
                                {t_string, "The program that wrote the document.", nullptr, 0,
                                 nullptr, -1, -1, no_bound, no_bound, nullptr, nullptr, 0, no_bound,
                                 "organdump-diff"}};
// The dots are written as [.] because the schema writes these texts without escaping, so a
// backslash may not appear. "1.4.0" matches; "1.4" and "1.4.0-rc" do not.
inline constexpr member version{"version",
                                {t_string, "The program's version.", nullptr, 0, nullptr, -1, -1,
                                 no_bound, no_bound, "^[0-9]+[.][0-9]+[.][0-9]+$"}};
// Both models carry a copy of the same node, so a change to model_file reaches both. The keys "a"
// and "b" serve again for the sides inside a difference.
inline constexpr member model_a{"a", model_file};
inline constexpr member model_b{"b", model_file};
inline constexpr member identical{
    "identical",
    {t_boolean, "Whether the models' 56616 bytes are the same (with --ignore-unused, in every "
                "field)."}};
// No item limits are set, so an empty list is valid, which is what identical models give.
inline constexpr member differences{
    "differences", {t_array, "The differences, in file order.", nullptr, 0, &difference}};
inline constexpr member summary{"summary",
                                {t_object, "The counts of the comparison.", summary_members, 5}};
// The top-level keys. The count 8 below goes with this list.
inline constexpr const member* document_members[] = {
    &organdump_diff, &program, &version, &model_a, &model_b, &identical, &differences, &summary};
inline constexpr node document{
    t_object,
    "The comparison of two organ model files, as written by organdump-diff --json. Texts from "
    "the files are in the text policy's form: valid UTF-8 as it is, the backslash doubled; a "
    "control byte, a byte of no valid UTF-8 character and every byte of a character that can "
    "reorder or break a line as a backslash, x and two upper-case hexadecimal digits.",
    document_members, 8};

} // namespace organdump::diff::format
