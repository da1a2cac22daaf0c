// The flat form of a model (organdump-json --flat): one line a source
// member of the export, in the export's order, as organdump-edit reads it
// back (organdump-edit -f):
//
//   /model/after_model=[]
//   /globals/temperament_idx=VALLOTTI
//   /globals/pitch=20	# 440.51 Hz
//   /globals/model_name=St. Cecilia
//   /globals/model_name/after_zero=null
//   /header/scope/pitch_bit=true
//   /sections/1/stops/4/voice/voice_kind=0	# PM voice
//
// POINTER=VALUE, the value in the form an assignment takes: the label of a
// value its table holds (when the label reads back as that value and no
// other), the number otherwise, true or false for a scope flag, a text in
// the text policy's message form (\xHH, \\), null or a JSON array of bytes
// for a text's after_zero. Where the report shows a meaning beside the
// value, a tab and "# " follow, then the meaning: no value holds a tab (a
// text's control bytes are escaped), so the first tab ends the value.
//
// Each stop's lines start with its voice_kind, the byte that chooses how
// its record is read (for a PM voice 0, the third byte of signature): set
// first, it lets the members of the stop's own reading follow whatever the
// model being edited held there.
#pragma once

#include "model/image.hpp"

#include <string>

namespace organdump::json {

// Writes the flat form of the model to the descriptor, every line ended by
// a line end, in blocks of 64 KiB or more; 0, or the errno of the write
// that failed. Its first line is /model/after_model: the bytes of the file
// after the model (tail), or null when they are not carried (nullptr: more
// than the export carries).
int write_flat(const model_image& model, const std::string* tail, int fd);

// The flat form as one text (for the tests and the fuzz harness).
std::string flat_text(const model_image& model, const std::string* tail);

} // namespace organdump::json
