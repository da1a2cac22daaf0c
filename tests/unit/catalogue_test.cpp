// The field catalogue at run time: every byte of the image belongs to one
// entry, the entries agree with the descriptors the report reads, and the
// decoded stop and header values.
#include "kit/testkit.hpp"
#include "model/catalogue.hpp"
#include "model/decode.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
namespace L = layout;

// Counts, per byte of the image, the elements of the given view that hold
// it: the header and global entries, and the voice entries of the view in
// each of the 256 records.
std::vector<int> byte_owners(voice_view view) {
    std::vector<int> owners(model_size, 0);
    // The bound check lives in a lambda returning void because a fatal gtest assertion returns
    // without a value, which byte_owners cannot do. A failure leaves just this element, before the
    // increment could write past the vector, and the walk goes on with the next one.
    auto mark = [&](std::size_t offset, std::size_t size) {
        for (std::size_t b = 0; b < size; ++b) {
            ASSERT_LT(offset + b, model_size);
            ++owners[offset + b];
        }
    };
    auto mark_list = [&](const auto& list) {
        for (const catalogue_entry& e : list) {
            for (std::size_t i = 0; i < e.rows; ++i) {
                for (std::size_t j = 0; j < e.cols; ++j) {
                    // Offsets come from the entry's strides, so an array whose elements lie apart
                    // claims just its own bytes: element (1, 2) of trem_speed is at 49721 + 16 + 2
                    // * 4 = 49745, and the three bytes up to the next column must belong to other
                    // entries.
                    mark(e.element_offset(i, j), e.element_size);
                }
            }
        }
    };
    mark_list(L::header_entries);
    mark_list(L::global_entries);
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            for (const catalogue_entry& e : L::voice_entries) {
                // The two views lay different fields over the same record bytes, so counting both
                // would give a byte two owners: noises covers bytes 179 to 181 of a record, which
                // lie inside orch_unused_27_191.
                if (!in_view(e, view)) {
                    continue;
                }
                for (std::size_t i = 0; i < e.element_count(); ++i) {
                    mark(voice_element_offset(e, k, s, i), e.element_size);
                }
            }
        }
    }
    return owners;
}

TEST(Catalogue, EveryByteBelongsToExactlyOneEntryInEachView) {
    for (voice_view view : {voice_view::pm, voice_view::orchestra}) {
        const std::vector<int> owners = byte_owners(view);
        for (std::size_t b = 0; b < model_size; ++b) {
            // A count of 0 is a gap in the catalogue and 2 or more an overlap. The fatal form
            // stops at the first bad byte, since one misplaced entry would otherwise report every
            // byte it touches.
            ASSERT_EQ(owners[b], 1) << "byte " << b << " in view " << static_cast<int>(view);
        }
    }
}

TEST(Catalogue, NamesAreUniqueInTheirScope) {
    // Header and global names share one set, so a name found in both lists fails too. find_entry
    // gives one entry per name, so a duplicate would leave an entry that cannot be reached by its
    // name.
    std::set<std::string> model_names;
    for (const auto& e : L::header_entries) {
        EXPECT_TRUE(model_names.insert(e.name).second) << e.name;
    }
    for (const auto& e : L::global_entries) {
        EXPECT_TRUE(model_names.insert(e.name).second) << e.name;
    }
    // Voice names start from an empty set: a voice field may carry the same name as a model field,
    // as the two are looked up in separate lists.
    std::set<std::string> voice_names;
    for (const auto& e : L::voice_entries) {
        EXPECT_TRUE(voice_names.insert(e.name).second) << e.name;
    }
}

// One expected catalogue entry, compared member by member with the one found under its name. The
// numbers are written out, not computed from the descriptors, so a shift in the layout shows up
// here.
struct shape_case {
    const char* name;
    entry_region region;
    entry_kind kind;
    value_type type;
    // Offsets count from the start of the image, but for the voice region from the start of a
    // record. Rows and cols count elements and strides count bytes: temperament_custom has 12
    // two-byte columns, hence a row stride of 24, and its 4 rows end at 49850 + 96 = 49946, where
    // temperament_idx begins.
    std::size_t offset, rows, cols, row_stride, col_stride;
    // Null for a field without named values. The test compares addresses, so an equal copy of a
    // table would not pass.
    const label_table* labels;
};

// Rows written from the model's layout, one per shape and region.
const shape_case shape_cases[] = {
    {"version_word", entry_region::header, entry_kind::value, value_type::u32, 0, 1, 1, 4, 4,
     nullptr},
    {"unused_4_7", entry_region::header, entry_kind::unused, value_type::u8, 4, 4, 1, 1, 1,
     nullptr},
    {"scope_bits", entry_region::header, entry_kind::value, value_type::u8, 8, 6, 1, 1, 1, nullptr},
    {"unused_49176_49719", entry_region::global, entry_kind::unused, value_type::u8, 49176, 544, 1,
     1, 1, nullptr},
    {"trem_speed", entry_region::global, entry_kind::value, value_type::i8, 49721, 8, 4, 16, 4,
     nullptr},
    {"temperament_custom", entry_region::global, entry_kind::value, value_type::i16, 49850, 4, 12,
     24, 2, nullptr},
    {"temperament_idx", entry_region::global, entry_kind::value, value_type::i8, 49946, 1, 1, 1, 1,
     &temperament_names},
    {"model_name", entry_region::global, entry_kind::text, value_type::u8, 49949, 13, 1, 1, 1,
     nullptr},
    {"int_pan", entry_region::per_stop, entry_kind::value, value_type::i8, 50091, 256, 1, 1, 1,
     &int_pan_names},
    {"ext_pan_to", entry_region::per_stop, entry_kind::value, value_type::i8, 51371, 2, 256, 256, 1,
     nullptr},
    {"unused_51895", entry_region::global, entry_kind::unused, value_type::u8, 51895, 1, 1, 1, 1,
     nullptr},
    {"main_page_plus_minus", entry_region::global, entry_kind::value, value_type::i8, 52640, 1, 1,
     1, 1, &main_page_names},
    {"unused_52641_56615", entry_region::global, entry_kind::unused, value_type::u8, 52641, 3975, 1,
     1, 1, nullptr},
    {"signature", entry_region::voice, entry_kind::value, value_type::i32, 0, 1, 1, 4, 4, nullptr},
    {"cp_pol", entry_region::voice, entry_kind::value, value_type::i32, 12, 1, 1, 4, 4,
     &cp_pol_names},
    {"noises", entry_region::voice, entry_kind::value, value_type::i8, 179, 3, 1, 1, 1, nullptr},
    {"orch_unused_27_191", entry_region::voice, entry_kind::unused, value_type::u8, 27, 165, 1, 1,
     1, nullptr},
};

TEST(Catalogue, EntriesHaveTheirShapeTypeAndLabels) {
    for (const shape_case& c : shape_cases) {
        SCOPED_TRACE(c.name);
        // Per-stop arrays are kept in the global list though their region is per_stop, so they
        // take the last branch together with the global fields.
        const catalogue_entry* e =
            c.region == entry_region::header  ? find_entry(L::header_entries, c.name)
            : c.region == entry_region::voice ? find_entry(L::voice_entries, c.name)
                                              : find_entry(L::global_entries, c.name);
        // Must be fatal, as the checks below go through the pointer. A name that is not found
        // therefore also ends the test for the rows after it.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->region, c.region);
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->type, c.type);
        EXPECT_EQ(e->is_signed, c.type == value_type::i8 || c.type == value_type::i16 ||
                                    c.type == value_type::i32);
        EXPECT_EQ(e->offset, c.offset);
        EXPECT_EQ(e->rows, c.rows);
        EXPECT_EQ(e->cols, c.cols);
        EXPECT_EQ(e->row_stride, c.row_stride);
        EXPECT_EQ(e->col_stride, c.col_stride);
        EXPECT_EQ(e->labels, c.labels);
    }
}

// The flag that the compile-time code reads in place of comparing a table's
// address with nullptr says the same as the address, for every entry.
TEST(Catalogue, LabelledSaysWhetherThereIsATable) {
    const auto check = [](const auto& list) {
        for (const catalogue_entry& e : list) {
            // This compares presence alone; that an entry points to the right table is checked by
            // the shape test for the entries listed there.
            EXPECT_EQ(e.labelled, e.labels != nullptr) << e.name;
        }
    };
    check(L::header_entries);
    check(L::global_entries);
    check(L::voice_entries);
}

// Values set through the report's descriptors read back through the
// run-time entries, at the same elements.
// The proof that a field's named indices are as many as its rows refuses a
// row whose naming does not fit: a physical keyboard's naming on an array
// of 8, a keyboard section's on one of 6, a naming on a text.
TEST(Catalogue, NamedIndicesMustFitTheRows) {
    // Each naming is tried on a real field, mostly once with a matching row count and once with
    // another: output fits 28 rows but not 29, while insert fits the same 29.
    const struct {
        const char* what;
        L::catalogue_entry entry;
        indices naming;
        bool fits;
    } cases[] = {
        {"sections of 8", L::entry_of<L::divisional_vol>(), indices::section, true},
        {"keyboards of 8", L::entry_of<L::divisional_vol>(), indices::keyboard, false},
        {"keyboards of 6", L::entry_of<L::dyn_curve>(), indices::keyboard, true},
        {"sections of 6", L::entry_of<L::dyn_curve>(), indices::section, false},
        {"outputs of 28", L::entry_of<L::ext_out_anti>(), indices::output, true},
        {"outputs of 29", L::entry_of<L::ext_out_l_rev_ins>(), indices::output, false},
        {"inserts of 29", L::entry_of<L::ext_out_l_rev_ins>(), indices::insert, true},
        {"a text", L::entry_of<L::model_name>(), indices::midi_filter, false},
        {"counted", L::entry_of<L::reverb_amount>(), indices::counted, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The check takes a list, so the entry is copied into a list of one. Changing row_indices
        // in the copy leaves the catalogue as it is and keeps the field's real rows and kind for
        // the check to judge.
        std::array<L::catalogue_entry, 1> list{c.entry};
        list[0].row_indices = c.naming;
        EXPECT_EQ(L::proof::indices_fit(list), c.fits);
    }
}

// Writing goes through the typed descriptors and reading through the run-time entries, so a
// disagreement in offset, stride, width or sign gives a wrong value. Negative numbers are used to
// catch a lost sign extension.
TEST(Catalogue, EntryValuesAreTheDescriptorsValues) {
    model_builder m;
    m.set(L::ext_equalizer, 27, 4, -5);
    m.set(L::pitch, -1000);
    m.set(L::version_word, 0x00012A05U);
    // The template argument picks the element, so this writes volumes[2] of section 3, stop 17.
    // The reads below also try the element before it and the next stop, which must still be 0.
    m.set_voice<2>(3, 17, L::voice::volumes, -7);
    m.set_voice(3, 17, L::voice::cp_pol, -2);
    m.set(L::ext_pan_to, 1, stop_index(7, 31), 9);
    m.set(L::int_pan, stop_index(2, 5), 4);

    const auto* eq = find_entry(L::global_entries, "ext_equalizer");
    EXPECT_EQ(element_value(m.image, *eq, 27, 4), -5);
    EXPECT_EQ(element_value(m.image, *eq, 27, 3), 0);
    // Row 27 is the last one, so 28 is one past the end and yields 0 instead of whatever bytes
    // follow the array.
    EXPECT_EQ(element_value(m.image, *eq, 28, 0), 0) << "outside the shape";
    EXPECT_EQ(element_value(m.image, *find_entry(L::global_entries, "pitch"), 0), -1000);
    EXPECT_EQ(element_value(m.image, *find_entry(L::header_entries, "version_word"), 0),
              0x00012A05);

    const auto* volumes = find_entry(L::voice_entries, "volumes");
    EXPECT_EQ(voice_element_value(m.image, *volumes, 3, 17, 2), -7);
    EXPECT_EQ(voice_element_value(m.image, *volumes, 3, 17, 1), 0);
    EXPECT_EQ(voice_element_value(m.image, *volumes, 3, 18, 2), 0);
    EXPECT_EQ(voice_element_value(m.image, *volumes, 8, 0, 2), 0) << "no such section";
    EXPECT_EQ(voice_element_value(m.image, *find_entry(L::voice_entries, "cp_pol"), 3, 17), -2);

    const auto* to = find_entry(L::global_entries, "ext_pan_to");
    // The per-stop helpers take output, section and stop, and hide two shapes: ext_pan_to has a
    // row per output and 256 columns, int_pan has 256 rows and one column.
    EXPECT_EQ(per_stop_value(m.image, *to, 1, 7, 31), 9);
    EXPECT_EQ(per_stop_value(m.image, *to, 0, 7, 31), 0);
    // stop_index(7, 31) is 7 * 32 + 31 = 255, and output 1 adds a row of 256: 51371 + 256 + 255 =
    // 51882.
    EXPECT_EQ(per_stop_element_offset(*to, 1, 7, 31), 51882U);
    const auto* pan = find_entry(L::global_entries, "int_pan");
    EXPECT_EQ(per_stop_value(m.image, *pan, 0, 2, 5), 4);
    // The stop holds 4 for output 0, so a 0 here shows that the output number is checked and not
    // ignored.
    EXPECT_EQ(per_stop_value(m.image, *pan, 1, 2, 5), 0) << "int_pan has one output";
    // With a single output the stop index alone counts: 50091 + 2 * 32 + 5 = 50160.
    EXPECT_EQ(per_stop_element_offset(*pan, 0, 2, 5), 50160U);
}

TEST(Catalogue, LabelsComeFromTheReportsTables) {
    const auto* temperament = find_entry(L::global_entries, "temperament_idx");
    EXPECT_STREQ(entry_label(*temperament, 2), "WERCKMEISTER III");
    EXPECT_EQ(entry_label(*temperament, 23), nullptr);
    EXPECT_EQ(entry_label(*temperament, -1), nullptr);
    const auto* dyn = find_entry(L::global_entries, "dyn_curve");
    // Labels are found by the stored value, not by position in the table, so negative values can
    // have names.
    EXPECT_STREQ(entry_label(*dyn, -3), "SOFT");
    EXPECT_EQ(entry_label(*dyn, 1), nullptr);
    const auto* page = find_entry(L::global_entries, "main_page_plus_minus");
    EXPECT_STREQ(entry_label(*page, 3), "TEMPERAMENT");
    EXPECT_STREQ(entry_label(*page, 6), "REVERB");
    // Values inside the range may lack a name: 3 and 6 have one, 2 does not. Callers must expect a
    // null label for such a value as well as for a field without a table.
    EXPECT_EQ(entry_label(*page, 2), nullptr);
    EXPECT_EQ(entry_label(*find_entry(L::global_entries, "pitch"), 0), nullptr);
    EXPECT_STREQ(temperament->labels->name, "temperament_names");
}

TEST(Catalogue, ViewsFollowVoiceKind) {
    model_builder m;
    m.set_voice(0, 0, L::voice::voice_kind, 0);
    m.set_voice(0, 1, L::voice::voice_kind, 3);
    m.set_voice(0, 2, L::voice::voice_kind, 0);
    // An id_num of -1 marks the stop as empty, yet the view still follows voice_kind, so its bytes
    // are read in the pm layout.
    m.set_voice(0, 2, L::voice::id_num, -1);
    EXPECT_EQ(view_of(read_voice_record(m.image, 0, 0)), voice_view::pm);
    EXPECT_EQ(view_of(read_voice_record(m.image, 0, 1)), voice_view::orchestra);
    EXPECT_EQ(view_of(read_voice_record(m.image, 0, 2)), voice_view::pm) << "empty, kind 0";
    const auto* id = find_entry(L::voice_entries, "id_num");
    const auto* sig = find_entry(L::voice_entries, "signature");
    const auto* pg = find_entry(L::voice_entries, "pg_0");
    // id_num belongs to both views, whereas signature and pg_0 each belong to one; in_view must be
    // asked before a voice entry is read for a given record.
    EXPECT_TRUE(in_view(*id, voice_view::pm) && in_view(*id, voice_view::orchestra));
    EXPECT_TRUE(in_view(*sig, voice_view::pm) && !in_view(*sig, voice_view::orchestra));
    EXPECT_TRUE(!in_view(*pg, voice_view::pm) && in_view(*pg, voice_view::orchestra));
}

TEST(DecodedStop, ProgramsNotesAndPanning) {
    model_builder m;
    m.set_voice(4, 9, L::voice::voice_kind, 3);
    // The top bit is set on purpose: the decoded program keeps the low seven bits, 0xC1 becoming
    // 0x41, while the raw record still holds 0xC1. 0x7F passes unchanged.
    m.set_voice(4, 9, L::voice::pg_0, 0xC1);
    m.set_voice(4, 9, L::voice::pg_1, 0x7F);
    // Stored note limits are 30 below the decoded ones: -30 gives 0 and 97 gives 127. The swell
    // limits below shift the same way without clamping, so -128 gives -98.
    m.set_voice(4, 9, L::voice::note_range_from, -30);
    m.set_voice(4, 9, L::voice::note_range_to, 97);
    m.set_voice(4, 9, L::voice::swl_range_from, -128);
    m.set_voice(4, 9, L::voice::swl_range_to, 0);
    // Panning is not part of the voice record but sits in the global per-stop arrays, here at
    // index 4 * 32 + 9 = 137. The from value is set for output 1 and the to value for output 0, so
    // that swapped outputs would be noticed.
    m.set(L::int_pan, stop_index(4, 9), 11);
    m.set(L::ext_pan, 0, stop_index(4, 9), 7);
    m.set(L::ext_pan, 1, stop_index(4, 9), -1);
    m.set(L::ext_pan_from, 1, stop_index(4, 9), 12);
    m.set(L::ext_pan_to, 0, stop_index(4, 9), -3);
    const decoded_stop d = decode_stop(m.image, 4, 9);
    EXPECT_EQ(d.kind, voice_class::layer);
    EXPECT_EQ(d.record.pg_0, 0xC1);
    EXPECT_EQ(d.program[0], 0x41);
    EXPECT_EQ(d.program[1], 0x7F);
    EXPECT_EQ(d.note_range_from, 0);
    EXPECT_EQ(d.note_range_to, 127);
    EXPECT_EQ(d.swl_range_from, -98);
    EXPECT_EQ(d.swl_range_to, 30);
    EXPECT_EQ(d.panning.int_pan, 11);
    EXPECT_EQ(d.panning.ext_pan[0], 7);
    EXPECT_EQ(d.panning.ext_pan[1], -1);
    EXPECT_EQ(d.panning.ext_pan_from[0], 0);
    EXPECT_EQ(d.panning.ext_pan_from[1], 12);
    EXPECT_EQ(d.panning.ext_pan_to[0], -3);
    EXPECT_EQ(d.panning.ext_pan_to[1], 0);
    // Stop 10 uses the next index, 138, which was left at zero; a lookup one element off would
    // bring in 11 from stop 9.
    const decoded_stop next = decode_stop(m.image, 4, 10);
    EXPECT_EQ(next.panning.int_pan, 0) << "the neighbour's panning";
}

TEST(DecodedHeader, VersionAndScopeFlags) {
    model_builder m;
    m.set(L::version_word, 0xFFFFFF05U);
    // The version is the upper 24 bits of the word: 0xFFFFFF05 without its low byte is 0xFFFFFF,
    // or 16777215. All ones also show that the shift brings in no sign bits.
    EXPECT_EQ(model_version(m.image), 16777215U);
    std::set<std::pair<unsigned, unsigned>> bits;
    std::set<std::string> names;
    for (const scope_flag& f : scope_flags) {
        EXPECT_TRUE(bits.insert({f.byte, f.bit}).second) << f.name;
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        // Flags are numbered through the bytes, so the highest number allowed is 42, which is byte
        // 5, bit 2.
        EXPECT_LT(f.byte * 8 + f.bit, 43U) << f.name;
    }
    // 0x04 is bit 2 counted from the lowest. The loop then expects every other flag to read as
    // clear, which catches a wrong byte or a reversed bit order.
    m.set(L::scope_bits, 5, 0x04); // crescendo_bit only
    for (const scope_flag& f : scope_flags) {
        EXPECT_EQ(scope_flag_set(m.image, f), std::strcmp(f.name, "crescendo_bit") == 0) << f.name;
    }
}

} // namespace
} // namespace organdump
