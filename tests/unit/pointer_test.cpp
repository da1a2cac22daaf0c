// The one grammar of paths: the JSON pointer of every kind of element, as
// the export places its source members.
#include "model/pointer.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace organdump {
namespace {

namespace L = layout;
namespace V = layout::voice;

// Checks the opposite direction to parsing a path: model_pointer takes a catalogue entry, a
// section, a stop and up to two indexes, and writes the path. The first test fixes the exact text
// for each kind of element; the second walks the header and global tables and collects the paths
// in a set, to show that no path comes up twice.
TEST(ModelPointer, EachKindOfElementHasItsPointer) {
    struct pointer_case {
        const catalogue_entry* entry;
        int k;
        int s;
        std::size_t i;
        std::size_t j;
        const char* pointer;
    };
    // A section and stop of -1 mark an element outside the stops. For scope_bits the indexes are
    // byte and bit: byte 0, bit 3 has a named flag, while byte 5, bit 3 has none and gives the
    // path of its byte. A text ignores its index, so model_subname at 4 is still the whole name. A
    // null entry stands for the whole voice of the stop.
    const pointer_case cases[] = {
        {&L::entry_of<L::version_word>(), -1, -1, 0, 0, "/header/version_word"},
        {&L::entry_of<L::unused_4_7>(), -1, -1, 1, 0, "/header/unused_4_7/1"},
        {&L::entry_of<L::scope_bits>(), -1, -1, 0, 3, "/header/scope/pitch_bit"},
        {&L::entry_of<L::scope_bits>(), -1, -1, 5, 3, "/header/scope_unnamed_bits/5"},
        {&L::entry_of<L::pitch>(), -1, -1, 0, 0, "/globals/pitch"},
        {&L::entry_of<L::enc_map>(), -1, -1, 3, 0, "/globals/enc_map/3"},
        {&L::entry_of<L::trem_depth>(), -1, -1, 1, 2, "/globals/trem_depth/1/2"},
        {&L::entry_of<L::model_name>(), -1, -1, 0, 0, "/globals/model_name"},
        {&L::entry_of<L::model_subname>(), -1, -1, 4, 0, "/globals/model_subname"},
        {&L::entry_of<L::unused_52641_56615>(), -1, -1, 59, 0, "/globals/unused_52641_56615/59"},
        // A range of one byte is an array all the same.
        {&L::entry_of<L::unused_51895>(), -1, -1, 0, 0, "/globals/unused_51895/0"},
        {&L::entry_of<V::volumes>(), 1, 4, 1, 0, "/sections/1/stops/4/voice/volumes/1"},
        {&L::entry_of<V::cel_type>(), 7, 31, 0, 0, "/sections/7/stops/31/voice/cel_type"},
        {&L::entry_of<V::unused_3>(), 0, 0, 0, 0, "/sections/0/stops/0/voice/unused_3/0"},
        {&L::entry_of<V::pm_unused_20_163>(), 2, 10, 143, 0,
         "/sections/2/stops/10/voice/pm_unused_20_163/143"},
        {nullptr, 1, 4, 0, 0, "/sections/1/stops/4/voice"},
        {&L::entry_of<L::int_pan>(), 1, 4, 0, 0, "/sections/1/stops/4/panning/int_pan"},
        {&L::entry_of<L::ext_pan>(), 1, 4, 1, 0, "/sections/1/stops/4/panning/ext_pan/1"},
        {&L::entry_of<L::ext_pan_to>(), 7, 31, 0, 0, "/sections/7/stops/31/panning/ext_pan_to/0"},
    };
    for (const pointer_case& c : cases) {
        SCOPED_TRACE(c.pointer);
        EXPECT_EQ(model_pointer(c.entry, c.k, c.s, c.i, c.j).view(), c.pointer);
    }
    EXPECT_EQ(model_pointer(&L::entry_of<L::pitch>()).view(), "/globals/pitch");
}

// Every element of the header and the global settings area has a pointer
// of its own, and every scope flag: no two elements share one.
TEST(ModelPointer, NoTwoElementsShareAPointer) {
    std::set<std::string> seen;
    std::size_t elements = 0;
    // insert tells through its second member whether the path was new, so a duplicate fails at
    // once and is named.
    const auto add = [&](const model_pointer_text& p) {
        ++elements;
        EXPECT_TRUE(seen.insert(std::string(p.view())).second) << p.view();
    };
    for (const catalogue_entry& e : L::header_entries) {
        // Scope bytes hold several flags, each with its own path, so this entry is walked flag by
        // flag and skips the loop over rows and columns.
        if (e.offset == L::scope_bits.offset) {
            for (const scope_flag& flag : scope_flags) {
                add(model_pointer(&e, -1, -1, flag.byte, flag.bit));
            }
            continue;
        }
        for (std::size_t i = 0; i < e.rows; ++i) {
            for (std::size_t j = 0; j < e.cols; ++j) {
                add(model_pointer(&e, -1, -1, i, j));
            }
        }
    }
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region == entry_region::per_stop) {
            // With one column the rows are the stops themselves, so a fixed stop has one element;
            // looping over the rows would add the same path again and again. Otherwise the rows
            // are the elements within a stop.
            for (std::size_t o = 0; o < (e.cols == 1 ? 1 : e.rows); ++o) {
                add(model_pointer(&e, 3, 7, o));
            }
        } else if (e.kind == entry_kind::text) {
            // A text has one path whatever the index, so it is added once and not byte by byte.
            add(model_pointer(&e));
        } else {
            for (std::size_t i = 0; i < e.rows; ++i) {
                for (std::size_t j = 0; j < e.cols; ++j) {
                    add(model_pointer(&e, -1, -1, i, j));
                }
            }
        }
    }
    // Guards against loops that pass because they visit almost nothing. The range 52641 to 56615
    // alone gives 3975 paths, so the other entries must add more than 25.
    EXPECT_GT(elements, 4000U);
}

} // namespace
} // namespace organdump
