/*
 * Builds a small demo organ on disk: a folder of synthetic timbre files and a text map that names
 * them. The map text grows from the inside out: stop_lines prints one stop with its alternatives,
 * section puts a counted header before its stops, and demo_map joins the sections. Only spelling
 * ties the map to the files: a name with id 0 in demo_map pairs with the table entry of that name
 * in write_demo_timbres, so a rename has to be made in both.
 */
#include "demo_timbres.hpp"

#include "output_files.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace demo {
namespace {

using organdump::tools::write_file;

// Class bytes (byte 2 of a timbre id) of the orchestra voices.
constexpr unsigned single_orch = 1u << 16;
// The class sits above the low 16 bits, so OR-ing in a small number leaves it intact: split_orch |
// 61 is 0x2003D, printed in the map as 131133.
constexpr unsigned split_orch = 2u << 16;
constexpr unsigned layer_orch = 3u << 16;

// A timbre file: a 256-byte header with its type, param_20 and param_28,
// then some sample bytes.
std::string timbre_file(std::uint8_t type, std::uint32_t param_20, std::uint8_t param_28) {
    std::string bytes(512, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // As 7 is odd, the pattern runs through all 256 byte values before it repeats. The header
        // fields are patched in afterwards, since this loop would overwrite them.
        bytes[i] = static_cast<char>((i * 7) & 0xFF);
    }
    bytes[4] = static_cast<char>(type);
    for (std::size_t i = 0; i < 4; ++i) {
        // Lowest byte first, whatever the host's byte order: 0x0118 becomes 18 01 00 00 at offsets
        // 20 to 23.
        bytes[20 + i] = static_cast<char>((param_20 >> (8 * i)) & 0xFF);
    }
    // This is the last patched byte, so a file cut to 200 bytes still carries all three fields.
    bytes[28] = static_cast<char>(param_28);
    return bytes;
}

struct timbre {
    const char* name;
    unsigned timbre_id; // a class byte of 0 makes it a timbre file
};

struct stop {
    const char* short_name;
    const char* long_name;
    int editor_idx;
    // Entries left out of an initializer have a null name, which ends the list; a full set of four
    // needs no end mark.
    std::array<timbre, 4> alternatives; // up to the first empty name
};

std::string stop_lines(const stop& s, char tag) {
    int count = 0;
    // The bound is tested first, so a full array is never read past its end. The count is needed
    // up front because it closes the STOP line.
    while (count < 4 && s.alternatives[static_cast<std::size_t>(count)].name != nullptr) {
        ++count;
    }
    char line[256];
    // Three fields derive from editor_idx: for 5 they are 5, 0x15 and 0x00010005.
    std::snprintf(line, sizeof line, "STOP \"%s\" \"%s\" %c %d 0x%02X 0x%02X %d %d 0x%08X %d\n",
                  s.short_name, s.long_name, tag, s.editor_idx, 0x10 + s.editor_idx, 0x7F, 1, 0,
                  0x00010000u + static_cast<unsigned>(s.editor_idx), count);
    // Copied out here because the loop reuses the buffer.
    std::string text = line;
    for (int j = 0; j < count; ++j) {
        const timbre& t = s.alternatives[static_cast<std::size_t>(j)];
        // The first name field is cut to 12 characters, the second is whole. The second
        // alternative of Trumpet 8 gives v1.0.1 "Brass" "Brass" 131133.
        std::snprintf(line, sizeof line, "v1.0.%d \"%.12s\" \"%s\" %u\n", j, t.name, t.name,
                      t.timbre_id);
        text += line;
    }
    return text;
}

std::string section(const char* name, char tag, std::initializer_list<stop> stops) {
    std::string text =
        "SECTION_INFO " + std::string(name) + " " + std::to_string(stops.size()) + "\n";
    for (const stop& s : stops) {
        text += stop_lines(s, tag);
    }
    return text;
}

// The editor_idx values run on from 1 to 21 across the sections. They tell stops apart where short
// names recur, as with Flute 4 in Swell and Choir. A stop with {} gets a count of 0 and no
// alternative lines.
std::string demo_map() {
    std::string map = "# Timbre map of the St. Cecilia demo organ.\n"
                      "TIMBRE_MAP_VERSION 1.2\n";
    map += "# Pedal: borrowed stops come last.\n";
    map +=
        section("Pedal", 'P',
                {{"Subbass 16", "Subbass 16'", 1, {{{"Subbass16", 0}, {"Subbass16s", 0}}}},
                 {"Octave 8", "Octavbass 8'", 2, {{{"Octave8", 0}}}},
                 {"Posaune 16", "Posaune 16'", 3, {{{"Posaune16", 0}, {"Posaune16v", 0}}}},
                 {"Contrabass", "Orchestral contrabass", 4, {{{"Contrabass", single_orch | 33}}}},
                 {"Bourdon 16", "Bourdon 16' (from Great)", 5, {}}});
    map += "# Great\n";
    map +=
        section("Great", 'G',
                {{"Principal 8",
                  "Principal 8'",
                  6,
                  {{{"Principal8", 0}, {"Principal8b", 0}, {"Principal8c", 0}}}},
                 {"Rohrflote 8", "Rohrfloete 8'", 7, {{{"Rohrflote8", 0}, {"Flute8", 0}}}},
                 {"Octave 4", "Octave 4'", 8, {{{"Octave4", 0}}}},
                 {"Mixture IV", "Mixture IV 1 1/3'", 9, {{{"Mixture4", 0}, {"Mixture3", 0}}}},
                 {"Trumpet 8", "Trumpet 8'", 10, {{{"Trumpet8", 0}, {"Brass", split_orch | 61}}}},
                 {"Bourdon 16", "Bourdon 16'", 11, {}}});
    map += "# Swell\n";
    map += section(
        "Swell", 'S',
        {{"Gedackt 8", "Lieblich Gedackt 8'", 12, {{{"Gedackt8", 0}}}},
         {"Gamba 8", "Viola da Gamba 8'", 13, {{{"Gamba8", 0}, {"Strings", layer_orch | 49}}}},
         {"Voix celeste", "Voix celeste 8'", 14, {{{"Celeste8", 0}}}},
         {"Oboe 8", "Hautbois 8'", 15, {{{"Oboe8", 0}, {"Oboe", single_orch | 69}}}},
         {"Flute 4", "Flute 4' (from Choir)", 16, {}}});
    map += "# Choir\n";
    map += section(
        "Choir", 'C',
        {{"Flute 4", "Koppelflote 4'", 17, {{{"Flute4", 0}}}},
         {"Nazard", "Nazard 2 2/3'", 18, {{{"Nazard", 0}}}},
         {"Clarinet 8", "Clarinet 8'", 19, {{{"Clarinet8", 0}, {"Clarinet", single_orch | 72}}}},
         {"Gedackt 8", "Gedackt 8' (from Swell)", 20, {}},
         {"Gamba 8", "Gamba 8' (from Swell)", 21, {}}});
    return map;
}

} // namespace

bool write_demo_timbres(const std::string& outdir) {
    const std::string dir = outdir + "/" + timbres_dir_name;
    organdump::tools::make_dir(dir);
    struct file {
        const char* name;
        std::uint8_t type;
        std::uint32_t param_20;
        std::uint8_t param_28;
    };
    // Flute8 and Principal8c are left out: a missing timbre file is no error.
    const file files[] = {
        {"Subbass16", 1, 0x0118, 2}, {"Subbass16s", 2, 0x0120, 3}, {"Octave8", 1, 0x20, 4},
        {"Posaune16", 3, 0x40, 8},   {"Principal8", 1, 0x30, 5},   {"Principal8b", 2, 0x31, 6},
        {"Rohrflote8", 1, 0x22, 1},  {"Octave4", 1, 0x24, 4},      {"Mixture4", 4, 0x50, 9},
        {"Mixture3", 4, 0x51, 9},    {"Trumpet8", 3, 0x44, 7},     {"Gedackt8", 1, 0x21, 0},
        {"Gamba8", 2, 0x26, 3},      {"Celeste8", 2, 0x27, 3},     {"Oboe8", 3, 0x45, 7},
        {"Flute4", 1, 0x23, 2},      {"Nazard", 1, 0x28, 5},       {"Clarinet8", 3, 0x46, 6},
    };
    for (const file& f : files) {
        // The first failure ends the run, and files already written stay in place.
        if (!write_file(dir + "/" + f.name + ".bin", timbre_file(f.type, f.param_20, f.param_28))) {
            return false;
        }
    }
    // Shorter than a header: the map reading warns about it.
    if (!write_file(dir + "/Posaune16v.bin", timbre_file(3, 0x41, 8).substr(0, 200))) {
        return false;
    }
    // Written last, so the map is not written when a timbre file fails.
    return write_file(outdir + "/" + timbre_map_name, demo_map());
}

} // namespace demo
