/*
 * Resets and releases the stop table, and formats map messages in two passes, one to measure and
 * one to write.
 */
#include "timbre_map/stop_table.hpp"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace organdump {

void clear_stop_table(stop_table& table) {
    for (auto& section : table) {
        for (auto& entry : section) {
            entry = stop_entry{};
        }
    }
}

void free_stop_table(stop_table& table, int sections) {
    // read_map passes its keyboard number unclamped: 9 ends after section 7, -1 releases nothing.
    for (int s = 0; s < sections && s < stop_table_sections; ++s) {
        for (auto& entry : table[static_cast<std::size_t>(s)]) {
            entry.alternatives.reset();
        }
    }
}

void add_map_message(map_messages& messages, bool error, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        // The extra byte is for the terminating zero, which lands on the string's own.
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    messages.push_back(map_message{error, std::move(text)});
}

} // namespace organdump
