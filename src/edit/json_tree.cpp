/*
 * Turns JSON text into a tree of json_value and back, and compares, searches and builds such
 * trees. Reading and writing are both recursive, one call per nested value, and the reader takes
 * its tokens from a json_cursor that holds the position and the failed state. What ties the
 * functions together is the shape of an object: names is sorted without duplicates, and
 * elements[i] is the value of names[i]. The reader and object_value set up that order; the lookup,
 * the writer and the comparison rely on it.
 */
#include "edit/json_tree.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace organdump::edit {

// Resets out first, so nothing of an earlier value stays in it. On false, out may hold the part
// read so far.
bool read_value(json_cursor& c, json_value& out) {
    out = json_value{};
    out.kind = c.next();
    switch (out.kind) {
    case json_token::object: {
        if (!c.open()) {
            return false;
        }
        bool first = true;
        std::string_view name;
        while (c.member(first, name)) {
            json_value v;
            // Copied before the nested read moves the cursor on.
            const std::string key(name);
            if (!read_value(c, v)) {
                return false;
            }
            // One search gives both the place of an equal name and the place to insert a new one.
            // With names a and c, the key b gives index 1, and both vectors get their new entry
            // there, which keeps them parallel.
            const auto at = std::lower_bound(out.names.begin(), out.names.end(), key);
            const auto i = static_cast<std::size_t>(at - out.names.begin());
            if (at != out.names.end() && *at == key) {
                out.elements[i] = std::move(v); // given again: the last counts
            } else {
                out.names.insert(at, key);
                out.elements.insert(out.elements.begin() + static_cast<std::ptrdiff_t>(i),
                                    std::move(v));
            }
        }
        // The loop ends at the closing brace and on an error alike; the cursor's flag tells the
        // two apart.
        return !c.failed;
    }
    case json_token::array: {
        if (!c.open()) {
            return false;
        }
        bool first = true;
        while (c.element(first)) {
            // The element is added first and read in place; the nested read grows only the
            // element's own vectors, so the reference to it stays good.
            out.elements.emplace_back();
            if (!read_value(c, out.elements.back())) {
                return false;
            }
        }
        return !c.failed;
    }
    case json_token::string: {
        std::string_view s;
        if (!c.string(s)) {
            return false;
        }
        out.text = s;
        return true;
    }
    case json_token::number:
        return c.number(out.number);
    case json_token::boolean:
        return c.boolean(out.truth);
    case json_token::null:
        return c.null();
    case json_token::wrong:
        break;
    }
    return c.wrong();
}

// The end of the text is checked only after a value was read; a false result can leave out partly
// or even wholly filled.
bool parse_value(std::string_view text, json_value& out, int depth_limit) {
    json_cursor c = start_cursor(text, depth_limit);
    return read_value(c, out) && c.finish();
}

// A binary search, so it needs the sorted names. The pointer leads into v.elements and lasts only
// as long as v lives and that vector is unchanged.
const json_value* find_member(const json_value& v, std::string_view name) {
    if (v.kind != json_token::object) {
        return nullptr;
    }
    const auto at = std::lower_bound(v.names.begin(), v.names.end(), name);
    return at != v.names.end() && *at == name
               ? &v.elements[static_cast<std::size_t>(at - v.names.begin())]
               : nullptr;
}

namespace {

void append_string(std::string& out, std::string_view s) {
    out.push_back('"');
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Without the cast, bytes from 0x80 up would be negative where char is signed and be
            // taken for control bytes; as it is, they are copied unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                char u[8];
                std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(c));
                out += u;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

// A floating-point number: its shortest digits, fixed between 1e-4 and
// 1e15, else with an exponent of at least two digits.
void append_real(std::string& out, double x) {
    // signbit rather than x < 0, so that negative zero keeps its sign and comes out as "-0.0".
    if (std::signbit(x)) {
        out.push_back('-');
        x = -x;
    }
    if (x == 0) {
        out += "0.0";
        return;
    }
    // The fewest significant digits that read back to x.
    char buf[40];
    // Precision counts the digits after the point, so this tries 1 to 17 significant digits; 17
    // are enough for any double to read back exactly.
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, x);
        if (std::strtod(buf, nullptr) == x) {
            break;
        }
    }
    const std::string_view sci(buf);
    const std::size_t e = sci.find('e');
    std::string digits(sci.substr(0, e));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(sci.data() + e + 1);
    const int k = static_cast<int>(digits.size());
    // For 1234.5 the text is 1.2345e+03: digits 12345, k = 5, n = 4.
    const int n = exponent + 1; // the digits' value is 0.d1d2... * 10^n
    // A whole number: 1200 has digits 12 and n = 4, so two zeros are added, giving "1200.0".
    if (k <= n && n <= 15) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 15) {
        // The point falls inside the digits: 12345 with n = 4 gives "1234.5".
        out.append(digits, 0, static_cast<std::size_t>(n));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(n));
    } else if (-4 < n && n <= 0) {
        // 0.001 has n = -2, so two zeros go before its digit. The smallest n here is -3, which is
        // 0.0001.
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        char ex[16];
        // n - 1 is the exponent again, its sign written apart so that %02d pads only the digits:
        // -5 gives "e-05".
        std::snprintf(ex, sizeof ex, "e%c%02d", n - 1 < 0 ? '-' : '+', std::abs(n - 1));
        out += ex;
    }
}

void append_json(std::string& out, const json_value& v) {
    switch (v.kind) {
    case json_token::object:
        out.push_back('{');
        for (std::size_t i = 0; i < v.names.size(); ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            append_string(out, v.names[i]);
            out.push_back(':');
            append_json(out, v.elements[i]);
        }
        out.push_back('}');
        return;
    case json_token::array:
        out.push_back('[');
        for (std::size_t i = 0; i < v.elements.size(); ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            append_json(out, v.elements[i]);
        }
        out.push_back(']');
        return;
    case json_token::string:
        append_string(out, v.text);
        return;
    case json_token::number:
        // Integers are written from their 64 bits, never through a double, so large ones lose no
        // digits; those not negative use the full unsigned range.
        if (!v.number.integer) {
            append_real(out, v.number.real);
        } else if (v.number.negative) {
            out += std::to_string(v.number.as_int64());
        } else {
            out += std::to_string(v.number.bits);
        }
        return;
    case json_token::boolean:
        out += v.truth ? "true" : "false";
        return;
    case json_token::null:
    case json_token::wrong:
        break;
    }
    out += "null";
}

// The conversion rounds integers beyond 2^53 that a double cannot hold, so 9007199254740993
// compares equal to 9007199254740992.0.
double real_of(const json_number& n) {
    return !n.integer   ? n.real
           : n.negative ? static_cast<double>(n.as_int64())
                        : static_cast<double>(n.bits);
}

} // namespace

std::string json_text(const json_value& v) {
    std::string out;
    append_json(out, v);
    return out;
}

bool same_value(const json_value& a, const json_value& b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
    case json_token::object:
        if (a.names != b.names) {
            return false;
        }
        // With equal sorted names, the values pair up by index and compare like an array's
        // elements.
        [[fallthrough]];
    case json_token::array:
        // The sizes come first because this form of std::equal reads as many elements of b as a
        // has.
        return a.elements.size() == b.elements.size() &&
               std::equal(a.elements.begin(), a.elements.end(), b.elements.begin(), same_value);
    case json_token::string:
        return a.text == b.text;
    case json_token::number:
        // Two integers by their 64 bits (a signed and an unsigned one
        // alike); else as floating-point numbers.
        return a.number.integer && b.number.integer ? a.number.bits == b.number.bits
                                                    : real_of(a.number) == real_of(b.number);
    case json_token::boolean:
        return a.truth == b.truth;
    case json_token::null:
    case json_token::wrong:
        break;
    }
    return true;
}

json_value integer_value(std::int64_t v) {
    json_value out;
    out.kind = json_token::number;
    out.number.integer = true;
    // The sign is kept beside the bits, since -1 and the largest unsigned value have the same 64
    // bits.
    out.number.negative = v < 0;
    out.number.bits = static_cast<std::uint64_t>(v);
    return out;
}

json_value string_value(std::string_view s) {
    json_value out;
    out.kind = json_token::string;
    out.text = s;
    return out;
}

json_value null_value() {
    return json_value{};
}

json_value object_value(std::vector<std::string> names, std::vector<json_value> values) {
    // Indices are sorted instead of the names, so that each value can follow its name: names b, a
    // give the order 1, 0. values needs at least as many entries as names, and a repeated name
    // would not be merged here.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    json_value out;
    out.kind = json_token::object;
    for (const std::size_t i : order) {
        // Moved only now, as the sort's comparison still reads the names.
        out.names.push_back(std::move(names[i]));
        out.elements.push_back(std::move(values[i]));
    }
    return out;
}

json_value array_value(std::vector<json_value> elements) {
    json_value out;
    out.kind = json_token::array;
    out.elements = std::move(elements);
    return out;
}

} // namespace organdump::edit
