// The export's descriptions of itself, made from the field catalogue: the
// layout document (organdump-json --layout: the absolute offset, size, type,
// shape, strides, labels and unit of every source member) and the JSON
// Schema of the document (--schema; doc/organdump-json.schema.json is its
// output).
#pragma once

#include "output/json_writer.hpp"

namespace organdump::json {

void write_layout(writer& w);
void write_schema(writer& w);

} // namespace organdump::json
