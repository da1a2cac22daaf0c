#include "timbre_map/timbre_map.hpp"

#include "output/print.hpp"
#include "timbre_map/alternative.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sys/types.h>

namespace organdump {
namespace {

// The one line buffer of a reading; it grows as long lines need.
struct line_buffer {
    char* text = nullptr;
    std::size_t capacity = 0;
};

// Reads the next line that is not a comment (a "#" in its first character),
// line end included. False at the end of the file or on a read error.
bool next_line(std::FILE* map, line_buffer& line) {
    while (::getdelim(&line.text, &line.capacity, '\n', map) != -1) {
        if (line.text[0] != '#') {
            return true;
        }
    }
    return false;
}

void scan_section_info(const char* line, int s, timbre_map_reader& reader) {
    char* name = reader.section_name_text[s];
    std::memset(name, 0, section_name_capacity + 1);
    std::sscanf(line, "%*s %16s %u", name, &reader.stop_count[static_cast<std::size_t>(s)]);
    if (name[0] == '\0') {
        // A line without a second word names nothing: the section keeps its
        // keyboard name.
        std::strcpy(name, keyboard_names[static_cast<std::size_t>(s)]);
    }
}

// The sections, their STOP lines and their timbre filename lines. Prints the
// message of a failure and returns false; the caller releases everything.
bool read_sections(std::FILE* map, const char* timbres_dir, int sections,
                   section_name_table& section_names, stop_table& table, timbre_map_reader& reader,
                   line_buffer& line) {
    if (!next_line(map, line)) {
        out::print<"Error reading TIMBRE_MAP_VERSION line\n">();
        return false;
    }
    for (int s = 0; s < sections; ++s) {
        const auto si = static_cast<std::size_t>(s);
        if (!next_line(map, line)) {
            out::print<"Error reading SECTION_INFO line\n">();
            return false;
        }
        scan_section_info(line.text, s, reader);
        section_names[si] = reader.section_name_text[s];
        reader.borrowed_seen = false;
        if (reader.stop_count[si] > static_cast<std::uint32_t>(stop_table_stops)) {
            out::print<"Too many stops in SECTION_INFO line (%u, at most %d)\n">(
                reader.stop_count[si], stop_table_stops);
            return false;
        }
        for (std::uint32_t i = 0; i < reader.stop_count[si]; ++i) {
            stop_entry& e = table[si][i];
            if (!next_line(map, line)) {
                out::print<"Error reading STOP line\n">();
                return false;
            }
            scan_stop_line(line.text, e);
            if (e.editor_idx == 0) {
                out::print<"---------------- Illegal stop editor_idx in stop %d.%d!\n">(
                    s, static_cast<int>(i));
            }
            if (e.alt_count == 0) {
                reader.borrowed_seen = true;
                continue;
            }
            if (reader.borrowed_seen) {
                out::print<
                    "---------------- Illegal non-borrowed stop following borrowed stop!\n">();
            }
            // Value-initialised: every record starts with all bytes zero.
            e.alternatives = std::make_unique<alternative_voice[]>(e.alt_count);
            for (std::size_t j = 0; j < e.alt_count; ++j) {
                if (!next_line(map, line)) {
                    out::print<"Timbre filename read failed!\n">();
                    return false;
                }
                read_alternative(line.text, timbres_dir, e.alternatives[j], e);
            }
            assign_orch_slots(e, reader.next_orch_slot);
        }
    }
    return true;
}

} // namespace

const char* extract_quoted(const char* p, char* d, std::size_t n) {
    if (d == nullptr) {
        return nullptr;
    }
    std::memset(d, 0, n + 1);
    if (p == nullptr) {
        return nullptr;
    }
    const char* open = std::strchr(p, '"');
    if (open == nullptr) {
        return nullptr;
    }
    const char* close = std::strchr(open + 1, '"');
    if (close == nullptr) {
        return nullptr;
    }
    const auto length = static_cast<std::size_t>(close - open - 1);
    std::memcpy(d, open + 1, length < n ? length : n);
    return close + 1;
}

void scan_stop_line(const char* line, stop_entry& e) {
    const char* after_short = extract_quoted(line, e.short_name, short_name_capacity);
    const char* after_long = extract_quoted(after_short, e.long_name, long_name_capacity);
    if (after_long == nullptr) {
        // Fewer than two names: nothing to scan the values from, so they all
        // stay 0 and the stop reads as a borrowed stop without editor index.
        return;
    }
    std::sscanf(after_long, " %c %hhu 0x%hhX 0x%hhX %hhu %hhu 0x%X %hhu", &e.tag_char,
                &e.editor_idx, &e.hex_a, &e.hex_b, &e.num_a, &e.num_b, &e.hex_word, &e.alt_count);
}

bool read_timbre_map(std::FILE* map, const char* timbres_dir, int keyb_number,
                     section_name_table& section_names, stop_table& table,
                     timbre_map_reader& reader) {
    reader = timbre_map_reader{};
    reader.next_orch_slot = first_orch_slot;
    const int sections = keyb_number < 0                     ? 0
                         : keyb_number > stop_table_sections ? stop_table_sections
                                                             : keyb_number;
    line_buffer line;
    bool ok = false;
    try {
        ok = read_sections(map, timbres_dir, sections, section_names, table, reader, line);
    } catch (const std::bad_alloc&) {
        out::print<"Out of memory reading the timbre map\n">();
        ok = false;
    }
    std::free(line.text);
    if (!ok) {
        std::fclose(map);
        free_stop_table(table, keyb_number);
    }
    return ok;
}

} // namespace organdump
