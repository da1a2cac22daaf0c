#include "output/labels.hpp"

#include "model/settings.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace organdump {
namespace {

// Labels are printed for nearly every value of the report, so they are made
// without a formatted print: a bounded copy, or the out-of-table form.
shown_text copy_text(const char* text) {
    shown_text shown{};
    const std::size_t length = std::strlen(text);
    std::memcpy(shown.text, text, std::min(length, sizeof shown.text - 1));
    return shown;
}

// A value outside its table: "[?", the stored value in decimal, "]". The
// brackets keep it apart from what the line prints around it: the octave
// that follows a note name ("[?-1]-2", not "?-1-2"), the quotes of the wind
// model line, a dash or a parenthesised number. No format of the report
// uses square brackets otherwise.
shown_text unknown_value(int v) {
    shown_text shown{};
    shown.text[0] = '[';
    shown.text[1] = '?';
    // At most 11 characters of an int, and the "]", fit with room to spare.
    const auto end = std::to_chars(shown.text + 2, shown.text + sizeof shown.text - 2, v).ptr;
    *end = ']';
    return shown;
}

} // namespace

shown_text label(const label_table& table, int v) {
    const char* text = find_label(table, v);
    if (text == nullptr) {
        return unknown_value(v);
    }
    return copy_text(text);
}

shown_text section_label(const section_name_table& names, int keyboard) {
    if (keyboard < 0 || keyboard >= static_cast<int>(names.size()) ||
        names[static_cast<std::size_t>(keyboard)] == nullptr) {
        return unknown_value(keyboard);
    }
    return copy_text(names[static_cast<std::size_t>(keyboard)]);
}

const char* on_off_text(int v) {
    return choice_text(props::on_off, v);
}

note_parts note_text(int n) {
    const note_value note = note_of(n);
    return {label(note_names, note.pitch_class), note.octave};
}

} // namespace organdump
