// The companion programs' messages, their loading of models and timbre maps,
// and their one status policy. Every message goes to standard error as
// "PROG: text"; every text in it that comes from outside the program (a file
// name from the command line or from a map, a name) is shown as the
// message context of the text policy shows it.
#pragma once

#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "model/load.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

#include <string>
#include <string_view>

namespace organdump::cli {

struct program;

// An untrusted text as a message shows it.
std::string shown(std::string_view untrusted);

// Prints "PROG: text" and a line end on standard error; text is already
// shown (its untrusted pieces through shown()).
void report(const program& p, std::string_view text);

// The operand that names standard input.
bool is_standard_input(const char* operand);

// A model operand as messages name it: "standard input" for "-".
std::string model_name(const char* operand);

// Loads a model operand: "-" reads standard input, anything else is opened
// and read (a regular file, a pipe, a device alike; never mapped). On
// failure prints "cannot open NAME: <error>", "cannot read NAME: <error>" or
// "cannot read NAME: not a whole model (56616 bytes)" and returns false.
// loaded, when given, receives what the loading found (its longer flag
// among it).
bool load_model_operand(const program& p, const char* operand, model_image& model,
                        model_load* loaded = nullptr);

// Loads a model operand as load_model_operand does, and what wanted asks
// of its whole input (model/load.hpp, load_whole_model_from): its length,
// and its SHA-256, in facts. A read error after the model is told as
// "cannot read NAME: <error>".
bool load_whole_model_operand(const program& p, const char* operand, model_image& model,
                              model_load& loaded, model_file_facts& facts, file_facts wanted);

// Opens the timbre map and reads every section it holds (at most 8) into
// section_names (reset to the keyboard names first) and stops (cleared
// first); prints the reader's messages, its notices of names cut to their
// fields included, as "PROG: MAP:LINE: message" (the map line that drew
// it; "PROG: MAP: message" for one of no line, such as the map's end) and
// an open failure as "cannot open MAP: <error>". The map is closed in every
// case.
// Returns false when the map could not be opened or read; the stop table
// holds nothing then.
bool read_timbre_map_file(const program& p, const char* timbres_dir, const char* map_path,
                          section_name_table& section_names, stop_table& stops,
                          timbre_map_reader& reader);

// The one status policy for what escapes a run: called in a catch block, it
// tells the exception on standard error ("out of memory" for
// std::bad_alloc, its what() for another std::exception) and returns
// p.trouble_status.
int failure_status(const program& p) noexcept;

} // namespace organdump::cli
