/*
 * Reads a JSON text in one forward pass and builds only the chosen members, while still checking
 * the syntax of what it passes over. value looks at the first byte and hands over to the method
 * for that kind; object and array call value again for what they hold. A keep kind travels down
 * with the calls to say what is chosen, and a null out means that nothing below is built. The
 * methods share the position at, and the first false ends the whole read. Less than full JSON is
 * taken, so false can also mean a valid text with, say, a fraction or a non-ASCII byte.
 */
#include "edit/source_reader.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace organdump::edit {
namespace {

using json = nlohmann::json;

// What becomes of a value: built whole, passed over, or one of the
// containers whose members are chosen by name.
enum class keep : std::uint8_t { skip, whole, document, sections, section, stops, stop };

// Decides by the container's kind and the member's name. In {"sections": [{"stops": [{"voice":
// 1}]}]} the kinds run document, sections, section, stops, stop, and whole for the 1.
keep member_keep(keep container, std::string_view name) {
    switch (container) {
    case keep::document:
        if (name == "organdump_json" || name == "header" || name == "globals") {
            return keep::whole;
        }
        return name == "sections" ? keep::sections : keep::skip;
    case keep::section:
        return name == "stops" ? keep::stops : keep::skip;
    case keep::stop:
        return name == "voice" || name == "panning" ? keep::whole : keep::skip;
    case keep::whole:
        // Passed on unchanged, so everything below a whole value is built at any depth.
        return keep::whole;
    case keep::skip:
    case keep::sections:
    case keep::stops:
        break;
    }
    return keep::skip;
}

// The counterpart for arrays, where position has no say. An array found where an object belongs,
// such as for a section, has its elements passed over.
keep element_keep(keep container) {
    switch (container) {
    case keep::sections:
        return keep::section;
    case keep::stops:
        return keep::stop;
    case keep::whole:
        return keep::whole;
    case keep::skip:
    case keep::document:
    case keep::section:
    case keep::stop:
        break;
    }
    return keep::skip;
}

// The methods that read a value expect at to be on its first byte, already compared with end by
// the caller. After a false, at stays where the trouble was met and reading cannot resume.
struct reader {
    const char* at;
    const char* end;
    int depth_limit;     // the deepest nesting taken
    std::string scratch; // a string with escapes, decoded

    void space() {
        while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) {
            ++at;
        }
    }

    bool word(std::string_view w) {
        // The length comes first so that the view never reaches past end. What follows the word is
        // not looked at: "truex" fails in the caller, which finds neither a comma nor a closing
        // bracket.
        if (static_cast<std::size_t>(end - at) < w.size() || std::string_view(at, w.size()) != w) {
            return false;
        }
        at += w.size();
        return true;
    }

    // A string at the opening quote; its text in out (a view of the
    // document, or of scratch when it holds an escape).
    bool string(std::string_view& out) {
        ++at; // the quote
        const char* const start = at;
        while (at != end) {
            const auto c = static_cast<unsigned char>(*at);
            if (c == '"') {
                out = std::string_view(start, static_cast<std::size_t>(at - start));
                ++at;
                return true;
            }
            if (c == '\\') {
                // at is still on the backslash, so the text before it is copied and the escape is
                // then read by the other loop.
                return escaped_string(start, out);
            }
            // JSON allows no raw control byte in a string, and a byte above 0x7f would need a
            // UTF-8 check that this loop does not make.
            if (c < 0x20 || c > 0x7f) {
                return false;
            }
            ++at;
        }
        return false;
    }

    bool escaped_string(const char* start, std::string_view& out) {
        scratch.assign(start, at);
        while (at != end) {
            const auto c = static_cast<unsigned char>(*at++);
            if (c == '"') {
                // The view lasts only until the next string with an escape reuses scratch.
                out = scratch;
                return true;
            }
            if (c < 0x20 || c > 0x7f) {
                return false;
            }
            if (c != '\\') {
                scratch.push_back(static_cast<char>(c));
                continue;
            }
            if (at == end) {
                return false;
            }
            switch (*at++) {
            case '"':
                scratch.push_back('"');
                break;
            case '\\':
                scratch.push_back('\\');
                break;
            case '/':
                scratch.push_back('/');
                break;
            case 'b':
                scratch.push_back('\b');
                break;
            case 'f':
                scratch.push_back('\f');
                break;
            case 'n':
                scratch.push_back('\n');
                break;
            case 'r':
                scratch.push_back('\r');
                break;
            case 't':
                scratch.push_back('\t');
                break;
            default:
                return false; // \u and anything wrong: the whole parse decides
            }
        }
        return false;
    }

    // An integer of at most 18 digits, as nlohmann-json types it: signed
    // when negative, unsigned otherwise.
    bool number(json* out) {
        const bool negative = *at == '-';
        if (negative) {
            ++at;
        }
        const char* const digits = at;
        // A long run of digits can wrap v, but the count below refuses it before v is used.
        // Eighteen nines fit a signed 64-bit integer, so the negation cannot overflow.
        std::uint64_t v = 0;
        while (at != end && *at >= '0' && *at <= '9') {
            v = v * 10 + static_cast<std::uint64_t>(*at - '0');
            ++at;
        }
        const auto n = at - digits;
        // Refuses a lone minus and a leading zero: "0" passes, "01" does not.
        if (n == 0 || n > 18 || (n > 1 && *digits == '0')) {
            return false;
        }
        // These would make it a floating-point number, which is not read here.
        if (at != end && (*at == '.' || *at == 'e' || *at == 'E')) {
            return false;
        }
        if (out != nullptr) {
            *out = negative ? json(-static_cast<std::int64_t>(v)) : json(v);
        }
        return true;
    }

    // One value of the kind k; out is nullptr when it is passed over.
    bool value(keep k, json* out, int depth) {
        // k matters only to containers; a scalar is stored whenever out is not null.
        if (at == end) {
            return false;
        }
        switch (*at) {
        case '{':
            return object(k, out, depth);
        case '[':
            return array(k, out, depth);
        case '"': {
            std::string_view s;
            if (!string(s)) {
                return false;
            }
            if (out != nullptr) {
                *out = std::string(s);
            }
            return true;
        }
        case 't':
            return literal("true", json(true), out);
        case 'f':
            return literal("false", json(false), out);
        case 'n':
            return literal("null", json(nullptr), out);
        default:
            return (*at == '-' || (*at >= '0' && *at <= '9')) && number(out);
        }
    }

    bool literal(std::string_view w, json v, json* out) {
        if (!word(w)) {
            return false;
        }
        if (out != nullptr) {
            *out = std::move(v);
        }
        return true;
    }

    bool object(keep k, json* out, int depth) {
        // The outermost container has depth 0, so a limit of 2 takes [[1]] and refuses [[[1]]].
        // This also bounds the recursion.
        if (depth >= depth_limit) {
            return false;
        }
        ++at;
        if (out != nullptr) {
            *out = json::object();
        }
        space();
        // The empty object is taken here because the loop insists on a name, which is also what
        // refuses a comma before the closing brace.
        if (at != end && *at == '}') {
            ++at;
            return true;
        }
        for (;;) {
            space();
            std::string_view name;
            if (at == end || *at != '"' || !string(name)) {
                return false;
            }
            // Under a null out the kind is not consulted, so nothing inside a skipped value can be
            // chosen again.
            const keep child = out != nullptr ? member_keep(k, name) : keep::skip;
            // The name is copied into the key before value can overwrite scratch. A repeated name
            // finds the same slot, so its last value stands. A skipped member leaves no key at
            // all.
            json* slot = child != keep::skip ? &(*out)[std::string(name)] : nullptr;
            space();
            if (at == end || *at != ':') {
                return false;
            }
            ++at;
            space();
            // Runs for a skipped member too, with a null slot, to check its syntax and move past
            // it.
            if (!value(child, slot, depth + 1)) {
                return false;
            }
            space();
            if (at == end) {
                return false;
            }
            if (*at == '}') {
                ++at;
                return true;
            }
            if (*at++ != ',') {
                return false;
            }
        }
    }

    bool array(keep k, json* out, int depth) {
        if (depth >= depth_limit) {
            return false;
        }
        ++at;
        const keep child = out != nullptr ? element_keep(k) : keep::skip;
        if (out != nullptr) {
            *out = json::array();
        }
        space();
        if (at != end && *at == ']') {
            ++at;
            return true;
        }
        for (;;) {
            space();
            json* slot = nullptr;
            if (out != nullptr) {
                // An element passed over is kept as null, so that the
                // array keeps its length.
                out->push_back(nullptr);
                // Good only until the next push_back, which may move the elements; value is done
                // with it by then.
                slot = &out->back();
            }
            // A skipped element gets no slot, so the null just added stays.
            if (!value(child, child == keep::skip ? nullptr : slot, depth + 1)) {
                return false;
            }
            space();
            if (at == end) {
                return false;
            }
            if (*at == ']') {
                ++at;
                return true;
            }
            if (*at++ != ',') {
                return false;
            }
        }
    }
};

} // namespace

bool read_source_members(std::string_view text, json& doc, int depth_limit) {
    reader r{text.data(), text.data() + text.size(), depth_limit, {}};
    r.space();
    // A false return can leave doc partly filled, so its contents count only on true.
    doc = json();
    // The outermost value need not be an object: "[1]" succeeds and gives [null], as a document's
    // kind chooses no elements.
    if (!r.value(keep::document, &doc, 0)) {
        return false;
    }
    r.space();
    // Anything but white space after the value, as in "{} x", makes the read fail.
    return r.at == r.end;
}

} // namespace organdump::edit
