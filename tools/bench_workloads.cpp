// Writes the benchmark workloads of scripts/bench from named model fields and
// timbre map lines, the way the tests and the demo organ build theirs.
//
//   bench_workloads OUTDIR   writes, under OUTDIR:
//     w1/organ.bin           every stop of the 8 sections a PM voice whose
//                            values print the widest voice lines
//     w1/organ_inverted.bin  the same model with every byte inverted, for
//                            organdump-diff: two models that differ in
//                            every byte
//     empty.bin              an all-zero model, for the map workloads
//     w3/alts_N/map.txt      8 sections x 32 stops, N alternatives each
//     w3/alts_N/timbres/     one 256-byte timbre file per alternative
//                            (N = 1, 16, 64, 255)
//     w4/stop_M.txt          one section whose single STOP line is M MiB
//     w4/comment_M.txt       the same map with a short STOP line, after a
//                            comment line of M MiB (M = 1, 16, 64)
#include "model/model.hpp"
#include "model/voice.hpp"
#include "output/labels.hpp"
#include "output_files.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

using namespace organdump;
namespace L = organdump::layout;
namespace V = organdump::layout::voice;
using organdump::tools::make_dir;
using organdump::tools::write_file;

// ---- W1: the widest voice lines ---------------------------------------------

// The signed byte whose label is the longest text: a table entry, or the
// "?N" text of a value outside the table. Optionally one value is skipped.
std::int8_t widest_label(const label_table& table, int skip_a = 1000, int skip_b = 1000) {
    int best = 0;
    std::size_t best_length = 0;
    for (int v = -128; v <= 127; ++v) {
        if (v == skip_a || v == skip_b) {
            continue;
        }
        const std::size_t length = label(table, v).text.size;
        if (length > best_length) {
            best = v;
            best_length = length;
        }
    }
    return static_cast<std::int8_t>(best);
}

// The stored range end (note number minus 30) that prints the widest note.
std::int8_t widest_stored_note() {
    int best = 0;
    int best_length = 0;
    for (int v = -128; v <= 127; ++v) {
        const note_parts n = note_text(v + 30);
        const int length = std::snprintf(nullptr, 0, "%s%d", n.name.text.data, n.octave);
        if (length > best_length) {
            best = v;
            best_length = length;
        }
    }
    return static_cast<std::int8_t>(best);
}

constexpr std::int8_t widest_number = -128;

void widest_pm_voice(model_image& m, int k, int s) {
    // Byte 2 of the signature word is voice_kind, which must stay 0 for a PM
    // voice; the most negative signature has it so.
    put_voice(m, k, s, V::signature, std::int32_t{INT32_MIN});
    put_voice(m, k, s, V::voice_kind, std::uint8_t{0});
    put_voice(m, k, s, V::id_num, widest_number);
    put_voice(m, k, s, V::swl_keyb, widest_number);
    put_voice(m, k, s, V::rev_type, widest_label(rev_type_names));
    put_voice(m, k, s, V::canc_type, widest_label(canc_type_names));
    put_voice(m, k, s, V::appel_type, widest_label(appel_type_names));
    put_voice(m, k, s, V::cp_pol, std::int32_t{INT32_MIN});
    const std::int8_t note = widest_stored_note();
    put_voice(m, k, s, V::note_range_from, note);
    put_voice(m, k, s, V::note_range_to, note);
    put_voice(m, k, s, V::swl_range_from, note);
    put_voice(m, k, s, V::swl_range_to, note);
    put_voice(m, k, s, V::trem_idx, widest_number);
    put_voice(m, k, s, V::trem_sens, widest_number);
    put_voice(m, k, s, V::ens_resc, widest_number);
    put_voice(m, k, s, V::ens_link, widest_number);
    put_voice(m, k, s, V::airp_type, widest_label(airp_type_names));
    put_voice<0>(m, k, s, V::volumes, widest_number);
    put_voice<1>(m, k, s, V::volumes, widest_number);
    put_voice<2>(m, k, s, V::volumes, widest_number);
    put_voice<0>(m, k, s, V::attacks, widest_number);
    put_voice<1>(m, k, s, V::attacks, widest_number);
    put_voice<2>(m, k, s, V::attacks, widest_number);
    put_voice<0>(m, k, s, V::characters, widest_number);
    put_voice<1>(m, k, s, V::characters, widest_number);
    put_voice<2>(m, k, s, V::characters, widest_number);
    put_voice<0>(m, k, s, V::noises, widest_number);
    put_voice<1>(m, k, s, V::noises, widest_number);
    put_voice<2>(m, k, s, V::noises, widest_number);
    put_voice(m, k, s, V::aeolian, widest_number);
    put_voice(m, k, s, V::cel_type, widest_label(cel_type_names));
    put_voice(m, k, s, V::cel_depth, widest_number);
    put_voice(m, k, s, V::harmnoise, widest_number);
    put_voice(m, k, s, V::reldetune, widest_number);
    put_voice(m, k, s, V::freqskew, widest_number);
    put_voice(m, k, s, V::mixbrill, widest_number);
    put_voice(m, k, s, V::ranks_swirl, widest_number);
    put(m, L::int_pan, stop_index(k, s), widest_label(int_pan_names));
    // 7 (POLY) and 9 (OFF) print fixed texts; every other type its label.
    for (std::size_t o = 0; o < 2; ++o) {
        put(m, L::ext_pan, o, stop_index(k, s), widest_label(ext_pan_names, 7, 9));
        put(m, L::ext_pan_from, o, stop_index(k, s), widest_number);
        put(m, L::ext_pan_to, o, stop_index(k, s), widest_number);
    }
}

bool write_w1(const std::string& dir) {
    model_image model{};
    put_text(model, L::model_name, "Bench widest");
    for (int k = 0; k < static_cast<int>(L::keyboard_count); ++k) {
        for (int s = 0; s < static_cast<int>(L::stops_per_keyboard); ++s) {
            widest_pm_voice(model, k, s);
        }
    }
    model_image inverted{};
    for (std::size_t i = 0; i < model.size(); ++i) {
        inverted[i] = static_cast<std::uint8_t>(~model[i]);
    }
    return make_dir(dir) && write_file(dir + "/organ.bin", model.data(), model.size()) &&
           write_file(dir + "/organ_inverted.bin", inverted.data(), inverted.size());
}

// ---- Timbre maps ------------------------------------------------------------

std::string stop_line(const std::string& short_name, const std::string& long_name, int editor_idx,
                      int alt_count) {
    return "STOP \"" + short_name + "\" \"" + long_name + "\" P " + std::to_string(editor_idx) +
           " 0x10 0x7F 1 0 0x00010000 " + std::to_string(alt_count) + "\n";
}

std::string timbre_line(const std::string& file, unsigned timbre_id) {
    return "v1.0.0 \"" + file.substr(0, 12) + "\" \"" + file + "\" " + std::to_string(timbre_id) +
           "\n";
}

// A 256-byte timbre header with its type, param_20 and param_28; type 2
// makes the reader copy its type2_data too.
std::string timbre_file(unsigned n) {
    std::string bytes(256, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7 + n) & 0xFF);
    }
    bytes[4] = static_cast<char>(n % 2 == 0 ? 2 : 1);
    bytes[20] = static_cast<char>(n & 0xFF);
    bytes[28] = static_cast<char>(n % 10);
    return bytes;
}

// 8 sections of 32 stops with alts alternatives each, every alternative a
// timbre file of its own.
bool write_w3(const std::string& dir, int alts) {
    const std::string timbres = dir + "/timbres";
    if (!make_dir(dir) || !make_dir(timbres)) {
        return false;
    }
    std::string map = "TIMBRE_MAP_VERSION 1\n";
    unsigned n = 0;
    for (int k = 0; k < static_cast<int>(L::keyboard_count); ++k) {
        char text[64];
        std::snprintf(text, sizeof text, "SECTION_INFO Section%d 32\n", k + 1);
        map += text;
        for (int s = 0; s < 32; ++s) {
            std::snprintf(text, sizeof text, "S%d_%d", k, s);
            const std::string name = text;
            map += stop_line(name, name + " long name", s + 1, alts);
            for (int j = 0; j < alts; ++j, ++n) {
                std::snprintf(text, sizeof text, "T%d_%d_%d", k, s, j);
                const std::string file = text;
                map += timbre_line(file, 0);
                if (!write_file(timbres + "/" + file + ".bin", timbre_file(n))) {
                    return false;
                }
            }
        }
    }
    return write_file(dir + "/map.txt", map);
}

// One section with one borrowed stop. The long line is the stop's long name
// (read up to its closing quote and cut to 64 characters) or a comment line
// before the version line.
bool write_w4(const std::string& dir, int mib) {
    const std::size_t size = static_cast<std::size_t>(mib) << 20;
    const std::string head = "STOP \"Long\" \"";
    const std::string tail = "\" P 1 0x10 0x7F 1 0 0x00010000 0\n";
    std::string long_stop = head;
    long_stop.append(size - head.size() - tail.size(), 'x');
    long_stop += tail;
    const std::string section = "SECTION_INFO Long 1\n";
    std::string comment = "#";
    comment.append(size - 2, 'c');
    comment += "\n";
    return write_file(dir + "/stop_" + std::to_string(mib) + ".txt",
                      "TIMBRE_MAP_VERSION 1\n" + section + long_stop) &&
           write_file(dir + "/comment_" + std::to_string(mib) + ".txt",
                      comment + "TIMBRE_MAP_VERSION 1\n" + section +
                          stop_line("Long", "Long line", 1, 0));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("Usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    if (!make_dir(dir) || !write_w1(dir + "/w1")) {
        std::printf("cannot write %s/w1\n", dir.c_str());
        return 1;
    }
    const model_image empty{};
    if (!write_file(dir + "/empty.bin", empty.data(), empty.size())) {
        std::printf("cannot write %s/empty.bin\n", dir.c_str());
        return 1;
    }
    if (!make_dir(dir + "/w3")) {
        return 1;
    }
    for (const int alts : {1, 16, 64, 255}) {
        if (!write_w3(dir + "/w3/alts_" + std::to_string(alts), alts)) {
            std::printf("cannot write %s/w3/alts_%d\n", dir.c_str(), alts);
            return 1;
        }
    }
    if (!make_dir(dir + "/w4")) {
        return 1;
    }
    for (const int mib : {1, 16, 64}) {
        if (!write_w4(dir + "/w4", mib)) {
            std::printf("cannot write %s/w4 (%d MiB)\n", dir.c_str(), mib);
            return 1;
        }
    }
    return 0;
}
