// The comparison of a fuzzed model against a fixed one, for the fuzz
// harness: every line and a JSON document are made, and the bytes that
// the differences count must add up to the number of differing bytes, each
// differing byte named by a difference. A broken promise aborts.
#pragma once

#include "compare/compare.hpp"
#include "compare/lines.hpp"
#include "diff/diff_run.hpp"
#include "model/model.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace organdump::fuzz {

// A model that differs from an empty one in a few places: the voices of
// the first section of every class, so that the fuzzed model (mostly zero
// bytes) meets class changes both ways, and a text.
inline const model_image& fixed_model() {
    static const model_image image = [] {
        model_image m{};
        for (int s = 0; s < 32; ++s) {
            put_voice(m, 0, s, layout::voice::voice_kind, static_cast<std::uint8_t>(s % 5));
            put_voice(m, 0, s, layout::voice::id_num,
                      static_cast<std::int8_t>(s % 7 == 6 ? -1 : s));
        }
        put_text(m, layout::model_name, "Fixed organ");
        put(m, layout::version_word, std::uint32_t{0x00012A05});
        return m;
    }();
    return image;
}

inline void check_comparison(const model_image& image) {
    const compare::model_names names = compare::plain_names();
    const model_image& fixed = fixed_model();
    const compare::comparison c = compare::compare_models(fixed, image, names, {});
    std::size_t differing = 0;
    for (std::size_t i = 0; i < model_size; ++i) {
        differing += fixed[i] != image[i] ? 1 : 0;
    }
    std::size_t counted = 0;
    static std::vector<char> line; // reused from input to input
    for (const compare::difference& d : c.differences) {
        counted += d.bytes;
        if (d.offset + d.size > model_size || d.bytes > d.size) {
            std::abort();
        }
        line.resize(std::max(line.size(), compare::difference_line_bound(d)));
        const char* end = compare::write_difference_line(line.data(), d);
        const auto length = static_cast<std::size_t>(end - line.data());
        if (length == 0 || length > compare::difference_line_bound(d) || end[-1] != '\n') {
            std::abort();
        }
    }
    if (counted != differing || c.differing_bytes != differing ||
        c.differences.empty() != (differing == 0)) {
        std::abort();
    }
    // The JSON document of the first differences only: documents of
    // thousands of objects would slow the fuzzer down.
    compare::comparison first;
    first.differences.assign(
        c.differences.begin(),
        c.differences.begin() +
            static_cast<std::ptrdiff_t>(std::min<std::size_t>(c.differences.size(), 16)));
    diff::model_input input_a{"fixed", {}};
    diff::model_input input_b{"fuzzed", {}};
    input_a.facts.size = input_b.facts.size = model_size;
    if (diff::json_document(first, input_a, input_b, false).empty()) {
        std::abort();
    }
}

} // namespace organdump::fuzz
