// What organdump-edit does to a model: an assignment PATH=VALUE, or a whole
// export document (organdump-json format 3) read back into a model. Both
// check every value before it is stored and store it through the pointer
// resolver (model/pointer.hpp), so every write lies in the element it names.
#pragma once

#include "model/image.hpp"
#include "model/pointer_resolve.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::edit {

// The export format this program reads.
inline constexpr int document_format = 3;

// The limits a document must keep: a hostile one is refused before it is
// parsed (size) or while the nesting is counted (depth).
inline constexpr std::size_t document_size_limit = 64u << 20;
inline constexpr int document_depth_limit = 32;

// What an edit found besides its stores: refusals (nothing may be written
// when there is one) and notes (said on standard error). Texts without the
// program's name.
struct findings {
    std::vector<std::string> refusals;
    std::vector<std::string> notes;
};

// Applies one assignment to the model. force allows what is refused by
// default (a value outside its label table, a keyboard number naming no
// section, a byte of an unused range, a text without its terminating zero).
// tail, when given, is the bytes after the model, which an assignment of
// /model/after_model sets: a JSON array of bytes ([] for none), or null,
// which leaves them as they are (the export's null: it did not carry them).
void apply_assignment(model_image& model, std::string_view assignment, bool force, findings& f,
                      std::string* tail = nullptr);

// An assignment of a file (organdump-edit -f): its text, within the
// file's, its line's number, from 1, and what its path names once
// resolve_assignment_lines has read it.
struct assignment_line {
    enum class path : std::uint8_t {
        unread,      // not read yet
        after_model, // /model/after_model
        source,      // a source member: where
        other,       // no assignment, or no source member: refused when applied
    };
    std::string_view text;
    std::size_t number = 0;
    path kind = path::unread;
    pointer::target where = {};
    std::string_view value = {}; // source: the text after the path's =
};

// The assignments of a file, one a line, in order: a line ends at a line
// end (a carriage return before it is dropped), its assignment at a tab
// followed by # (the flat form's comment); blank lines (nothing but blanks
// and tabs) and lines whose first byte other than a blank or a tab is #
// are skipped. The texts lie in text, which must outlive them.
std::vector<assignment_line> read_assignment_file(std::string_view text);

// Reads the path of each line, as pointer::resolve() does; a line whose
// path differs from the line before's only in its last index (most lines
// of the flat form) is read from that line's (pointer::resolve_sibling),
// and one of a member beside it from their object on
// (pointer::resolve_beside).
void resolve_assignment_lines(std::vector<assignment_line>& lines);

// Why a line's path (read by resolve_assignment_lines) names nothing that
// is set: "" for a source member or /model/after_model.
std::string line_path_problem(const assignment_line& line);

// "NAME:LINE: ", the start of each finding of a file's line (name already
// in its shown form).
std::string line_place(const std::string& name, const assignment_line& line);

// Applies a file's assignments, read once by read_assignment_file, in
// order, each path as resolve_assignment_lines read it (a line it has not
// read is read as an assignment is). Each finding starts with the line's
// place.
void apply_assignment_lines(model_image& model, const std::vector<assignment_line>& lines,
                            const std::string& name, bool force, findings& f,
                            std::string* tail = nullptr);

// Reads a file's assignments and their paths, and applies them.
void apply_assignment_file(model_image& model, std::string_view text, const std::string& name,
                           bool force, findings& f, std::string* tail = nullptr);

// How a document is imported: force lets the source members win over the
// derived members that disagree with them (a note each, where they are
// refused without it); tail, when given, receives the bytes after the
// model that /model/after_model carries.
struct import_settings {
    bool force = false;
    std::string* tail = nullptr;
};

// Builds a model from a document's source members. A document that is not
// JSON, too large or too deep gives false with trouble set (the document
// cannot be read); a readable document whose members are wrong gives
// refusals: a member no export has, a derived member that disagrees with
// its source (a label, a text's bytes, a stop's record_bytes, the count of
// the bytes after the model) unless how.force makes it a note, a selection
// (a document with /selected). The model is all zero unless the document
// is taken (true and no refusal).
// The reader (import_stream.hpp) stores each source member as it reads the
// document, building none of its values.
bool import_document(std::string_view text, model_image& model, findings& f, std::string& trouble,
                     const import_settings& how);
// The same without --force, the bytes after the model left out.
bool import_document(std::string_view text, model_image& model, findings& f, std::string& trouble);

} // namespace organdump::edit
