// Voice records and per-stop arrays: where each record and array element
// lies, every field's width and sign, and the voice classes.
#include "kit/testkit.hpp"
#include "model/voice.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace organdump {
namespace {

using testkit::model_builder;
namespace V = layout::voice;

// Checks where the voice reader and writer place a stop's data in the model image, against literal
// numbers that do not use the layout constants. The tests build an image with model_builder,
// either poking raw bytes with set_byte or writing named fields with set_voice, then read it back
// through read_voice_record, classify or the per-stop pan readers. Tables of cases feed the loops,
// with a fresh builder for each case so that no byte carries over. The later tests turn to sign,
// word order, class rules and indexes out of range.
struct record_case {
    int k;
    int s;
    std::size_t start;
};

// A record starts at 24 + 6144 * k + 192 * s, where 6144 is 32 records of 192 bytes. For (2, 5)
// that is 24 + 12288 + 960 = 13272.
TEST(VoiceRecord, RecordsLieAtTheirOffsets) {
    const record_case cases[] = {
        {0, 0, 24}, {0, 1, 216}, {1, 0, 6168}, {2, 5, 13272}, {7, 31, 48984},
    };
    for (const auto& c : cases) {
        model_builder m;
        // The image outside the record must not be zero, or a reader that took too few bytes could
        // pass on zero bytes.
        m.image.fill(0xEE);
        std::array<std::uint8_t, 192> pattern{};
        for (std::size_t b = 0; b < pattern.size(); ++b) {
            // Because 7 is odd, b * 7 + 1 does not repeat modulo 256 within the 192 bytes, so a
            // record read one or more bytes off cannot match.
            pattern[b] = static_cast<std::uint8_t>(b * 7 + 1);
            m.set_byte(c.start + b, pattern[b]);
        }
        const voice_record v = read_voice_record(m.image, c.k, c.s);
        EXPECT_EQ(v.bytes, pattern) << "record (" << c.k << ", " << c.s << ")";
        // id_num is byte 4 of the record, and 4 * 7 + 1 = 29.
        EXPECT_EQ(v.id_num, 29) << "record (" << c.k << ", " << c.s << ")";
    }
}

struct array_case {
    const char* name;
    std::size_t offset;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // one fixes the indexes that its name shows.
    int (*read)(const model_image&);
};

// The arrays hold one byte per stop, with stop (k, s) at k * 32 + s, so (2, 5) lies 69 bytes after
// (0, 0): 50091 + 69 = 50160. One output takes 256 bytes, which is why the two outputs of an array
// differ by 256.
const array_case array_cases[] = {
    {"int_pan(0,0)", 50091, [](const model_image& m) { return int{int_pan(m, 0, 0)}; }},
    {"int_pan(2,5)", 50160, [](const model_image& m) { return int{int_pan(m, 2, 5)}; }},
    {"ext_pan(0,2,5)", 50416, [](const model_image& m) { return int{ext_pan(m, 0, 2, 5)}; }},
    {"ext_pan(1,2,5)", 50672, [](const model_image& m) { return int{ext_pan(m, 1, 2, 5)}; }},
    {"ext_pan_from(0,2,5)", 50928,
     [](const model_image& m) { return int{ext_pan_from(m, 0, 2, 5)}; }},
    {"ext_pan_from(1,2,5)", 51184,
     [](const model_image& m) { return int{ext_pan_from(m, 1, 2, 5)}; }},
    {"ext_pan_to(0,2,5)", 51440, [](const model_image& m) { return int{ext_pan_to(m, 0, 2, 5)}; }},
    {"ext_pan_to(1,2,5)", 51696, [](const model_image& m) { return int{ext_pan_to(m, 1, 2, 5)}; }},
    {"ext_pan_to(1,7,31)", 51882,
     [](const model_image& m) { return int{ext_pan_to(m, 1, 7, 31)}; }},
};

TEST(VoiceRecord, PerStopArrayElementsLieAtTheirOffsets) {
    for (const auto& c : array_cases) {
        model_builder m;
        // 0x85 is 133 unsigned and -123 as a signed byte, so one value checks both place and sign.
        m.set_byte(c.offset, 0x85);
        EXPECT_EQ(c.read(m.image), -123) << c.name;
        m.set_byte(c.offset, 0);
        // With the element cleared and both neighbours set, an accessor that is one byte off
        // returns -123 instead of 0.
        m.set_byte(c.offset - 1, 0x85);
        m.set_byte(c.offset + 1, 0x85);
        EXPECT_EQ(c.read(m.image), 0) << c.name << " reads a neighbour";
    }
}

// Record (3, 17) holds byte value b at record offset b: every field must
// show the value of its own offset, signed or unsigned by its type.
TEST(VoiceRecord, EveryFieldAtItsOffsetWithItsSign) {
    model_builder m;
    // The record starts at 24 + 18432 + 3264 = 21720.
    const std::size_t start = 24 + 6144 * 3 + 192 * 17;
    for (std::size_t b = 0; b < 192; ++b) {
        m.set_byte(start + b, static_cast<std::uint8_t>(b));
    }
    const voice_record v = read_voice_record(m.image, 3, 17);
    EXPECT_EQ(v.voice_kind, 2);
    EXPECT_EQ(v.id_num, 4);
    EXPECT_EQ(v.swl_keyb, 5);
    EXPECT_EQ(v.rev_type, 7);
    EXPECT_EQ(v.canc_type, 8);
    EXPECT_EQ(v.appel_type, 9);

    // The word covers bytes 0 to 3, lowest first, so its third byte, 0x02, is the same byte that
    // voice_kind reads.
    EXPECT_EQ(v.signature, 0x03020100);
    EXPECT_EQ(v.cp_pol, 0x0F0E0D0C);
    EXPECT_EQ(v.note_range_from, 16);
    EXPECT_EQ(v.note_range_to, 17);
    EXPECT_EQ(v.trem_idx, 18);
    EXPECT_EQ(v.trem_sens, 19);
    // Offsets from 128 up exceed a signed byte and wrap: 164 - 256 = -92.
    EXPECT_EQ(v.swl_range_from, -92); // byte 164
    EXPECT_EQ(v.swl_range_to, -91);
    EXPECT_EQ(v.ens_resc, -89); // byte 167
    EXPECT_EQ(v.ens_link, -88);
    EXPECT_EQ(v.airp_type, -87);
    // The four arrays of three follow each other without gaps, from byte 170 to byte 181.
    EXPECT_EQ(v.volumes, (std::array<std::int8_t, 3>{-86, -85, -84}));
    EXPECT_EQ(v.attacks, (std::array<std::int8_t, 3>{-83, -82, -81}));
    EXPECT_EQ(v.characters, (std::array<std::int8_t, 3>{-80, -79, -78}));
    EXPECT_EQ(v.noises, (std::array<std::int8_t, 3>{-77, -76, -75}));
    EXPECT_EQ(v.aeolian, -74);
    EXPECT_EQ(v.cel_type, -73);
    EXPECT_EQ(v.cel_depth, -72);
    EXPECT_EQ(v.harmnoise, -71);
    EXPECT_EQ(v.reldetune, -70);
    EXPECT_EQ(v.freqskew, -69);
    EXPECT_EQ(v.mixbrill, -68);
    EXPECT_EQ(v.ranks_swirl, -67); // byte 189

    // These fields share bytes with the ones above: vol_0 and note_range_from are both byte 16.
    // Which reading applies depends on the class of the voice, but the reader fills in both.
    EXPECT_EQ(v.pg_0, 0);
    EXPECT_EQ(v.pg_1, 1);
    EXPECT_EQ(v.vol_0, 16);
    EXPECT_EQ(v.vol_1, 17);
    EXPECT_EQ(v.bri_0, 18);
    EXPECT_EQ(v.bri_1, 19);
    EXPECT_EQ(v.oct_0, 20);
    EXPECT_EQ(v.oct_1, 21);
    EXPECT_EQ(v.sus_0, 22);
    EXPECT_EQ(v.sus_1, 23);
    EXPECT_EQ(v.pan_0, 24);
    EXPECT_EQ(v.pan_1, 25);
    EXPECT_EQ(v.split_note, 26);

    for (std::size_t b = 0; b < 192; ++b) {
        EXPECT_EQ(v.bytes[b], b) << "raw byte " << b;
    }
}

// The same record with byte 255 - b at offset b: the unsigned fields stay
// positive where the signed ones turn negative.
TEST(VoiceRecord, UnsignedFieldsStayUnsigned) {
    model_builder m;
    const std::size_t start = 24 + 6144 * 3 + 192 * 17;
    for (std::size_t b = 0; b < 192; ++b) {
        m.set_byte(start + b, static_cast<std::uint8_t>(255 - b));
    }
    const voice_record v = read_voice_record(m.image, 3, 17);
    EXPECT_EQ(v.pg_0, 255);
    EXPECT_EQ(v.pg_1, 254);
    // Byte 2 holds 253 here; the ascending pattern put 2 there, which reads the same whether
    // signed or not.
    EXPECT_EQ(v.voice_kind, 253);
    EXPECT_EQ(v.id_num, -5);
    // Lowest byte first, the word is 0xFCFDFEFF.
    EXPECT_EQ(v.signature, -50462977); // FF FE FD FC
    EXPECT_EQ(v.cp_pol, -252579085);   // F3 F2 F1 F0
    EXPECT_EQ(v.note_range_from, -17); // 0xEF
    EXPECT_EQ(v.split_note, -27);      // 0xE5
    EXPECT_EQ(v.ranks_swirl, 66);      // 0x42
}

struct word_case {
    std::uint8_t bytes[4];
    std::int32_t value;
};

TEST(VoiceRecord, SignatureAndCpPolAreLittleEndianWords) {
    const word_case cases[] = {
        {{0x01, 0x00, 0x00, 0x00}, 1},     {{0x00, 0x00, 0x00, 0x80}, INT32_MIN},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},    {{0x01, 0x01, 0x00, 0x00}, 257},
        {{0x02, 0x00, 0x01, 0x00}, 65538}, {{0x00, 0x00, 0x00, 0x01}, 16777216},
    };
    // The start of record (2, 5), 13272; signature lies at its first byte and cp_pol 12 bytes
    // further on.
    const std::size_t start = 24 + 6144 * 2 + 192 * 5;
    for (const auto& c : cases) {
        model_builder m;
        for (std::size_t i = 0; i < 4; ++i) {
            m.set_byte(start + i, c.bytes[i]).set_byte(start + 12 + i, c.bytes[i]);
        }
        const voice_record v = read_voice_record(m.image, 2, 5);
        EXPECT_EQ(v.signature, c.value);
        EXPECT_EQ(v.cp_pol, c.value);
    }
}

struct class_case {
    int id_num;
    int voice_kind;
    voice_class expected;
};

// An id_num of exactly -1 means empty whatever the kind; -2 and -128 are ordinary ids. After that
// 0 is pm, 1 single and 3 layer, and the remaining kinds tested, up to 255, are splits.
TEST(VoiceRecord, ClassIsEmptyFirstThenByVoiceKind) {
    const class_case cases[] = {
        {-1, 0, voice_class::empty},   {-1, 1, voice_class::empty},    {-1, 3, voice_class::empty},
        {-1, 255, voice_class::empty}, {-2, 0, voice_class::pm},       {127, 0, voice_class::pm},
        {0, 0, voice_class::pm},       {-128, 1, voice_class::single}, {5, 3, voice_class::layer},
        {5, 2, voice_class::split},    {5, 4, voice_class::split},     {5, 5, voice_class::split},
        {5, 255, voice_class::split},
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set_voice(1, 7, V::id_num, c.id_num).set_voice(1, 7, V::voice_kind, c.voice_kind);
        EXPECT_EQ(classify(read_voice_record(m.image, 1, 7)), c.expected)
            << "id_num " << c.id_num << " voice_kind " << c.voice_kind;
    }
}

// Every byte of the image set: an index outside the model must read zero
// rather than the byte that its arithmetic would land on.
TEST(VoiceRecord, IndexesOutsideTheModelReadZero) {
    model_builder m;
    m.image.fill(0x85);
    // The last valid indexes must still give the fill value, so that the zeros below come from the
    // range checks and not from a reader that returns zero throughout.
    EXPECT_EQ(read_voice_record(m.image, 7, 31).id_num, -123);
    EXPECT_EQ(int_pan(m.image, 7, 31), -123);
    EXPECT_EQ(ext_pan_to(m.image, 1, 7, 31), -123);

    const std::array<std::uint8_t, 192> zero{};
    // Some of these would land on real data without a check on each index: (0, 32) on record (1,
    // 0), and (1, 40) on record (2, 8).
    const int stops[][2] = {{8, 0}, {0, 32}, {-1, 0}, {0, -1}, {1, 40}};
    for (const auto& st : stops) {
        const voice_record v = read_voice_record(m.image, st[0], st[1]);
        EXPECT_EQ(v.bytes, zero) << st[0] << ", " << st[1];
        EXPECT_EQ(v.id_num, 0);
        EXPECT_EQ(v.signature, 0);
        EXPECT_EQ(int_pan(m.image, st[0], st[1]), 0) << st[0] << ", " << st[1];
        EXPECT_EQ(ext_pan(m.image, 0, st[0], st[1]), 0) << st[0] << ", " << st[1];
        EXPECT_EQ(ext_pan_from(m.image, 1, st[0], st[1]), 0) << st[0] << ", " << st[1];
        EXPECT_EQ(ext_pan_to(m.image, 0, st[0], st[1]), 0) << st[0] << ", " << st[1];
    }
    // Output 2 of ext_pan would fall on the start of ext_pan_from, and output -1 on int_pan.
    for (const int o : {-1, 2}) {
        EXPECT_EQ(ext_pan(m.image, o, 0, 0), 0) << "output " << o;
        EXPECT_EQ(ext_pan_from(m.image, o, 0, 0), 0) << "output " << o;
        EXPECT_EQ(ext_pan_to(m.image, o, 0, 0), 0) << "output " << o;
    }
}

TEST(VoiceRecord, PutVoiceWritesIntoItsRecordOnly) {
    model_builder m;
    m.set_voice(2, 5, V::id_num, -1);
    m.set_voice<2>(0, 0, V::volumes, 9);
    m.set_voice(7, 31, V::signature, 0x01020304);
    // id_num is at 13272 + 4, and -1 is stored as 0xFF.
    EXPECT_EQ(m.image[13276], 0xFF);
    // The template argument picks the array element: volumes starts at byte 170, so element 2 is
    // byte 172.
    EXPECT_EQ(m.image[24 + 172], 9);
    EXPECT_EQ(m.image[48984], 0x04);
    EXPECT_EQ(m.image[48987], 0x01);
    // Writes with an index out of range must be dropped; unchecked, stop (0, 32) would overwrite
    // id_num of record (1, 0).
    model_builder untouched;
    untouched.set_voice(8, 0, V::id_num, 1).set_voice(0, 32, V::id_num, 1);
    untouched.set_voice(-1, 0, V::id_num, 1);
    EXPECT_EQ(untouched.image, model_image{});
}

} // namespace
} // namespace organdump
