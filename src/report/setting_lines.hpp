// The lines of the report that show one setting each: a heading and the
// value of a catalogue entry, which shows as its label (or the out-of-table
// form, "[?12]"), as the meaning the settings layer gives it ("ON", "TRI",
// "250 msec"), or as its number.
#pragma once

#include "model/catalogue.hpp"
#include "model/settings.hpp"
#include "output/labels.hpp"
#include "output/print.hpp"

#include <initializer_list>

namespace organdump {

// A heading holds its colon when the line has one, and the leading line end
// of a line that starts a group.
struct setting_line {
    const char* heading;
    const catalogue_entry& entry;
};

// "HEADING VALUE\n" for element i of the entry, after `before`.
inline void print_setting(const model_image& model, const section_name_table& names,
                          const char* before, const setting_line& line, std::size_t i = 0) {
    const catalogue_entry& e = line.entry;
    const std::int64_t v = element_value(model, e, i);
    if (e.labels != nullptr) {
        out::print<"%s%s %s\n">(before, line.heading, label(*e.labels, static_cast<int>(v)).text);
    } else if (const meaning_text meaning = meaning_of(e, v, names); !meaning.empty()) {
        out::print<"%s%s %s\n">(before, line.heading, meaning.c_str());
    } else {
        out::print<"%s%s %d\n">(before, line.heading, static_cast<int>(v));
    }
}

// The line of each setting, in order.
inline void print_settings(const model_image& model, const section_name_table& names,
                           std::initializer_list<setting_line> lines) {
    for (const setting_line& line : lines) {
        print_setting(model, names, "", line);
    }
}

// For each setting, the line of each of the first `count` sections: element
// k after the name of section k (the heading starts with a space).
inline void print_section_settings(const model_image& model, const section_name_table& names,
                                   int count, std::initializer_list<setting_line> lines) {
    for (const setting_line& line : lines) {
        for (int k = 0; k < count; ++k) {
            const auto at = static_cast<std::size_t>(k);
            print_setting(model, names, names[at], line, at);
        }
    }
}

} // namespace organdump
