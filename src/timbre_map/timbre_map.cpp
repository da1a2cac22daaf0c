#include "timbre_map/timbre_map.hpp"

#include "timbre_map/alternative.hpp"
#include "timbre_map/map_number.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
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
    int number = 0; // the map's line (1-based) of text, comments counted
};

// Gives the messages added since `from` the line that drew them.
void mark_line(map_messages& messages, std::size_t from, int line) {
    for (std::size_t i = from; i < messages.size(); ++i) {
        messages[i].line = line;
    }
}

enum class line_status { read, end, failed };

// Reads the next line that is not a comment (a "#" in its first character),
// line end included. The end of the file is told from a failure: a line
// that cannot be held throws std::bad_alloc, and a read error gives failed.
line_status next_line(std::FILE* map, line_buffer& line) {
    for (;;) {
        errno = 0;
        if (::getdelim(&line.text, &line.capacity, '\n', map) == -1) {
            break;
        }
        ++line.number;
        if (line.text[0] != '#') {
            return line_status::read;
        }
    }
    if (std::ferror(map) != 0) {
        return line_status::failed;
    }
    if (std::feof(map) == 0 && errno == ENOMEM) {
        throw std::bad_alloc();
    }
    return line_status::end;
}

// The " 0x" of a format: any white space, then a literal 0x.
bool skip_hex_mark(const char*& p) {
    while (is_map_space(*p)) {
        ++p;
    }
    if (p[0] != '0' || p[1] != 'x') {
        return false;
    }
    p += 2;
    return true;
}

// Adds the notice of a name that its field holds only the first capacity
// characters of.
void note_cut(map_messages& messages, const char* what, const char* kept, std::size_t capacity,
              std::size_t length) {
    add_map_message(messages, false, "%s \"%s\" cut to its %zu characters (the map has %zu)\n",
                    what, kept, capacity, length);
    messages.back().notice = true;
}

// The length of the double-quoted token at or after p, as extract_quoted
// finds it, and the position after it; nullptr when there is none.
const char* quoted_length(const char* p, std::size_t& length) {
    const char* open = p != nullptr ? std::strchr(p, '"') : nullptr;
    const char* close = open != nullptr ? std::strchr(open + 1, '"') : nullptr;
    if (close == nullptr) {
        return nullptr;
    }
    length = static_cast<std::size_t>(close - open - 1);
    return close + 1;
}

// A name of a STOP line or a timbre filename line, its first and second
// quoted tokens, as its field holds it.
struct quoted_name {
    const char* what;
    const char* kept;
    std::size_t capacity;
};

// Adds a notice for each of the line's first two quoted names that is
// longer than its field.
void note_cut_names(const char* line, const quoted_name& first, const quoted_name& second,
                    map_messages& messages) {
    const char* p = line;
    for (const quoted_name* name : {&first, &second}) {
        std::size_t length = 0;
        p = quoted_length(p, length);
        if (p == nullptr) {
            return;
        }
        if (length > name->capacity) {
            note_cut(messages, name->what, name->kept, name->capacity, length);
        }
    }
}

void scan_section_info(const char* line, int s, timbre_map_reader& reader) {
    char* name = reader.section_name_text[s];
    std::memset(name, 0, section_name_capacity + 1);
    // The keyword, then the name; the count is scanned from where the name's
    // 16 characters end.
    int after_name = -1;
    std::sscanf(line, "%*s %16s%n", name, &after_name);
    if (after_name >= 0) {
        const char* p = line + after_name;
        // A longer word goes on there: the field keeps its first 16 characters.
        std::size_t rest = 0;
        while (p[rest] != '\0' && std::isspace(static_cast<unsigned char>(p[rest])) == 0) {
            ++rest;
        }
        if (rest > 0) {
            note_cut(reader.messages, "section name", name, section_name_capacity,
                     section_name_capacity + rest);
        }
        scan_map_number(p, 10, reader.stop_count[static_cast<std::size_t>(s)]);
    }
    if (name[0] == '\0') {
        // A line without a second word names nothing: the section keeps its
        // keyboard name.
        std::strcpy(name, keyboard_names[static_cast<std::size_t>(s)]);
    }
}

// Where an expected line is missing: true at the end of the map, where the
// caller records the line's own message; a read error records the map's
// message instead and gives false.
bool at_map_end(line_status got, const char* map_path, timbre_map_reader& reader) {
    if (got == line_status::failed) {
        add_map_message(reader.messages, true, "Failed reading timbre map %s.\n", map_path);
        return false;
    }
    return true;
}

// The sections, their STOP lines and their timbre filename lines. Records
// the message of a failure and returns false; the caller releases everything.
bool read_sections(std::FILE* map, const char* map_path, const char* timbres_dir, int sections,
                   bool to_the_end, section_name_table& section_names, stop_table& table,
                   timbre_map_reader& reader, line_buffer& line) {
    if (const line_status got = next_line(map, line); got != line_status::read) {
        if (at_map_end(got, map_path, reader)) {
            add_map_message(reader.messages, true, "Error reading TIMBRE_MAP_VERSION line\n");
        }
        return false;
    }
    for (int s = 0; s < sections; ++s) {
        const auto si = static_cast<std::size_t>(s);
        if (const line_status got = next_line(map, line); got != line_status::read) {
            if (got == line_status::end && to_the_end && s > 0) {
                return true; // the map holds no more sections
            }
            if (at_map_end(got, map_path, reader)) {
                add_map_message(reader.messages, true, "Error reading SECTION_INFO line\n");
            }
            return false;
        }
        reader.sections_read = s + 1;
        const std::size_t section_messages = reader.messages.size();
        scan_section_info(line.text, s, reader);
        mark_line(reader.messages, section_messages, line.number);
        section_names[si] = reader.section_name_text[s];
        reader.borrowed_seen = false;
        if (reader.stop_count[si] > static_cast<std::uint32_t>(stop_table_stops)) {
            add_map_message(reader.messages, true,
                            "Too many stops in SECTION_INFO line (%u, at most %d)\n",
                            reader.stop_count[si], stop_table_stops);
            reader.messages.back().line = line.number;
            return false;
        }
        for (std::uint32_t i = 0; i < reader.stop_count[si]; ++i) {
            stop_entry& e = table[si][i];
            if (const line_status got = next_line(map, line); got != line_status::read) {
                if (at_map_end(got, map_path, reader)) {
                    add_map_message(reader.messages, true, "Error reading STOP line\n");
                }
                return false;
            }
            scan_stop_line(line.text, e);
            const std::size_t stop_messages = reader.messages.size();
            note_cut_names(line.text, {"short name", e.short_name, short_name_capacity},
                           {"long name", e.long_name, long_name_capacity}, reader.messages);
            if (e.editor_idx == 0) {
                add_map_message(reader.messages, false,
                                "---------------- Illegal stop editor_idx in stop %d.%d!\n", s,
                                static_cast<int>(i));
            }
            if (e.alt_count == 0) {
                mark_line(reader.messages, stop_messages, line.number);
                reader.borrowed_seen = true;
                continue;
            }
            if (reader.borrowed_seen) {
                add_map_message(
                    reader.messages, false,
                    "---------------- Illegal non-borrowed stop following borrowed stop!\n");
            }
            mark_line(reader.messages, stop_messages, line.number);
            // Value-initialised: every record starts with all bytes zero.
            e.alternatives = std::make_unique<alternative_voice[]>(e.alt_count);
            for (std::size_t j = 0; j < e.alt_count; ++j) {
                if (const line_status got = next_line(map, line); got != line_status::read) {
                    if (at_map_end(got, map_path, reader)) {
                        add_map_message(reader.messages, true, "Timbre filename read failed!\n");
                    }
                    return false;
                }
                const std::size_t alt_messages = reader.messages.size();
                alternative_voice& alt = e.alternatives[j];
                const bool looked_up =
                    read_alternative(line.text, timbres_dir, alt, e, reader.messages);
                // A cut name comes before what it led to (a timbre file of
                // the cut name that cannot be read).
                const std::size_t cut_from = reader.messages.size();
                note_cut_names(line.text, {"short name", alt.short_name, short_name_capacity},
                               {"file name", alt.file_name, file_name_capacity}, reader.messages);
                std::rotate(reader.messages.begin() + static_cast<std::ptrdiff_t>(alt_messages),
                            reader.messages.begin() + static_cast<std::ptrdiff_t>(cut_from),
                            reader.messages.end());
                mark_line(reader.messages, alt_messages, line.number);
                if (!looked_up) {
                    return false; // the run itself is out of resources
                }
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
    // The values as " %c %hhu 0x%hhX 0x%hhX %hhu %hhu 0x%X %hhu" would take
    // them, the numbers by the map's own rule: the first one that does not
    // scan ends the line, and the values from there on keep their zero.
    const char* p = after_long;
    while (is_map_space(*p)) {
        ++p;
    }
    if (*p == '\0') {
        return;
    }
    e.tag_char = *p++;
    std::uint32_t v = 0;
    if (!scan_map_number(p, 10, v)) {
        return;
    }
    e.editor_idx = static_cast<std::uint8_t>(v);
    if (!skip_hex_mark(p) || !scan_map_number(p, 16, v)) {
        return;
    }
    e.hex_a = static_cast<std::uint8_t>(v);
    if (!skip_hex_mark(p) || !scan_map_number(p, 16, v)) {
        return;
    }
    e.hex_b = static_cast<std::uint8_t>(v);
    if (!scan_map_number(p, 10, v)) {
        return;
    }
    e.num_a = static_cast<std::uint8_t>(v);
    if (!scan_map_number(p, 10, v)) {
        return;
    }
    e.num_b = static_cast<std::uint8_t>(v);
    if (!skip_hex_mark(p) || !scan_map_number(p, 16, e.hex_word)) {
        return;
    }
    if (scan_map_number(p, 10, v)) {
        e.alt_count = static_cast<std::uint8_t>(v);
    }
}

namespace {

bool read_map(std::FILE* map, const char* map_path, const char* timbres_dir, int keyb_number,
              bool to_the_end, section_name_table& section_names, stop_table& table,
              timbre_map_reader& reader) {
    reader = timbre_map_reader{};
    reader.next_orch_slot = first_orch_slot;
    const int sections = keyb_number < 0                     ? 0
                         : keyb_number > stop_table_sections ? stop_table_sections
                                                             : keyb_number;
    line_buffer line;
    bool ok = false;
    try {
        ok = read_sections(map, map_path, timbres_dir, sections, to_the_end, section_names, table,
                           reader, line);
    } catch (const std::bad_alloc&) {
        reader.out_of_memory = true;
        ok = false;
    }
    std::free(line.text);
    if (!ok) {
        std::fclose(map);
        free_stop_table(table, keyb_number);
    }
    return ok;
}

} // namespace

bool read_timbre_map(std::FILE* map, const char* map_path, const char* timbres_dir, int keyb_number,
                     section_name_table& section_names, stop_table& table,
                     timbre_map_reader& reader) {
    return read_map(map, map_path, timbres_dir, keyb_number, false, section_names, table, reader);
}

bool read_whole_timbre_map(std::FILE* map, const char* map_path, const char* timbres_dir,
                           section_name_table& section_names, stop_table& table,
                           timbre_map_reader& reader) {
    return read_map(map, map_path, timbres_dir, stop_table_sections, true, section_names, table,
                    reader);
}

} // namespace organdump
