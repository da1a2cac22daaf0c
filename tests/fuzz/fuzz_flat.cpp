// libFuzzer harness of the flat form (organdump-json --flat) and its reader
// (organdump-edit -f), in process through the rooms' functions. Byte 0 of
// an input chooses what it is:
// - even: the rest is a model file (zero bytes after it when it is shorter,
//   the bytes past a model its bytes after the model); byte 0's bits 1 and
//   2 choose the model it is read back onto (all zero, all 0xFF, the
//   model's bytes inverted or reversed, each with bytes of its own after
//   it). Checked: every line is POINTER=VALUE, its meaning after a tab and
//   "# ", with no byte that the text policy would escape; the lines read
//   back with --force onto the other model give the model and the bytes
//   after it, with no refusal.
// - odd: the rest is an assignment file, applied to a zero model (bit 1:
//   with --force). Checked: every line's path is read as the pointer
//   resolver reads it on its own (most are read from the line before's);
//   every refusal and note starts with "flat.txt:LINE: " for a line of the
//   file, and holds no byte that the text policy would escape.
// A failed check tells what failed on standard error and aborts.
#include "edit/apply.hpp"
#include "model/image.hpp"
#include "model/pointer_resolve.hpp"
#include "output/text_policy.hpp"
#include "json/flat.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using organdump::model_image;
namespace edit = organdump::edit;
namespace out = organdump::out;

[[noreturn]] void fail(const std::string& what, std::string_view detail) {
    std::fprintf(stderr, "fuzz_flat: %s: %.*s\n", what.c_str(), static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// Whether a text holds no byte that the text policy escapes (a backslash,
// which it doubles, aside).
bool shown_as_is(std::string_view text) {
    std::string plain(text);
    plain.erase(std::remove(plain.begin(), plain.end(), '\\'), plain.end());
    return out::shown_text_of(plain, out::text_context::message) == plain;
}

void check_line(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] != '/' || equals == std::string_view::npos) {
        fail("a line that is no POINTER=VALUE", line);
    }
    const std::size_t tab = line.find('\t');
    if (tab != std::string_view::npos && line.substr(tab, 3) != "\t# ") {
        fail("a tab that starts no meaning", line);
    }
    const std::string_view value = line.substr(0, tab);
    const std::string_view meaning =
        tab == std::string_view::npos ? std::string_view() : line.substr(tab + 3);
    if (!shown_as_is(value) || !shown_as_is(meaning) || meaning.find('\t') != meaning.npos) {
        fail("a byte that reaches a terminal raw", line);
    }
}

void identity(std::uint8_t choice, std::string_view bytes) {
    model_image m{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), m.size()), m.begin());
    const std::string tail(bytes.size() > m.size() ? bytes.substr(m.size()) : std::string_view());
    const std::string flat = organdump::json::flat_text(m, &tail);
    std::size_t start = 0;
    while (start < flat.size()) {
        const std::size_t end = flat.find('\n', start);
        if (end == std::string::npos) {
            fail("a last line without its line end", std::string_view(flat).substr(start));
        }
        check_line(std::string_view(flat).substr(start, end - start));
        start = end + 1;
    }
    model_image other{};
    switch ((choice >> 1) & 3) {
    case 0:
        break;
    case 1:
        other.fill(0xFF);
        break;
    case 2:
        std::transform(m.begin(), m.end(), other.begin(),
                       [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
        break;
    default:
        std::reverse_copy(m.begin(), m.end(), other.begin());
        break;
    }
    edit::findings found;
    std::string other_tail = "the other model's own bytes after it";
    edit::apply_assignment_file(other, flat, "flat.txt", true, found, &other_tail);
    if (!found.refusals.empty()) {
        fail("the flat form refused", found.refusals.front());
    }
    if (other_tail != tail) {
        fail("read back, the bytes after the model differ", other_tail);
    }
    if (other != m) {
        std::size_t at = 0;
        while (other[at] == m[at]) {
            ++at;
        }
        fail("read back, the model differs at byte", std::to_string(at));
    }
}

// Whether every line's path is read as pointer::resolve() reads it.
void check_paths(std::string_view text) {
    using path = edit::assignment_line::path;
    std::vector<edit::assignment_line> lines = edit::read_assignment_file(text);
    edit::resolve_assignment_lines(lines);
    for (const edit::assignment_line& line : lines) {
        const std::size_t equals = line.text.find('=');
        if (equals == std::string_view::npos) {
            if (line.kind != path::other) {
                fail("a line without = read as a path", line.text);
            }
            continue;
        }
        const std::string_view at = line.text.substr(0, equals);
        if (line.kind == path::after_model) {
            if (at != "/model/after_model") {
                fail("a line read as the bytes after the model", line.text);
            }
            continue;
        }
        const organdump::pointer::resolution r = organdump::pointer::resolve(at);
        const bool source = r.state == organdump::pointer::status::source;
        const organdump::pointer::target& a = r.where;
        const organdump::pointer::target& b = line.where;
        if (source != (line.kind == path::source) ||
            (source && (a.kind != b.kind || a.entry != b.entry || a.section != b.section ||
                        a.stop != b.stop || a.index_count != b.index_count || a.index != b.index ||
                        a.flag != b.flag || a.value_member != b.value_member))) {
            fail("a line's path read otherwise than the resolver reads it", line.text);
        }
    }
}

void assignment_file(std::uint8_t choice, std::string_view text) {
    check_paths(text);
    model_image m{};
    edit::findings found;
    std::string tail;
    edit::apply_assignment_file(m, text, "flat.txt", (choice & 2) != 0, found, &tail);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const auto* list : {&found.refusals, &found.notes}) {
        for (const std::string& f : *list) {
            const std::string prefix = "flat.txt:";
            std::size_t number = 0;
            std::size_t at = prefix.size();
            while (at < f.size() && f[at] >= '0' && f[at] <= '9') {
                number = number * 10 + static_cast<std::size_t>(f[at++] - '0');
            }
            if (f.compare(0, prefix.size(), prefix) != 0 || number == 0 || number > lines ||
                f.compare(at, 2, ": ") != 0) {
                fail("a finding not named by its line", f);
            }
            if (!shown_as_is(f)) {
                fail("a finding that shows a byte raw", f);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        identity(data[0], rest);
    } else {
        assignment_file(data[0], rest);
    }
    return 0;
}
