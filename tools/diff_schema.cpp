// Writes the JSON Schema of organdump-diff --json on standard output, from
// the document's own description: the build makes
// doc/organdump-diff.schema.json's twin with it, and a test holds the
// committed file to it. After a change of the document:
//   build/test/tools/diff_schema > doc/organdump-diff.schema.json
#include "diff/diff_run.hpp"

#include <cstdio>

int main() {
    const std::string schema = organdump::diff::schema_document();
    return std::fwrite(schema.data(), 1, schema.size(), stdout) == schema.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
