// Field access through the layout descriptors: offsets, widths, signs and
// byte order, checked against raw bytes placed in an otherwise zero image.
#include "kit/testkit.hpp"
#include "model/model.hpp"

#include <gtest/gtest.h>

namespace organdump {
namespace {

using testkit::model_builder;

// The bytes 05 2A 01 00 read as 0x00012A05, and a shift by 8 drops the lowest byte, leaving 0x012A
// = 298. With all bits set the result must be 0xFFFFFF; a signed word would give -1 instead.
TEST(ModelLayout, VersionWordIsLittleEndianUnsigned) {
    model_builder m;
    m.set_byte(0, 0x05).set_byte(1, 0x2A).set_byte(2, 0x01).set_byte(3, 0x00);
    EXPECT_EQ(get(m.image, layout::version_word), 0x00012A05U);
    EXPECT_EQ(get(m.image, layout::version_word) >> 8, 298U);
    m.set_byte(0, 0xFF).set_byte(1, 0xFF).set_byte(2, 0xFF).set_byte(3, 0xFF);
    EXPECT_EQ(get(m.image, layout::version_word) >> 8, 16777215U);
}

// The bytes 18 FC make 0xFC18, which is 64536 unsigned and 64536 - 65536 = -1000 signed. The same
// byte 0xFF must read as 255 in keyb_inv_on and as -1 in extin_router_first, so the sign comes
// from each field's own type.
TEST(ModelLayout, SignedFieldsKeepTheirSign) {
    model_builder m;
    m.set_byte(49848, 0x18).set_byte(49849, 0xFC); // pitch
    m.set_byte(50080, 0xFE);                       // ap_mode
    m.set_byte(50077, 0xFF);                       // keyb_inv_on, unsigned
    m.set_byte(51883, 0xFF);                       // extin_router_first[0]
    EXPECT_EQ(get(m.image, layout::pitch), -1000);
    EXPECT_EQ(get(m.image, layout::ap_mode), -2);
    EXPECT_EQ(get(m.image, layout::keyb_inv_on), 255);
    EXPECT_EQ(get(m.image, layout::extin_router_first, 0), -1);
}

struct element_case {
    const char* name;
    // The sums in the rows show the strides: in the trem fields the first index steps by 16 bytes
    // and the second by 4, so (2,3) lies 32 + 12 past the start. In ext_equalizer a row has 5
    // bytes, so (27,4) lies 135 + 4 past it.
    std::size_t offset;
    // A plain function pointer lets fields of different shapes share one table; each lambda
    // captures nothing and spells out its own indices.
    int (*read)(const model_image&);
};

// Each row: a field element, the model offset where its byte must lie.
const element_case element_cases[] = {
    {"trem_depth(1,0)", 49736,
     [](const model_image& m) { return int{get(m, layout::trem_depth, 1, 0)}; }},
    {"trem_speed(2,3)", 49721 + 32 + 12,
     [](const model_image& m) { return int{get(m, layout::trem_speed, 2, 3)}; }},
    {"trem_shape(7,3)", 49723 + 112 + 12,
     [](const model_image& m) { return int{get(m, layout::trem_shape, 7, 3)}; }},
    {"enc_map[7]", 49976, [](const model_image& m) { return int{get(m, layout::enc_map, 7)}; }},
    {"dyn_val[5]", 50052, [](const model_image& m) { return int{get(m, layout::dyn_val, 5)}; }},
    {"ext_equalizer(27,4)", 51957 + 135 + 4,
     [](const model_image& m) { return int{get(m, layout::ext_equalizer, 27, 4)}; }},
    {"ext_out_r_rev_ins[28]", 52182 + 28,
     [](const model_image& m) { return int{get(m, layout::ext_out_r_rev_ins, 28)}; }},
    {"keyb_windmodel[7]", 52634,
     [](const model_image& m) { return int{get(m, layout::keyb_windmodel, 7)}; }},
    {"main_page_plus_minus", 52640,
     [](const model_image& m) { return int{get(m, layout::main_page_plus_minus)}; }},
};

TEST(ModelLayout, ElementsLieAtTheirOffsets) {
    for (const auto& c : element_cases) {
        model_builder m;
        m.set_byte(c.offset, 0x85);
        // 0x85 is 133, or 133 - 256 = -123 as a signed byte.
        EXPECT_EQ(c.read(m.image), -123) << c.name;
        // Now the element is zero and both neighbours are set, so an offset wrong by one or a read
        // wider than a byte gives something other than 0.
        m.set_byte(c.offset, 0);
        m.set_byte(c.offset - 1, 0x85);
        m.set_byte(c.offset + 1, 0x85);
        EXPECT_EQ(c.read(m.image), 0) << c.name << " reads a neighbour";
    }
}

// A temperament takes 24 bytes, twelve values of two bytes each, so element (3,11) starts 72 + 22
// bytes in. The bytes 85 FF make 0xFF85 = -123, and 88 13 make 0x1388 = 5000.
TEST(ModelLayout, CustomTemperamentValuesAreSixteenBitLittleEndian) {
    model_builder m;
    m.set_byte(49850 + 24 * 3 + 2 * 11, 0x85).set_byte(49850 + 24 * 3 + 2 * 11 + 1, 0xFF);
    EXPECT_EQ(get(m.image, layout::temperament_custom, 3, 11), -123);
    // The value just before stays zero, which shows that the index steps by two bytes.
    EXPECT_EQ(get(m.image, layout::temperament_custom, 3, 10), 0);
    m.set_byte(49850 + 2, 0x88).set_byte(49850 + 3, 0x13);
    EXPECT_EQ(get(m.image, layout::temperament_custom, 0, 1), 5000);
}

TEST(ModelLayout, ElementNumberOutsideTheFieldReadsZero) {
    model_builder m;
    // The byte right after enc_map's eight elements is set, so a read without a bounds check would
    // return 5 and not 0.
    m.set_byte(layout::enc_map.offset + 8, 5); // sws_map[0]
    EXPECT_EQ(get(m.image, layout::enc_map, 8), 0);
    EXPECT_EQ(get(m.image, layout::trem_depth, 8, 0), 0);
}

// Unlike get, byte_from_start doesn't stop at the field's ends: an index outside them reads
// whatever byte lies there. The tests below go to -128 and 127, the limits of a signed byte used
// as an index.
TEST(ModelLayout, ByteFromStartTakesASignedIndex) {
    model_builder m;
    m.set(layout::reverb_number, -1);
    m.set(layout::reverb_amount, 2, 17);
    EXPECT_EQ(byte_from_start<layout::reverb_amount>(m.image, 2), 17);
    // Index -1 is the byte just before the array: reverb_number itself.
    EXPECT_EQ(byte_from_start<layout::reverb_amount>(m.image, -1), -1);
    m.set_byte(layout::ext_subwoofer_to.offset + 127, 0x7F);
    m.set_byte(layout::ext_subwoofer_to.offset - 128, 0x80);
    EXPECT_EQ(byte_from_start<layout::ext_subwoofer_to>(m.image, 127), 127);
    EXPECT_EQ(byte_from_start<layout::ext_subwoofer_to>(m.image, -128), -128);
}

TEST(ModelLayout, ModelTextStopsAtZeroOrAtTheFieldWidth) {
    model_builder m;
    // The image starts as zeros, so the first byte already ends the text.
    EXPECT_EQ(model_text(m.image, layout::model_name), "");
    m.set_text(layout::model_name, "Ripieno");
    EXPECT_EQ(model_text(m.image, layout::model_name), "Ripieno");
    // A name filling all 13 bytes has no zero byte: the subname's bytes that
    // follow must not be taken in.
    m.set_text(layout::model_name, "ABCDEFGHIJKLM").set_text(layout::model_subname, "XYZ");
    EXPECT_EQ(model_text(m.image, layout::model_name), "ABCDEFGHIJKLM");
    // Seven characters fill the subname, and the byte after it belongs to a field that isn't text;
    // reading on would add the Q.
    m.set_text(layout::model_subname, "1234567");
    m.set_byte(layout::model_subname.offset + 7, 'Q'); // enc_map[0]
    EXPECT_EQ(model_text(m.image, layout::model_subname), "1234567");
}

// Besides the byte order, this checks that a two-byte write leaves the next byte, the start of
// temperament_custom, at zero.
TEST(ModelLayout, WritesAreLittleEndianAndStayInTheField) {
    model_builder m;
    m.set(layout::pitch, -1000);
    EXPECT_EQ(m.image[49848], 0x18);
    EXPECT_EQ(m.image[49849], 0xFC);
    EXPECT_EQ(m.image[49850], 0x00);
    m.set(layout::version_word, 0x01020304U);
    EXPECT_EQ(m.image[0], 0x04);
    EXPECT_EQ(m.image[3], 0x01);
}

} // namespace
} // namespace organdump
