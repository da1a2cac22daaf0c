// Writes the fixtures of the organdump-html browser tests (scripts/
// browser-test), each built from named fields:
//
//   html_fixtures OUTDIR   writes into OUTDIR
//     every_class.bin      all five voice classes, an unused section, four
//                          custom temperaments with the third selected
//     every_class_b.bin    the same model with a few stops and settings
//                          changed, for --compare
//     hostile.bin          a model whose texts are markup and invalid UTF-8,
//                          with values outside their tables and a small
//                          equaliser
//     hostile_map.txt      a timbre map whose names are markup
#include "model/model.hpp"
#include "model/voice.hpp"
#include "output_files.hpp"

#include <cstdio>
#include <string>

namespace {

using namespace organdump;
namespace L = organdump::layout;
namespace V = organdump::layout::voice;
using organdump::tools::write_file;

void empty_all(model_image& m) {
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            put_voice(m, k, s, V::id_num, std::int8_t{-1});
        }
    }
}

void pm(model_image& m, int k, int s, int id) {
    put_voice(m, k, s, V::id_num, static_cast<std::int8_t>(id));
    put_voice(m, k, s, V::voice_kind, std::uint8_t{0});
    put_voice(m, k, s, V::signature, std::int32_t{0x1234 + id});
    put_voice(m, k, s, V::note_range_from, std::int8_t{6});
    put_voice(m, k, s, V::note_range_to, std::int8_t{66});
    put_voice<1>(m, k, s, V::volumes, static_cast<std::int8_t>(10 + s));
    put(m, L::int_pan, stop_index(k, s), std::int8_t{9});
}

void orchestra(model_image& m, int k, int s, int id, std::uint8_t kind) {
    put_voice(m, k, s, V::id_num, static_cast<std::int8_t>(id));
    put_voice(m, k, s, V::voice_kind, kind);
    put_voice(m, k, s, V::pg_0, static_cast<std::uint8_t>(0x80 | s));
    put_voice(m, k, s, V::pg_1, static_cast<std::uint8_t>(40 + s));
    put_voice(m, k, s, V::vol_0, std::int8_t{100});
    put_voice(m, k, s, V::split_note, std::int8_t{60});
}

model_image every_class() {
    model_image m{};
    put_text(m, L::model_name, "Every class");
    put_text(m, L::model_subname, "V/P");
    put(m, L::version_word, std::uint32_t{0x00020100});
    put(m, L::scope_bits, 4, std::uint8_t{0x1C});
    empty_all(m);
    // Sections 0 to 4 hold voices; 5 to 7 stay empty.
    for (int s = 0; s < 20; ++s) {
        pm(m, 0, s, s);
        pm(m, 1, s, 20 + s);
    }
    for (int s = 0; s < 32; ++s) {
        orchestra(m, 2, s, 1 + s, s % 3 == 0 ? 1 : s % 3 == 1 ? 3 : 2);
    }
    orchestra(m, 3, 0, 5, 1);
    orchestra(m, 3, 1, 6, 3);
    orchestra(m, 3, 2, 7, 2);
    orchestra(m, 3, 3, 8, 200); // any kind but 0, 1 and 3 is a split
    pm(m, 3, 4, 9);
    // An empty voice whatever its kind says.
    put_voice(m, 4, 7, V::voice_kind, std::uint8_t{1});
    put_voice(m, 4, 7, V::id_num, std::int8_t{-1});
    pm(m, 4, 31, 99);

    const std::int16_t steps[4][12] = {
        {0, -98, -78, -59, -98, 20, -117, -39, -78, -117, -39, -78},
        {25, -25, 25, -25, 25, -25, 25, -25, 25, -25, 25, -25},
        {0, 1, -1, 5, -5, 123, -123, 999, -999, 3, 0, -2},
        {-32768, 32767, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
    };
    for (std::size_t t = 0; t < 4; ++t) {
        for (std::size_t i = 0; i < 12; ++i) {
            put(m, L::temperament_custom, t, i, steps[t][i]);
        }
    }
    put(m, L::temperament_idx, std::int8_t{21}); // CUSTOM 3
    put(m, L::temperament_basekey, std::int8_t{4});
    put(m, L::pitch, std::int16_t{-50});
    for (std::size_t n = 0; n < 28; ++n) {
        put(m, L::ext_out_anti, n, static_cast<std::int8_t>(n % 3 == 0));
        put(m, L::ext_out_general_insert, n, static_cast<std::int8_t>(n % 4));
        for (std::size_t i = 0; i < 5; ++i) {
            put(m, L::ext_equalizer, n, i, static_cast<std::int8_t>(static_cast<int>(i * 3) - 6));
        }
    }
    return m;
}

// Model B: stops (0, 2) and (3, 3) changed in their records, (1, 5) in its
// panning, and two global settings.
model_image every_class_b() {
    model_image m = every_class();
    put_voice<2>(m, 0, 2, V::volumes, std::int8_t{77});
    put_voice(m, 3, 3, V::pg_1, std::uint8_t{9});
    put(m, L::ext_pan, 1, stop_index(1, 5), std::int8_t{3});
    put(m, L::master_volume, std::int8_t{12});
    put(m, L::temperament_custom, 2, 5, std::int16_t{-4});
    return m;
}

model_image hostile() {
    model_image m{};
    // 13 bytes with no zero: the name fills its field.
    put_text(m, L::model_name, "<script>alert");
    put_text(m, L::model_subname, "\xFF\xFE<b>&\x01");
    empty_all(m);
    for (int s = 0; s < 3; ++s) {
        pm(m, 0, s, s);
    }
    put_voice(m, 0, 1, V::swl_keyb, std::int8_t{9}); // names no section
    put_voice(m, 0, 2, V::cp_pol, std::int32_t{7});  // outside cp_pol_names
    put(m, L::temperament_idx, std::int8_t{40});     // outside temperament_names
    put(m, L::organ_solo_to, std::int8_t{-3});       // names no section
    put(m, L::pipes_conf, std::int8_t{3});           // "PIPES & DIGITAL ON"
    // An equaliser whose largest band value, 3, is smaller than the heat
    // scale's four steps either way: some steps hold no value.
    const std::int8_t bands[] = {-3, -2, -1, 1, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        put(m, L::int_equalizer, i, bands[i]);
    }
    return m;
}

const char* const hostile_map =
    "TIMBRE_MAP_VERSION 1.0\n"
    "SECTION_INFO <img/src=x> 3\n"
    "STOP \"<img src=x>\" \"'><img src=x onerror=alert(1)>\" P 1 0x00 0x00 0 0 0x0 0\n"
    "STOP \"</td></tr>\" \"<script>alert(2)</script>\" P 2 0x00 0x00 0 0 0x0 0\n"
    "STOP \"a&amp;b\\x41\" \"\xC3\x28 \xE2\x82\" P 3 0x00 0x00 0 0 0x0 0\n";

bool write_model(const std::string& path, const model_image& m) {
    return write_file(path, m.data(), m.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: html_fixtures OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!organdump::tools::make_dir(dir) || !write_model(dir + "/every_class.bin", every_class()) ||
        !write_model(dir + "/every_class_b.bin", every_class_b()) ||
        !write_model(dir + "/hostile.bin", hostile()) ||
        !write_file(dir + "/hostile_map.txt", std::string(hostile_map))) {
        std::printf("cannot write the fixtures in %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
