// The comparison of two models: one line per differing field element, the
// voice class changes, and the byte count that cmp -l gives.
#include "compare/compare.hpp"
#include "compare/lines.hpp"
#include "fuzz/fuzz_compare.hpp"
#include "kit/settings_diff_lines.hpp"
#include "kit/testkit.hpp"
#include "model/decode.hpp"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
namespace L = layout;
namespace V = layout::voice;

// Joins the lines in the order in which the differences are stored. An expected string therefore
// checks the order, the number of lines and the newline that ends each one, not just the wording.
std::string lines_of(const compare::comparison& c) {
    std::string out;
    for (const compare::difference& d : c.differences) {
        compare::append_difference_line(out, d);
    }
    return out;
}

// Counts by plain byte comparison, with no knowledge of fields or voice classes, so it can serve
// as an independent measure for the counts that the comparison reports.
std::size_t cmp_count(const model_image& a, const model_image& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < model_size; ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

// Compares with the plain names, which put GREAT or PEDAL before a stop number and give no quoted
// stop name. Tests that need other names call compare_models themselves. Without options, unused
// bytes are compared too.
compare::comparison compared(const model_image& a, const model_image& b,
                             const compare::compare_options& options = {}) {
    // Built on the first call and shared by the later ones, because the loops below call this
    // function many thousands of times.
    static const compare::model_names names = compare::plain_names();
    return compare::compare_models(a, b, names, options);
}

// One row of the table: how to build the two models and what the single difference between them
// must look like. The edit is applied to a copy of model A, so it starts from what base has set
// and needs to give just the change.
struct single_change {
    const char* what;
    std::function<void(model_builder&)> base; // both models
    std::function<void(model_builder&)> edit; // model B only
    const char* line;
    // The place of the difference as a path with indices from 0, whereas the printed line numbers
    // stops from 1: /sections/1/stops/4 is GREAT 05.
    const char* path;
    // First byte of the element, counted from the start of the model image and not from its
    // section or voice.
    std::size_t offset;
    // Width of the whole element, or length of the run for unused bytes. It can exceed the number
    // of changed bytes: a change inside model_name gives 13 however many characters differ.
    std::size_t size;
};

// The offsets are written as sums that show the layout. A voice byte lies at 24 + section * 6144 +
// stop * 192 + byte, where 6144 is 32 stops of 192 bytes; byte 171 of GREAT 05 is 24 + 6144 + 768
// + 171 = 7107. Panning arrays hold one byte per stop at section * 32 + stop, so index 36 is
// section 1, stop 4, and 69 is section 2, stop 5. Tremulant values are interleaved, 16 bytes per
// keyboard and 4 per tremulant, which gives 32 + 4 for [2][1].
const single_change single_changes[] = {
    {"global scalar with labels", [](model_builder& m) { m.set(L::temperament_idx, 2); },
     [](model_builder& m) { m.set(L::temperament_idx, 5); },
     "temperament_idx: 2 (WERCKMEISTER III) -> 5 (VALLOTTI)\n", "/globals/temperament_idx", 49946,
     1},
    {"value outside the label table", [](model_builder&) {},
     [](model_builder& m) { m.set(L::temperament_idx, 40); }, "temperament_idx: 0 (EQUAL) -> 40\n",
     "/globals/temperament_idx", 49946, 1},
    {"16-bit scalar, both bytes", [](model_builder&) {},
     [](model_builder& m) { m.set(L::pitch, -1000); },
     "pitch: 0 (440.00 Hz) -> -1000 (415.30 Hz)\n", "/globals/pitch", 49848, 2},
    {"per-keyboard array element", [](model_builder&) {},
     [](model_builder& m) { m.set(L::enc_map, 3, 1); }, "enc_map[CHOIR]: 0 (GT/PD) -> 1 (SWELL)\n",
     "/globals/enc_map/3", 49972, 1},
    {"interleaved tremulant byte", [](model_builder& m) { m.set(L::trem_depth, 2, 1, 9); },
     [](model_builder& m) { m.set(L::trem_speed, 2, 1, 7); }, "trem_speed[SWELL][1]: 0 -> 7\n",
     "/globals/trem_speed/2/1", 49721 + 32 + 4, 1},
    {"grid of 16-bit values", [](model_builder&) {},
     [](model_builder& m) { m.set(L::temperament_custom, 3, 11, -20); },
     "temperament_custom[CUSTOM 4][11]: 0 (+00.0 cents) -> -20 (-02.0 cents)\n",
     "/globals/temperament_custom/3/11", 49850 + 72 + 22, 2},
    {"text field", [](model_builder& m) { m.set_text(L::model_name, "St. Cecilia"); },
     [](model_builder& m) { m.set_text(L::model_name, "St. Cecilia 2"); },
     "model_name: \"St. Cecilia\" -> \"St. Cecilia 2\"\n", "/globals/model_name", 49949, 13},
    {"text field filled to its width",
     [](model_builder& m) { m.set_text(L::model_name, "ABCDEFGHIJKLM"); },
     [](model_builder& m) { m.set_text(L::model_name, "ABCDEFGHIJKL"); },
     "model_name: \"ABCDEFGHIJKLM\" -> \"ABCDEFGHIJKL\"\n", "/globals/model_name", 49949, 13},
    {"text with control, high and quote bytes",
     [](model_builder& m) { m.set_text(L::model_subname, "a\"b"); },
     [](model_builder& m) { m.set_text(L::model_subname, "a\x01\xe9\\"); },
     "model_subname: \"a\\\"b\" -> \"a\\x01\\xE9\\\\\"\n", "/globals/model_subname", 49962, 7},
    {"text whose bytes differ only behind its end",
     [](model_builder& m) { m.set_text(L::model_subname, "ab"); },
     [](model_builder& m) { m.set_byte(L::model_subname.offset + 4, 'x'); },
     "model_subname: \"ab\" -> \"ab\\x00\\x00x\"\n", "/globals/model_subname", 49962, 7},
    {"scope bit", [](model_builder& m) { m.set(L::scope_bits, 0, 0x08); },
     [](model_builder& m) { m.set(L::scope_bits, 0, 0); }, "scope: pitch_bit set -> clear\n",
     "/header/scope/pitch_bit", 8, 1},
    {"scope bits without a flag", [](model_builder&) {},
     [](model_builder& m) { m.set(L::scope_bits, 5, 0x48); },
     "scope_bits[5] unnamed bits: 0x00 -> 0x48\n", "/header/scope_unnamed_bits/5", 13, 1},
    {"version word", [](model_builder& m) { m.set(L::version_word, 0x00012A05); },
     [](model_builder& m) { m.set(L::version_word, 0x00012B05); },
     "version_word: 0x00012a05 (version 298) -> 0x00012b05 (version 299)\n", "/header/version_word",
     0, 4},
    {"PM voice field", [](model_builder& m) { m.set_voice<1>(1, 4, V::volumes, 40); },
     [](model_builder& m) { m.set_voice<1>(1, 4, V::volumes, 52); },
     "GREAT 05 volumes[1]: 40 -> 52\n", "/sections/1/stops/4/voice/volumes/1",
     24 + 6144 + 4 * 192 + 171, 1},
    {"PM voice field with labels", [](model_builder&) {},
     [](model_builder& m) { m.set_voice(7, 31, V::cel_type, 6); },
     "EXTRA2 32 cel_type: 0 (ORIG) -> 6 (+C)\n", "/sections/7/stops/31/voice/cel_type", 48984 + 183,
     1},
    {"PM signature word", [](model_builder&) {},
     [](model_builder& m) { m.set_byte(24 + 192 + 3, 0x80); },
     "PEDAL 02 signature: 0x00000000 -> 0x80000000\n", "/sections/0/stops/1/voice/signature",
     24 + 192, 4},
    {"orchestra voice field", [](model_builder& m) { m.set_voice(2, 0, V::voice_kind, 1); },
     [](model_builder& m) { m.set_voice(2, 0, V::vol_0, -5); }, "SWELL 01 vol_0: 0 -> -5\n",
     "/sections/2/stops/0/voice/vol_0", 24 + 2 * 6144 + 16, 1},
    {"internal panning of a stop", [](model_builder&) {},
     [](model_builder& m) { m.set(L::int_pan, 36, 9); }, "GREAT 05 int_pan: 0 (CC) -> 9 (CENTER)\n",
     "/sections/1/stops/4/panning/int_pan", 50091 + 36, 1},
    {"external panning of a stop, output 2", [](model_builder&) {},
     [](model_builder& m) { m.set(L::ext_pan, 1, 69, 8); },
     "SWELL 06 ext_pan[EXT_PAN_2]: 0 (CC) -> 8 (MONO)\n", "/sections/2/stops/5/panning/ext_pan/1",
     50347 + 256 + 69, 1},
    {"note number", [](model_builder& m) { m.set(L::organ_solo_note, 55); },
     [](model_builder& m) { m.set(L::organ_solo_note, 56); },
     "organ_solo_note: 55 (G_3) -> 56 (G#3)\n", "/globals/organ_solo_note", 50083, 1},
    {"PM range end, the note number minus 30", [](model_builder&) {},
     [](model_builder& m) { m.set_voice(0, 2, V::note_range_to, 30); },
     "PEDAL 03 note_range_to: 0 (F#1) -> 30 (C_4)\n", "/sections/0/stops/2/voice/note_range_to",
     24 + 2 * 192 + 17, 1},
    {"program number in hexadecimal, bit 7 left out",
     [](model_builder& m) { m.set_voice(3, 1, V::voice_kind, 1).set_voice(3, 1, V::pg_0, 32); },
     [](model_builder& m) { m.set_voice(3, 1, V::pg_0, 0x80 + 33); },
     "CHOIR 02 pg_0: 0x20 -> 0xA1 (PG 21)\n", "/sections/3/stops/1/voice/pg_0", 24 + 3 * 6144 + 192,
     1},
    {"keyboard number of a voice", [](model_builder&) {},
     [](model_builder& m) { m.set_voice(0, 0, V::swl_keyb, 2); },
     "PEDAL 01 swl_keyb: 0 (PEDAL) -> 2 (SWELL)\n", "/sections/0/stops/0/voice/swl_keyb", 24 + 5,
     1},
    {"keyboard number naming no section", [](model_builder&) {},
     [](model_builder& m) { m.set(L::organ_solo_to, 8); }, "organ_solo_to: 0 (PEDAL) -> 8\n",
     "/globals/organ_solo_to", 50082, 1},
    {"bass source, the section minus 1", [](model_builder& m) { m.set(L::ap_mode, -2); },
     [](model_builder& m) { m.set(L::ap_mode, 1); }, "ap_mode: -2 (P.A.P.) -> 1 (SWELL)\n",
     "/globals/ap_mode", 50080, 1},
    {"milliseconds in steps of 10", [](model_builder&) {},
     [](model_builder& m) { m.set(L::thumb_pistons_delay, 25); },
     "thumb_pistons_delay: 0 (0 msec) -> 25 (250 msec)\n", "/globals/thumb_pistons_delay", 51900,
     1},
    {"a word for zero and one for the rest", [](model_builder&) {},
     [](model_builder& m) { m.set(L::trem_shape, 1, 2, 3); },
     "trem_shape[GREAT][2]: 0 (SIN) -> 3 (TRI)\n", "/globals/trem_shape/1/2", 49723 + 16 + 8, 1},
    {"router switched off", [](model_builder&) {},
     [](model_builder& m) { m.set(L::orch_router_first, 1, -1); },
     "orch_router_first[1]: 0 -> -1 (OFF)\n", "/globals/orch_router_first/1", 51888, 1},
    // The values of a technician's edit, each with the meaning the report
    // prints after its stored number.
    {"split note of a split voice",
     [](model_builder& m) {
         // The voice kind belongs in base so that both models hold a split voice; set in the edit
         // alone it would add a voice class line. The split note is a plain note number, 67 for
         // G_4, unlike the PM range end above, where 30 is stored for note 60, C_4.
         m.set_voice(1, 2, V::voice_kind, 2).set_voice(1, 2, V::split_note, 67);
     },
     [](model_builder& m) { m.set_voice(1, 2, V::split_note, 62); },
     "GREAT 03 split_note: 67 (G_4) -> 62 (D_4)\n", "/sections/1/stops/2/voice/split_note",
     24 + 6144 + 2 * 192 + 26, 1},
    {"program number without bit 7: the number is the program",
     [](model_builder& m) { m.set_voice(3, 1, V::voice_kind, 1).set_voice(3, 1, V::pg_0, 0x20); },
     [](model_builder& m) { m.set_voice(3, 1, V::pg_0, 0x25); }, "CHOIR 02 pg_0: 0x20 -> 0x25\n",
     "/sections/3/stops/1/voice/pg_0", 24 + 3 * 6144 + 192, 1},
    {"delay in steps of 10 msec", [](model_builder& m) { m.set(L::thumb_pistons_delay, 25); },
     [](model_builder& m) { m.set(L::thumb_pistons_delay, 30); },
     "thumb_pistons_delay: 25 (250 msec) -> 30 (300 msec)\n", "/globals/thumb_pistons_delay", 51900,
     1},
    {"physical keyboard by its section's name", [](model_builder& m) { m.set(L::sostenuto, 0, 1); },
     [](model_builder& m) { m.set(L::sostenuto, 0, 0); }, "sostenuto[PEDAL]: 1 (ON) -> 0 (off)\n",
     "/globals/sostenuto/0", 50071, 1},
    {"custom temperament step", [](model_builder& m) { m.set(L::temperament_custom, 0, 3, -59); },
     [](model_builder& m) { m.set(L::temperament_custom, 0, 3, -50); },
     "temperament_custom[CUSTOM 1][3]: -59 (-05.9 cents) -> -50 (-05.0 cents)\n",
     "/globals/temperament_custom/0/3", 49850 + 6, 2},
    // The indices the report names.
    {"tremulant of a keyboard section", [](model_builder&) {},
     [](model_builder& m) { m.set(L::trem_speed, 1, 2, 5); }, "trem_speed[GREAT][2]: 0 -> 5\n",
     "/globals/trem_speed/1/2", 49721 + 16 + 8, 1},
    {"MIDI filter by its message kind", [](model_builder&) {},
     [](model_builder& m) { m.set(L::midi_rx_filter, 1, 1); },
     "midi_rx_filter[PG]: 0 (..) -> 1 (XX)\n", "/globals/midi_rx_filter/1", 50038, 1},
    {"reversible by its type", [](model_builder&) {},
     [](model_builder& m) { m.set(L::reversible_mode, 3, 1); },
     "reversible_mode[TYPE 4]: 0 (MEMORY) -> 1 (STOP)\n", "/globals/reversible_mode/3", 51899, 1},
    {"equaliser band of an external output", [](model_builder&) {},
     [](model_builder& m) { m.set(L::ext_equalizer, 27, 4, -3); },
     "ext_equalizer[EXT OUT #28][4]: 0 -> -3\n", "/globals/ext_equalizer/27/4", 51957 + 27 * 5 + 4,
     1},
    {"reverb insert of the subwoofer", [](model_builder&) {},
     [](model_builder& m) { m.set(L::ext_out_r_rev_ins, 0, 7); },
     "ext_out_r_rev_ins[LSUB]: 0 -> 7\n", "/globals/ext_out_r_rev_ins/0", 52182, 1},
    {"reverb insert of an external output", [](model_builder&) {},
     [](model_builder& m) { m.set(L::ext_out_l_rev_ins, 2, 7); },
     "ext_out_l_rev_ins[EXT OUT #02]: 0 -> 7\n", "/globals/ext_out_l_rev_ins/2", 52155, 1},
    {"unused header byte", [](model_builder&) {}, [](model_builder& m) { m.set_byte(5, 1); },
     "unused_4_7 byte 5: 00 -> 01\n", "/header/unused_4_7/1", 5, 1},
    {"run of unused bytes", [](model_builder&) {},
     [](model_builder& m) { m.set_byte(52700, 1).set_byte(52701, 0xab).set_byte(52702, 0xff); },
     "unused_52641_56615 bytes 52700-52702: 00 00 00 -> 01 ab ff\n",
     "/globals/unused_52641_56615/59", 52700, 3},
    {"unused voice byte", [](model_builder&) {},
     [](model_builder& m) { m.set_byte(24 + 30, 0xff); },
     "PEDAL 01 pm_unused_20_163 byte 30: 00 -> ff\n",
     "/sections/0/stops/0/voice/pm_unused_20_163/10", 24 + 30, 1},
};

// Runs the rows through one comparison each and checks the printed line, the path, the position
// and the counts. Since the whole output must equal one line, a row also fails when its change
// shows up in a second field.
TEST(Comparison, EachSingleChangeGivesExactlyItsLine) {
    for (const single_change& c : single_changes) {
        SCOPED_TRACE(c.what);
        model_builder a;
        c.base(a);
        // The copy has to come after base and before the edit. Otherwise the values of base would
        // themselves be differences.
        model_builder b = a;
        c.edit(b);
        const compare::comparison result = compared(a.image, b.image);
        EXPECT_EQ(lines_of(result), c.line);
        // Stops the test before differences[0] is read from an empty list. The text is compared
        // first, so a failure still shows which lines were printed.
        ASSERT_EQ(result.differences.size(), 1U);
        const compare::difference& d = result.differences[0];
        EXPECT_EQ(compare::difference_pointer(d).view(), c.path);
        EXPECT_EQ(d.offset, c.offset);
        EXPECT_EQ(d.size, c.size);
        // Changed bytes and width are separate numbers. The custom temperament step from -59 to
        // -50 is 0xFFC5 to 0xFFCE in 16 bits: size is 2, but just the low byte differs, so bytes
        // is 1.
        EXPECT_EQ(d.bytes, cmp_count(a.image, b.image));
        EXPECT_EQ(result.differing_bytes, cmp_count(a.image, b.image));
        // The header and the globals count as a section here as well, so rows such as the version
        // word also give 1.
        EXPECT_EQ(result.sections, 1U);
    }
}

// Each case of the settings table, changed from 0 to its value, gives its
// row's line, and the line shows the meaning the report prints: after the
// stored number, or, for a program number that equals its byte, as the
// number itself.
TEST(Lines, EachSettingShowsTheMeaningTheReportPrints) {
    // Ties three tables together: the row with its expected line, the settings case it belongs to,
    // and the meaning stored in that case. Checking the line against the meaning as well catches a
    // row whose text was changed without its case.
    for (const testkit::setting_diff_line& row : testkit::setting_diff_lines) {
        SCOPED_TRACE(row.line);
        const testkit::setting_case* c = testkit::case_of(row);
        // The case is dereferenced from here on, so a row without one has to end the test.
        ASSERT_NE(c, nullptr) << "no case of the settings table";
        // The same case with the value 0. The voice kind is kept, so the two models agree in voice
        // class and the setting is the one thing that changes.
        const testkit::setting_case zero{c->entry, 0, c->voice_kind, c->meaning, c->report_line};
        const std::string line =
            lines_of(compared(testkit::setting_case_model(zero), testkit::setting_case_model(*c)));
        EXPECT_EQ(line, row.line);
        const std::string meaning = c->meaning;
        // The usual form, a stored number followed by its meaning, as in "-> 30 (300 msec)".
        // Including the closing bracket and the newline makes sure that the meaning belongs to the
        // new value and not to the old one.
        const bool after_number = line.ends_with(" (" + meaning + ")\n");
        // The form for a program number that equals its byte. Dropping the three characters of "PG
        // " from "PG 25" leaves 25, and the line must then end in "-> 0x25".
        const bool as_number =
            meaning.starts_with("PG ") && line.ends_with(" -> 0x" + meaning.substr(3) + "\n");
        EXPECT_TRUE(after_number || as_number) << "the line does not show " << meaning;
    }
}

TEST(Comparison, IdenticalModelsHaveNoDifference) {
    model_builder a;
    // Fills a number, a text and an unused byte, so that equality is tested on contents other than
    // zeros.
    a.set(L::temperament_idx, 3).set_text(L::model_name, "X").set_byte(56615, 7);
    const compare::comparison result = compared(a.image, a.image);
    EXPECT_TRUE(result.differences.empty());
    EXPECT_EQ(result.differing_bytes, 0U);
    EXPECT_EQ(result.fields, 0U);
    EXPECT_EQ(result.sections, 0U);
}

TEST(Comparison, StopNamesComeFromTheNames) {
    model_builder a;
    model_builder b;
    // Index 36 is 1 * 32 + 4, the same stop as section 1, stop 4. The two changes lie in different
    // parts of the image, yet they count as two fields of one section.
    b.set_voice<1>(1, 4, V::volumes, 52).set(L::int_pan, 36, 1);
    // A copy that can be changed. The remaining names stay plain, and a stop without a name gets
    // no quoted part in its line.
    compare::model_names names = compare::plain_names();
    names.sections[1] = "HAUPTWERK";
    names.stops[1][4] = "Principal 8";
    const compare::comparison result = compare::compare_models(a.image, b.image, names, {});
    EXPECT_EQ(lines_of(result), "HAUPTWERK 05 \"Principal 8\" volumes[1]: 0 -> 52\n"
                                "HAUPTWERK 05 \"Principal 8\" int_pan: 0 (CC) -> 1 (CC_REV)\n");
    EXPECT_EQ(result.sections, 1U);
    EXPECT_EQ(result.fields, 2U);
}

// The section and stop names of a line through the text policy's line
// form: text as is, backslash and double quote behind a backslash, control
// bytes and bytes that form no character as \xHH.
TEST(Lines, NamesAreEscapedByTheLineForm) {
    // A name as it is stored and the text that the line must show for it.
    struct escape_case {
        const char* raw;
        const char* shown;
    };
    // The last case covers the limits: 0x01 and 0x1F as control bytes, 0x7F as well, and 0xE9,
    // which begins a UTF-8 sequence that the tilde cannot continue. The tilde and the trailing
    // space are printable and stay. The hexadecimal digits come out in upper case.
    const escape_case cases[] = {
        {"Principal 8", "Principal 8"},
        {"Vox \"humana\"", "Vox \\\"humana\\\""},
        {"Back\\slash", "Back\\\\slash"},
        {"\x01\x1f\x7f\xe9~ ", "\\x01\\x1F\\x7F\\xE9~ "},
    };
    model_builder a;
    model_builder b;
    b.set_voice<1>(1, 4, V::volumes, 52);
    // A keyboard number's label is the section's name: escaped the same.
    b.set_voice(1, 4, V::swl_keyb, 1);
    for (const escape_case& c : cases) {
        SCOPED_TRACE(c.raw);
        compare::model_names names = compare::plain_names();
        names.sections[1] = c.raw;
        names.stops[1][4] = c.raw;
        const compare::comparison result = compare::compare_models(a.image, b.image, names, {});
        // The raw name is used in three places: before the stop number, in quotes after it, and as
        // the label of keyboard 1. Keyboard 0 keeps its plain label PEDAL. swl_keyb is printed
        // first although it was set last, because it is byte 5 of the voice and volumes[1] is byte
        // 171.
        const std::string stop = std::string(c.shown) + " 05 \"" + c.shown + "\" ";
        EXPECT_EQ(lines_of(result), stop + "swl_keyb: 0 (PEDAL) -> 1 (" + c.shown + ")\n" + stop +
                                        "volumes[1]: 0 -> 52\n");
    }
}

// A PM voice and an orchestra voice give different meanings to the same 192 bytes, so a value of
// one has no counterpart in the other. Each reading is listed with a note in place of the missing
// side.
TEST(Comparison, ClassChangeBetweenViewsListsEachSideOnItsOwn) {
    model_builder a;
    a.set_voice<1>(1, 4, V::volumes, 40);
    model_builder b;
    // Byte 171 of the voice is where model A has volumes[1]. Its change from 40 to 52 is listed
    // twice, once as the PM field and once as an unused orchestra byte, there in hexadecimal: 52
    // is 0x34.
    b.set_voice(1, 4, V::voice_kind, 3).set_byte(24 + 6144 + 4 * 192 + 171, 52);
    const compare::comparison result = compared(a.image, b.image);
    EXPECT_EQ(lines_of(result), "GREAT 05: voice class PM -> layer\n"
                                "GREAT 05 signature: 0x00000000 -> (not a PM voice)\n"
                                "GREAT 05 voice_kind: (not an orchestra voice) -> 3\n"
                                "GREAT 05 volumes[1]: 40 -> (not a PM voice)\n"
                                "GREAT 05 orch_unused_27_191 byte 171: (not an orchestra voice) "
                                "-> 34\n");
    // Two bytes differ, the voice kind and byte 171, and each is read in both views. The voice
    // kind lies within the signature word, which is why the signature is listed. The three named
    // lines count as fields; the class line does not. Byte 171 is already counted by volumes[1],
    // so the unused reading adds no unnamed byte.
    EXPECT_EQ(compare::summary_line(result),
              "Summary: fields 3, sections 1, unnamed bytes 0, differing bytes 2\n");
    // The entries below are read by index, so a wrong count must end the test here.
    ASSERT_EQ(result.differences.size(), 5U);
    EXPECT_EQ(result.differences[0].kind, compare::difference_kind::class_change);
    EXPECT_EQ(compare::difference_pointer(result.differences[0]).view(),
              "/sections/1/stops/4/voice");
    // The class line points at the voice as a whole and counts no bytes. The lines that follow it
    // count them, and a count here would make the total too high.
    EXPECT_EQ(result.differences[0].bytes, 0U);
    EXPECT_FALSE(result.differences[1].b.present);
    EXPECT_FALSE(result.differences[2].a.present);
    // No line pairs a PM reading with an orchestra reading.
    for (const compare::difference& d : result.differences) {
        // Model A holds the PM voice, so a PM field can have a value on that side alone; for
        // orchestra fields it is the other way round. The entry pointer is tested before its view
        // is read.
        if (d.entry != nullptr && d.entry->view == voice_view::pm) {
            EXPECT_FALSE(d.b.present) << d.field;
        }
        if (d.entry != nullptr && d.entry->view == voice_view::orchestra) {
            EXPECT_FALSE(d.a.present) << d.field;
        }
    }
}

// Single, split and empty voices share the orchestra view. A change among them adds the class
// line, but the fields still have a value on both sides and are printed as ordinary pairs.
TEST(Comparison, ClassChangeWithinOneViewComparesTheFieldsAsUsual) {
    model_builder a;
    a.set_voice(0, 2, V::voice_kind, 1).set_voice(0, 2, V::pg_1, 4);
    model_builder b = a;
    b.set_voice(0, 2, V::voice_kind, 2);
    model_builder c = a;
    // An id_num of -1 makes the voice empty although voice_kind is still 1. That field therefore
    // gets no line of its own, and the class line is explained by id_num.
    c.set_voice(0, 2, V::id_num, -1);
    EXPECT_EQ(lines_of(compared(a.image, b.image)), "PEDAL 03: voice class single -> split\n"
                                                    "PEDAL 03 voice_kind: 1 -> 2\n");
    EXPECT_EQ(lines_of(compared(a.image, c.image)), "PEDAL 03: voice class single -> empty\n"
                                                    "PEDAL 03 id_num: 0 -> -1\n");
}

TEST(Comparison, IgnoringUnusedLeavesTheRangesOutAndSaysSo) {
    model_builder a;
    model_builder b;
    // One unused byte in the header, one in the globals, and one named field in the globals. That
    // makes two sections and three differing bytes.
    b.set_byte(5, 1).set_byte(52700, 2).set(L::master_volume, 3);
    const compare::comparison all = compared(a.image, b.image);
    EXPECT_EQ(compare::summary_line(all),
              "Summary: fields 1, sections 2, unnamed bytes 2, differing bytes 3\n");
    // Without the two unused bytes the header has no difference left, so sections drops from 2 to
    // 1. The differing bytes drop from 3 to 1 and no longer equal the plain byte count of the two
    // images.
    const compare::comparison named = compared(a.image, b.image, {.ignore_unused = true});
    EXPECT_EQ(lines_of(named), "master_volume: 0 -> 3\n");
    EXPECT_EQ(compare::summary_line(named),
              "Summary: fields 1, sections 1, unnamed bytes ignored, differing bytes 1\n");
}

TEST(Comparison, SeveralScopeFlagsOfOneByteCountTheByteOnce) {
    model_builder a;
    model_builder b;
    // 0x81 sets bits 0 and 7 of byte 1, which are both named flags. 0x09 sets bit 0 of byte 5, a
    // named flag, and bit 3, which has no name. The line for unnamed bits masks the named ones out
    // and so shows 0x08, not 0x09.
    b.set(L::scope_bits, 1, 0x81).set(L::scope_bits, 5, 0x09);
    const compare::comparison result = compared(a.image, b.image);
    EXPECT_EQ(lines_of(result), "scope: midi_filter_bit clear -> set\n"
                                "scope: ap_bit clear -> set\n"
                                "scope: coupled_notes_to_midi_out_bit clear -> set\n"
                                "scope_bits[5] unnamed bits: 0x00 -> 0x08\n");
    // Four lines come from two bytes. Adding one byte per line would give 4 here and break the
    // agreement with the plain byte count.
    EXPECT_EQ(result.differing_bytes, 2U);
    EXPECT_EQ(result.fields, 4U);
}

// For random pairs of models, sparse and dense, the bytes the differences
// count add up to what cmp -l counts, and every differing byte lies in a
// difference that counts it.
TEST(Comparison, DifferingBytesAlwaysAddUpToTheCmpCount) {
    // A fixed seed makes the sequence the same in every run, so a failing round can be repeated.
    std::mt19937 random(20261221);
    for (int round = 0; round < 60; ++round) {
        model_image a{};
        model_image b{};
        for (std::size_t i = 0; i < model_size; ++i) {
            // Random contents give voices of mixed classes and values outside the label tables,
            // which the builder cases above cover just one at a time.
            a[i] = static_cast<std::uint8_t>(random());
        }
        b = a;
        // Rounds 0 to 19 make up to 39 changes and rounds 20 to 39 up to 3999. The last twenty
        // make none here and are filled by the loop below.
        const unsigned changes = round < 20 ? random() % 40 : round < 40 ? random() % 4000 : 0;
        for (unsigned n = 0; n < changes; ++n) {
            // A write can hit the same place twice or store the value already there. The number of
            // differing bytes can thus be smaller than changes, and the checks use cmp_count
            // instead.
            b[random() % model_size] = static_cast<std::uint8_t>(random());
        }
        if (round >= 40) {
            for (std::size_t i = 0; i < model_size; ++i) {
                // Redraws about one byte in three, so that many fields differ at once and voice
                // classes change in large numbers.
                b[i] = static_cast<std::uint8_t>(random() % 3 == 0 ? random() : a[i]);
            }
        }
        const compare::comparison result = compared(a, b);
        std::size_t sum = 0;
        // For each byte, the number of differences that cover it.
        std::vector<int> named(model_size, 0);
        for (const compare::difference& d : result.differences) {
            sum += d.bytes;
            for (std::size_t i = d.offset; i < d.offset + d.size; ++i) {
                // A class change covers its voice without reading a value from it, so it adds
                // nothing. If it did, a changed byte that no field or unused run lists would go
                // unnoticed.
                named[i] += d.kind == compare::difference_kind::class_change ? 0 : 1;
            }
            // A run is all differing bytes; only the second reading of
            // bytes that a class change reads twice counts fewer.
            if (d.kind == compare::difference_kind::unused && d.a.present && d.b.present) {
                EXPECT_EQ(d.bytes, d.size);
            }
            EXPECT_LE(d.bytes, d.size);
        }
        // Three counts made in different ways must agree: the sum over the differences, the plain
        // comparison and, in the next check, the total that the comparison keeps.
        EXPECT_EQ(sum, cmp_count(a, b));
        EXPECT_EQ(result.differing_bytes, sum);
        for (std::size_t i = 0; i < model_size; ++i) {
            if (a[i] != b[i]) {
                // Greater than 0 and not equal to 1, because a voice that changes between the
                // views has its bytes read twice. The check runs one way, as a wide field also
                // covers bytes that are equal.
                ASSERT_GT(named[i], 0) << "byte " << i;
            }
        }
    }
}

// Comparing only the areas whose span holds a changed byte gives the same
// lines and counts as the whole comparison: every byte a difference names
// lies in the span of the area that names it, for a single byte changed
// anywhere and for many at once.
// The per-stop values compared stop by stop give the differences of their
// areas, each stop's in file order, with the same counts.
TEST(Comparison, StopValuesComparedStopByStopAreThoseOfTheirAreas) {
    std::mt19937 random(77);
    model_image a{};
    model_image b{};
    // Fills just the per-stop arrays and leaves the rest zero in both models. With three possible
    // values, about a third of the bytes are equal, so stops with and without a difference both
    // occur.
    for (std::size_t i = L::int_pan.offset; i < L::ext_pan_to.offset + 512; ++i) {
        a[i] = static_cast<std::uint8_t>(random() % 3);
        b[i] = static_cast<std::uint8_t>(random() % 3);
    }
    const compare::model_names names = compare::plain_names();
    compare::comparison by_area;
    for (int area = 0; area < compare::area_count; ++area) {
        if (compare::area_of_stops(area)) {
            // Each call adds to the same comparison, so the counts build up over the areas.
            compare::compare_area(a, b, names, {}, area, by_area);
        }
    }
    compare::comparison by_stop;
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            compare::compare_stop_values(a, b, names, {}, k, s, by_stop);
        }
    }
    // Two empty lists would be equal too and would prove nothing.
    ASSERT_FALSE(by_area.differences.empty());
    // The areas list one array after another, so the differences of a stop are scattered. Picking
    // them out stop by stop, in the order found, gives the order that compare_stop_values must
    // produce.
    std::vector<std::string> wanted;
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            for (const compare::difference& d : by_area.differences) {
                if (d.section == k && d.stop == s) {
                    wanted.emplace_back(compare::difference_pointer(d).view());
                }
            }
        }
    }
    std::vector<std::string> got;
    for (const compare::difference& d : by_stop.differences) {
        got.emplace_back(compare::difference_pointer(d).view());
    }
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(by_stop.fields, by_area.fields);
    EXPECT_EQ(by_stop.differing_bytes, by_area.differing_bytes);
    // A section comes up in many calls on both sides, by array in one and by stop in the other,
    // and has to be counted alike.
    EXPECT_EQ(by_stop.sections, by_area.sections);
}

TEST(Comparison, AreasWithoutAChangedByteGiveNothing) {
    const compare::model_names names = compare::plain_names();
    // Compares the area only where memcmp finds a changed byte within its span. A difference that
    // depends on a byte outside the span would be missed here and show up as a missing line.
    const auto by_spans = [&](const model_image& a, const model_image& b) {
        compare::comparison c;
        for (int area = 0; area < compare::area_count; ++area) {
            const compare::area_bounds span = compare::area_span(area);
            // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda returns
            // a comparison.
            EXPECT_LE(span.end, model_size);
            // The first test skips an area with an empty span and keeps the length of the memcmp
            // from wrapping around.
            if (span.end > span.first && std::memcmp(a.data() + span.first, b.data() + span.first,
                                                     span.end - span.first) != 0) {
                compare::compare_area(a, b, names, {}, area, c);
            }
        }
        return c;
    };
    std::mt19937 random(11);
    const model_image base = fuzz::fixed_model();
    std::size_t compared_bytes = 0;
    // Steps of 1 to 7 bytes reach the whole image without running two comparisons for each of its
    // bytes.
    for (std::size_t at = 0; at < model_size; at += 1 + random() % 7) {
        model_image b = base;
        // The mask is between 1 and 255, never 0, so the byte is sure to change and a difference
        // is sure to exist.
        b[at] = static_cast<std::uint8_t>(b[at] ^ (1U + random() % 255));
        const compare::comparison whole = compared(base, b);
        const compare::comparison part = by_spans(base, b);
        ASSERT_EQ(lines_of(part), lines_of(whole)) << "byte " << at;
        ASSERT_EQ(compare::summary_line(part), compare::summary_line(whole)) << "byte " << at;
        // Holds also when the byte changes the voice class and is then read in both views.
        ASSERT_EQ(part.differing_bytes, 1U) << "byte " << at;
        ++compared_bytes;
    }
    // Steps of at most 7 give at least model_size / 7 positions, so an eighth is exceeded whatever
    // the random numbers are.
    EXPECT_GT(compared_bytes, model_size / 8);
    model_image noise = base;
    for (int n = 0; n < 300; ++n) {
        noise[random() % model_size] = static_cast<std::uint8_t>(random());
    }
    // Equal text also means equal order, so the areas taken by rising number must follow the order
    // of the whole comparison.
    EXPECT_EQ(lines_of(by_spans(base, noise)), lines_of(compared(base, noise)));
    EXPECT_EQ(compare::summary_line(by_spans(base, noise)),
              compare::summary_line(compared(base, noise)));
}

// The fuzz harness's check holds for the models it meets: the fixed model
// itself, an empty one, and one of random bytes.
TEST(Comparison, FuzzCheckAcceptsWhatTheComparisonPromises) {
    std::mt19937 random(7);
    model_image noise{};
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    EXPECT_EQ(compared(fuzz::fixed_model(), fuzz::fixed_model()).differences.size(), 0U);
    fuzz::check_comparison(fuzz::fixed_model());
    fuzz::check_comparison(model_image{});
    fuzz::check_comparison(noise);
    // Makes sure that the fixed model has named fields that are not zero; otherwise it would be no
    // different a case from the empty one.
    EXPECT_GT(compared(fuzz::fixed_model(), model_image{}).fields, 0U);
}

} // namespace
} // namespace organdump
