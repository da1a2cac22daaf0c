// The import of an export document as it is read: a cursor (json_cursor.hpp)
// walks the document once and each source member is stored into the model
// when it is reached; the derived members are read over and checked, no
// value of the document is built. Its model, refusals, notes and trouble
// are those of a whole parse that visits the members in the catalogue's
// order (the tests' reference reader), in the same order.
#pragma once

#include "edit/apply.hpp"
#include "edit/store.hpp"
#include "model/pointer_resolve.hpp"

#include <string>
#include <string_view>

namespace organdump::edit {

// The document (no larger than document_size_limit) into model.
bool import_stream(std::string_view text, model_image& model, findings& f, std::string& trouble,
                   const import_settings& how);

// A member of the document as a patch names it: a source member
// (model/pointer_resolve.hpp), or a stop's voice record as a whole
// (whole_voice; where.section and where.stop name the stop).
struct member_place {
    pointer::target where;
    bool whole_voice = false;
};

// Stores one member from its value, the JSON text that the export writes
// at that member: a number, a label or a labelled value for an element; an
// array for a whole entry; an object with text and after_zero (and bytes,
// checked) for a text; true or false for a scope flag; a number for a scope
// byte's unnamed bits; an object of the members of one view for a voice
// record (zeroed first, every member needed). The findings go to out as
// an import's do; false when the text is not JSON.
bool import_member(std::string_view text, const member_place& at, model_image& model,
                   finding_sink& out);

} // namespace organdump::edit
