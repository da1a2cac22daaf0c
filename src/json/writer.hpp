// A streaming JSON writer into one string: objects, arrays, keys, numbers,
// booleans, null and strings, compact or indented by two spaces. The
// document is written in one pass, without a tree in memory; the export
// writes a model's half a megabyte this way at a small multiple of the text
// report's cost.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace organdump::json {

class writer {
public:
    explicit writer(bool pretty) : pretty_(pretty) { out_.reserve(1 << 20); }

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // The key of the next member of the current object: a field name or
    // another identifier of the document, which needs no escaping.
    void key(std::string_view name) {
        separate();
        out_ += '"';
        out_.append(name.data(), name.size());
        out_ += pretty_ ? "\": " : "\":";
        after_key_ = true;
    }

    void number(std::int64_t v) {
        separate();
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        out_.append(digits, static_cast<std::size_t>(end - digits));
    }
    void boolean(bool v) {
        separate();
        out_ += v ? "true" : "false";
    }
    void null() {
        separate();
        out_ += "null";
    }
    void string(std::string_view text) {
        separate();
        put_string(text);
    }

    // An array of byte values, the form of raw bytes throughout.
    void bytes(const std::uint8_t* data, std::size_t n) {
        begin_array();
        if (pretty_) {
            for (std::size_t i = 0; i < n; ++i) {
                number(data[i]);
            }
        } else if (n != 0) {
            // Compact: at most three digits and a comma a byte, written in
            // place.
            const std::size_t start = out_.size();
            out_.resize(start + 4 * n);
            char* p = out_.data() + start;
            for (std::size_t i = 0; i < n; ++i) {
                const unsigned b = data[i];
                if (b >= 100) {
                    *p++ = static_cast<char>('0' + b / 100);
                    *p++ = static_cast<char>('0' + b / 10 % 10);
                } else if (b >= 10) {
                    *p++ = static_cast<char>('0' + b / 10);
                }
                *p++ = static_cast<char>('0' + b % 10);
                *p++ = ',';
            }
            out_.resize(static_cast<std::size_t>(p - out_.data()) - 1);
            has_member_[depth_] = true;
        }
        end_array();
    }

    // The document, with a final line end.
    std::string take() {
        out_ += '\n';
        return std::move(out_);
    }

private:
    static constexpr std::size_t max_depth = 16;

    void separate() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (depth_ == 0) {
            return;
        }
        if (has_member_[depth_]) {
            out_ += ',';
        }
        has_member_[depth_] = true;
        newline();
    }
    void newline() {
        if (pretty_) {
            out_ += '\n';
            out_.append(2 * depth_, ' ');
        }
    }
    void open(char c) {
        separate();
        out_ += c;
        if (depth_ + 1 < max_depth) {
            ++depth_;
        }
        has_member_[depth_] = false;
    }
    void close(char c) {
        const bool had_members = has_member_[depth_];
        if (depth_ > 0) {
            --depth_;
        }
        if (had_members) {
            newline();
        }
        out_ += c;
    }
    // Quotes a string; the quote, the backslash and every control byte are
    // escaped. The export passes only printable ASCII, so the document is
    // valid UTF-8 whatever the model holds.
    void put_string(std::string_view text) {
        out_ += '"';
        std::size_t plain = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c != '"' && c != '\\' && c >= 0x20 && c < 0x7F) {
                continue;
            }
            out_.append(text.data() + plain, i - plain);
            plain = i + 1;
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += static_cast<char>(c);
            } else {
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                out_.append(escaped, 6);
            }
        }
        out_.append(text.data() + plain, text.size() - plain);
        out_ += '"';
    }

    std::string out_;
    bool pretty_;
    bool after_key_ = false;
    std::size_t depth_ = 0;
    std::array<bool, max_depth> has_member_{};
};

} // namespace organdump::json
