#include "output/text_policy.hpp"

#include "output/shown_text.hpp"

namespace organdump::out {

void append_text(std::string& out, std::string_view text, text_context context) {
    (void)context;
    const std::size_t at = out.size();
    out.resize(at + shown_capacity(text.size()));
    out.resize(at + write_shown(text, out.data() + at));
}

std::string shown_text_of(std::string_view text, text_context context) {
    std::string out;
    append_text(out, text, context);
    return out;
}

} // namespace organdump::out
