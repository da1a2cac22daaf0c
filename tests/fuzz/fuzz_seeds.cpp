// Writes the fuzzer's seed corpus: one run per voice class of the model's
// voice records and per feature of the timbre map, each encoded as the
// harness decodes it.
//
//   organdump_fuzz_seeds OUTDIR    writes OUTDIR/<name>, one file per seed
#include "fuzz/fuzz_input.hpp"
#include "kit/map_text.hpp"
#include "kit/testkit.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace organdump;
using testkit::timbre_line;

// STOP lines of this file carry these middle values.
std::string stop_line(const std::string& name, int editor_idx, int alt_count) {
    return testkit::stop_line(name, editor_idx, alt_count, "0x1F 0x2E 3 4 0x0000ABCD");
}

using fuzz::run_input;
using testkit::model_builder;
namespace V = layout::voice;

// The non-zero stretches of an image as patches over the zeroed one; gaps
// of a few zero bytes stay inside a patch.
std::vector<fuzz::model_patch> patches_of(const model_image& image) {
    std::vector<fuzz::model_patch> patches;
    std::size_t at = 0;
    while (at < image.size()) {
        if (image[at] == 0) {
            ++at;
            continue;
        }
        std::size_t end = at;
        for (std::size_t zeros = 0; end < image.size() && zeros < 4; ++end) {
            zeros = image[end] == 0 ? zeros + 1 : 0;
        }
        while (image[end - 1] == 0) {
            --end;
        }
        patches.push_back(
            {static_cast<std::uint16_t>(at),
             std::string(reinterpret_cast<const char*>(image.data()) + at, end - at)});
        at = end;
    }
    return patches;
}

model_builder named_model() {
    model_builder m;
    m.set_text(layout::model_name, "Seed").set_text(layout::model_subname, "II/P");
    return m;
}

run_input plain_run(std::uint8_t keyb, std::uint8_t phys, const model_builder& m) {
    run_input in;
    in.keyb = keyb;
    in.phys = phys;
    in.patches = patches_of(m.image);
    return in;
}

run_input map_run(std::uint8_t keyb, std::string map_text,
                  std::vector<std::string> timbre_files = {}) {
    run_input in = plain_run(keyb, 2, named_model());
    in.flags = fuzz::flag_map;
    in.map_text = std::move(map_text);
    in.timbre_files = std::move(timbre_files);
    return in;
}

// A timbre file of `size` bytes with a header of the given type.
std::string timbre_file(std::uint8_t type, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 1);
    }
    if (size > 28) {
        bytes[4] = static_cast<char>(type);
        bytes[20] = static_cast<char>(44);
        bytes[21] = 1;
        bytes[28] = 9;
    }
    return bytes;
}

bool write_seed(const std::string& dir, const std::string& name, const run_input& in) {
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const std::string bytes = fuzz::encode(in);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: organdump_fuzz_seeds OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    std::vector<std::pair<std::string, run_input>> seeds;

    // The model alone, with every per-keyboard group shown.
    seeds.emplace_back("model-all-keyboards", plain_run(8, 6, named_model()));
    seeds.emplace_back("model-wrong-keyb", plain_run(9, 1, named_model()));
    run_input short_model = plain_run(2, 1, named_model());
    short_model.flags = fuzz::flag_short_model;
    seeds.emplace_back("model-short", short_model);
    run_input missing_map = plain_run(2, 1, named_model());
    missing_map.flags = fuzz::flag_missing_map;
    seeds.emplace_back("map-missing", missing_map);

    // One voice class per seed, in stops of two keyboards.
    const struct {
        const char* name;
        int kind;
        int id;
    } classes[] = {
        {"voice-pm", 0, 3},    {"voice-single", 1, 4}, {"voice-split", 2, 5},
        {"voice-layer", 3, 6}, {"voice-empty", 1, -1}, {"voice-kind-200", 200, 7},
    };
    for (const auto& c : classes) {
        model_builder m = named_model();
        for (int k = 0; k < 2; ++k) {
            for (int s = 0; s < 3; ++s) {
                m.set_voice(k, s, V::voice_kind, c.kind).set_voice(k, s, V::id_num, c.id);
                m.set_voice(k, s, V::swl_keyb, k + 1).set_voice(k, s, V::rev_type, s);
            }
            // The rest of the keyboard's records hold no voice.
            for (int s = 3; s < 32; ++s) {
                m.set_voice(k, s, V::id_num, -1);
            }
        }
        seeds.emplace_back(c.name, plain_run(2, 2, m));
    }

    // Timbre map features.
    const std::string version = "TIMBRE_MAP_VERSION 1\n";
    seeds.emplace_back("map-version-only", map_run(0, version));
    seeds.emplace_back(
        "map-comments",
        map_run(1, "# organ\n" + version + "# pedal\n" + "SECTION_INFO Pedal 1\n# stop\n" +
                       stop_line("Bourdon", 1, 1) + "# alt\n" + timbre_line("t0", 0)));
    seeds.emplace_back("map-section-info",
                       map_run(3, version + "SECTION_INFO Pedal 0\nSECTION_INFO\n"
                                            "SECTION_INFO ABCDEFGHIJKLMNOPQ 5\n"));
    seeds.emplace_back("map-stops",
                       map_run(2, version + "SECTION_INFO Great 3\n" +
                                      stop_line("Principal", 1, 1) + timbre_line("t0", 0) +
                                      stop_line("Bad", 0, 0) + "STOP \"Only one name\n" +
                                      "SECTION_INFO Swell 1\n" + stop_line("Gamba", 2, 0)));
    seeds.emplace_back("map-borrowed", map_run(1, version + "SECTION_INFO Great 4\n" +
                                                      stop_line("A", 1, 1) + timbre_line("t0", 0) +
                                                      stop_line("B", 2, 0) + stop_line("C", 3, 1) +
                                                      timbre_line("t1", 0) + stop_line("D", 4, 0)));
    const struct {
        const char* name;
        unsigned id;
    } alt_classes[] = {
        {"map-alt-file", 0},       {"map-alt-single", 65536},   {"map-alt-split", 131072},
        {"map-alt-layer", 196608}, {"map-alt-class-4", 262144},
    };
    for (const auto& c : alt_classes) {
        seeds.emplace_back(
            c.name, map_run(1,
                            version + "SECTION_INFO Solo 2\n" + stop_line("Orch", 1, 2) +
                                timbre_line("t0", c.id) + timbre_line("t1", c.id + 1) +
                                stop_line("Tuba", 2, 1) + timbre_line("t2", c.id),
                            {timbre_file(2, 256), timbre_file(1, 300), timbre_file(2, 256)}));
    }
    seeds.emplace_back("map-timbre-valid",
                       map_run(1,
                               version + "SECTION_INFO Great 1\n" + stop_line("Flute", 1, 3) +
                                   timbre_line("t0", 0) + timbre_line("t1", 0) +
                                   timbre_line("t2", 0),
                               {timbre_file(2, 256), timbre_file(1, 512), timbre_file(12, 256)}));
    seeds.emplace_back("map-timbre-short",
                       map_run(1,
                               version + "SECTION_INFO Great 1\n" + stop_line("Flute", 1, 2) +
                                   timbre_line("t0", 0) + timbre_line("t1", 0),
                               {timbre_file(2, 255), std::string()}));
    seeds.emplace_back("map-timbre-line-quotes",
                       map_run(1,
                               version + "SECTION_INFO Great 1\n" + stop_line("Flute", 1, 3) +
                                   "v1.0.0 t0 t0 0\nv1.0.0 \"t0 0\nv1.0.0 \"t0\" \"t0 0\n",
                               {timbre_file(2, 256)}));
    seeds.emplace_back("map-too-many-stops", map_run(1, version + "SECTION_INFO Great 33\n"));
    seeds.emplace_back("map-ends-early",
                       map_run(2, version + "SECTION_INFO Great 2\n" + stop_line("A", 1, 2) +
                                      timbre_line("t0", 0)));

    // Names with control bytes, shown as on a terminal.
    run_input terminal = map_run(1,
                                 version + "SECTION_INFO P\x1b[1m 1\n" +
                                     stop_line("F\x1b]0;\x07\\", 1, 1) + timbre_line("t0", 0),
                                 {std::string(10, '\x01')});
    terminal.flags |= fuzz::flag_terminal;
    model_builder hostile_name;
    hostile_name.set_text(layout::model_name, "\x1b]0;T\x07\x1b[2J")
        .set_text(layout::model_subname, "\xc3\xa9\x9b");
    terminal.patches = patches_of(hostile_name.image);
    seeds.emplace_back("map-terminal-names", terminal);

    for (const auto& [name, in] : seeds) {
        if (!write_seed(out, name, in)) {
            std::printf("cannot write %s/%s\n", out.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
