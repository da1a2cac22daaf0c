// The reference for organdump-edit's document reader: the same import
// through nlohmann-json's whole parse, every member a value before any is
// stored. The tests and the import fuzz harness hold the program's own
// reader (which builds no values) to it: the same model, the same findings
// in the same order, the same trouble.
#pragma once

#include "edit/apply.hpp"
#include "model/image.hpp"

#include <string>
#include <string_view>

namespace organdump::testkit {

bool import_whole_parse(std::string_view text, model_image& model, edit::findings& f,
                        std::string& trouble, const edit::import_settings& how);
// Without --force, the bytes after the model left out.
bool import_whole_parse(std::string_view text, model_image& model, edit::findings& f,
                        std::string& trouble);

} // namespace organdump::testkit
