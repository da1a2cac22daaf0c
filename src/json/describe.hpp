// The export's descriptions of itself, each a walk of the document's
// description (model/document.hpp) with the field catalogue's entries at
// its leaves: the layout document (organdump-json --layout: the absolute
// offset, size, type, shape, strides, labels and unit of every source
// member) and the JSON Schema of the document (--schema;
// doc/organdump-json.schema.json is its output).
#pragma once

#include "output/json_writer.hpp"

namespace organdump::json {

void write_layout(writer& w);
void write_schema(writer& w);

} // namespace organdump::json
