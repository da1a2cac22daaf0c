// Picking parts out of report text: a stretch between two exact boundaries,
// and whole-line lookups.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace organdump::testkit {

// The text from the first `first` up to and including the first `last`
// after it, or a marker naming the missing boundary.
inline std::string between(const std::string& text, std::string_view first, std::string_view last) {
    const std::size_t begin = text.find(first);
    if (begin == std::string::npos) {
        return "<missing start: " + std::string(first) + ">";
    }
    const std::size_t end = text.find(last, begin + first.size());
    if (end == std::string::npos) {
        return "<missing end: " + std::string(last) + ">";
    }
    return text.substr(begin, end + last.size() - begin);
}

// The whole first line that begins with `prefix` (without its newline), or
// a marker when there is none.
inline std::string line_starting(const std::string& text, std::string_view prefix) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + at, end - at);
        if (line.substr(0, prefix.size()) == prefix) {
            return std::string(line);
        }
        at = end + 1;
    }
    return "<no line starting: " + std::string(prefix) + ">";
}

// True when `line` is one whole line of the text.
inline bool has_line(const std::string& text, std::string_view line) {
    const std::string wanted = "\n" + std::string(line) + "\n";
    return ("\n" + text).find(wanted) != std::string::npos;
}

// The first line of every stops section; the stops come last in the report.
inline constexpr std::string_view stops_heading = "\n----- DUMPING ";

// The stops section: the end of the report from its first heading on.
inline std::string stops_section(const std::string& out) {
    const auto start = out.find(stops_heading);
    return start == std::string::npos ? std::string() : out.substr(start);
}

// Everything the report prints before its stops section.
inline std::string before_stops(const std::string& out) {
    return out.substr(0, out.find(stops_heading));
}

} // namespace organdump::testkit
