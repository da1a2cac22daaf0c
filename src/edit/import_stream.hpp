// The import of an export document as it is read: a cursor (json_cursor.hpp)
// walks the document once and each source member is stored into the model
// when it is reached; the derived members are read over and checked, no
// value of the document is built. Its model, refusals, notes and trouble
// are those of a whole parse that visits the members in the catalogue's
// order (the tests' reference reader), in the same order.
#pragma once

#include "edit/apply.hpp"

#include <string>
#include <string_view>

namespace organdump::edit {

// The document (no larger than document_size_limit) into model.
bool import_stream(std::string_view text, model_image& model, findings& f, std::string& trouble,
                   const import_settings& how);

} // namespace organdump::edit
