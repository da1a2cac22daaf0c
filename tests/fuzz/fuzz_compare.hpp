// The comparison of a fuzzed model against a fixed one, for the fuzz
// harness: every line and the JSON document are made, and the bytes that
// the differences count must add up to the number of differing bytes, each
// differing byte named by a difference. A broken promise aborts.
#pragma once

#include "diff/compare.hpp"
#include "diff/diff_run.hpp"
#include "model/model.hpp"

#include <cstdlib>
#include <string>

namespace organdump::fuzz {

// A model with voices of every class and texts, so that the fuzzed model
// meets class changes both ways.
inline const model_image& fixed_model() {
    static const model_image image = [] {
        model_image m{};
        for (int k = 0; k < 8; ++k) {
            for (int s = 0; s < 32; ++s) {
                put_voice(m, k, s, layout::voice::voice_kind, static_cast<std::uint8_t>(s % 5));
                put_voice(m, k, s, layout::voice::id_num,
                          static_cast<std::int8_t>(s % 7 == 6 ? -1 : s));
            }
        }
        put_text(m, layout::model_name, "Fixed organ");
        put(m, layout::version_word, std::uint32_t{0x00012A05});
        return m;
    }();
    return image;
}

inline void check_comparison(const model_image& image) {
    const diff::model_names names = diff::plain_names();
    const model_image& fixed = fixed_model();
    const diff::comparison c = diff::compare_models(fixed, image, names, {});
    std::size_t differing = 0;
    for (std::size_t i = 0; i < model_size; ++i) {
        differing += fixed[i] != image[i] ? 1 : 0;
    }
    std::size_t counted = 0;
    std::string lines;
    for (const diff::difference& d : c.differences) {
        counted += d.bytes;
        diff::append_difference_line(lines, d);
        if (d.offset + d.size > model_size || d.bytes > d.size) {
            std::abort();
        }
    }
    if (counted != differing || c.differing_bytes != differing ||
        c.differences.empty() != (differing == 0)) {
        std::abort();
    }
    const std::string json = diff::json_document(c, "fixed", "fuzzed");
    if (json.empty() || (!lines.empty() && lines.back() != '\n')) {
        std::abort();
    }
}

} // namespace organdump::fuzz
