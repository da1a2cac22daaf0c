// The three-way merge of models: a member changed on one side, on both
// alike, on both apart; the scope flags bit by bit, unnamed bytes byte by
// byte, a text as one member, a voice record whose class changes as one
// member; and the conflicts' pointers and side texts.
#include "compare/lines.hpp"
#include "compare/merge.hpp"
#include "fuzz/fuzz_merge.hpp"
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

using edit = std::function<void(model_builder&)>;

// The base of every case: a PM voice at PEDAL 01, a single voice at
// PEDAL 02, a name, a temperament and some scope flags set.
model_builder base_model() {
    // Members that are not set here keep the builder's own values. A set_voice without an index
    // writes element 0 of an array member, which is why a conflict on V::volumes is later reported
    // at volumes/0. Changing a value here shifts the expected base texts of
    // ConflictSidesShowValueAndMeaning.
    model_builder m;
    m.set(L::temperament_idx, 2).set(L::pitch, 40).set_text(L::model_name, "Organ");
    m.set(L::scope_bits, 0, 0x0f).set(L::scope_bits, 5, 0x01);
    m.set_voice(0, 0, V::id_num, 1).set_voice(0, 0, V::volumes, 50);
    m.set_voice(0, 1, V::id_num, 2).set_voice(0, 1, V::voice_kind, 1).set_voice(0, 1, V::vol_0, 9);
    return m;
}

// Each call starts from a fresh base, so edits never build up between the sides. A null edit
// stands for an unchanged side; calling an empty std::function would throw, hence the test.
model_builder edited(const edit& e) {
    model_builder m = base_model();
    if (e) {
        e(m);
    }
    return m;
}

// The byte of scope flag name.
std::size_t scope_byte_of(const char* name) {
    for (const scope_flag& f : scope_flags) {
        if (std::strcmp(f.name, name) == 0) {
            return L::scope_bits.offset + f.byte;
        }
    }
    // A misspelt flag name fails the test here instead of quietly changing some other bit.
    // ADD_FAILURE is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    ADD_FAILURE() << "no scope flag " << name;
    return 0;
}
// The flag's mask within its byte, for example 0x08 for bit 3. An unknown name gives 0, which
// flips nothing; flip_flag looks the same name up in scope_byte_of, which reports it.
unsigned scope_mask_of(const char* name) {
    for (const scope_flag& f : scope_flags) {
        if (std::strcmp(f.name, name) == 0) {
            return 1U << f.bit;
        }
    }
    return 0;
}
// The flag is inverted, not set, so the edit is a change whatever the base holds, and applying it
// twice undoes it. Only the pointer to the name is captured, so the name must outlive the edit, as
// string literals do.
edit flip_flag(const char* name) {
    return [name](model_builder& m) {
        m.image[scope_byte_of(name)] ^= static_cast<std::uint8_t>(scope_mask_of(name));
    };
}
// Applies a and then b, so b wins where they write the same byte. Neither may be null, as they are
// called without a test.
edit both(edit a, edit b) {
    return [a, b](model_builder& m) {
        a(m);
        b(m);
    };
}

// Conflict pointers into this run count from its first byte: a conflict at unused_at + 3 ends in
// /3.
constexpr std::size_t unused_at = 52641; // unused_52641_56615
const std::size_t pedal_01 = L::voice_record_offset(0, 0);
const std::size_t pedal_02 = L::voice_record_offset(0, 1);

// One row of the table. A null edit leaves the base as it is. Where both sides changed a member
// differently, expected holds ours's value and conflicts names the member; the list is compared
// whole, so a conflict too many, or one out of order, fails too.
struct merge_case {
    const char* what;
    edit ours;
    edit theirs;
    edit expected;                      // applied to the base
    std::vector<std::string> conflicts; // their pointers, in order
};

// The table is built once, at the first call, and the reference stays valid for the rest of the
// run.
const std::vector<merge_case>& cases() {
    static const std::vector<merge_case> list = {
        {"nothing changed", nullptr, nullptr, nullptr, {}},
        {"ours alone",
         [](model_builder& m) { m.set(L::temperament_idx, 5); },
         nullptr,
         [](model_builder& m) { m.set(L::temperament_idx, 5); },
         {}},
        {"theirs alone",
         nullptr,
         [](model_builder& m) { m.set(L::temperament_idx, 5); },
         [](model_builder& m) { m.set(L::temperament_idx, 5); },
         {}},
        {"different members, one each",
         [](model_builder& m) { m.set(L::temperament_idx, 5); },
         [](model_builder& m) { m.set(L::pitch, -100); },
         [](model_builder& m) { m.set(L::temperament_idx, 5).set(L::pitch, -100); },
         {}},
        {"one member, both alike",
         [](model_builder& m) { m.set(L::pitch, 7); },
         [](model_builder& m) { m.set(L::pitch, 7).set(L::temperament_idx, 1); },
         [](model_builder& m) { m.set(L::pitch, 7).set(L::temperament_idx, 1); },
         {}},
        {"one member, both apart: ours kept",
         [](model_builder& m) { m.set(L::pitch, 7); },
         [](model_builder& m) { m.set(L::pitch, 8).set(L::temperament_idx, 1); },
         [](model_builder& m) { m.set(L::pitch, 7).set(L::temperament_idx, 1); },
         {"/globals/pitch"}},
        // A 16-bit member: one side its low byte, the other its high byte,
        // is one member changed apart, not two bytes.
        {"a 16-bit member's two bytes, one each",
         [](model_builder& m) { m.set_byte(L::pitch.offset, 41); },
         [](model_builder& m) { m.set_byte(L::pitch.offset + 1, 1); },
         [](model_builder& m) { m.set_byte(L::pitch.offset, 41); },
         {"/globals/pitch"}},
        {"elements of one array, one each",
         [](model_builder& m) { m.set_voice<1>(0, 0, V::volumes, 3); },
         [](model_builder& m) { m.set_voice<2>(0, 0, V::volumes, 4); },
         [](model_builder& m) {
             // The template argument picks the element. Each element of the array is a member of
             // its own, so elements 1 and 2 changed on different sides both come in without a
             // conflict.
             m.set_voice<1>(0, 0, V::volumes, 3).set_voice<2>(0, 0, V::volumes, 4);
         },
         {}},
        {"scope flags of one byte, one each",
         flip_flag("pipe_bit"),
         flip_flag("pitch_bit"),
         both(flip_flag("pipe_bit"), flip_flag("pitch_bit")),
         {}},
        {"one scope flag, both alike",
         flip_flag("trem_bit"),
         both(flip_flag("trem_bit"), flip_flag("localon_bit")),
         both(flip_flag("trem_bit"), flip_flag("localon_bit")),
         {}},
        {"the bits of a scope byte that carry no flag, bit by bit",
         [](model_builder& m) { m.image[L::scope_bits.offset + 5] ^= 0x08; },
         [](model_builder& m) { m.image[L::scope_bits.offset + 5] ^= 0x90; },
         [](model_builder& m) { m.image[L::scope_bits.offset + 5] ^= 0x98; },
         {}},
        {"unnamed bytes, byte by byte",
         [](model_builder& m) { m.set_byte(unused_at + 3, 7).set_byte(unused_at + 4, 1); },
         [](model_builder& m) { m.set_byte(unused_at + 5, 9).set_byte(unused_at + 4, 1); },
         [](model_builder& m) {
             // Byte 4 was set to 1 on both sides and so agrees, while bytes 3 and 5 changed on one
             // side each. All three come through, although they lie next to each other.
             m.set_byte(unused_at + 3, 7).set_byte(unused_at + 4, 1).set_byte(unused_at + 5, 9);
         },
         {}},
        {"unnamed bytes apart: a run of adjacent ones each",
         [](model_builder& m) {
             // Bytes 3, 4 and 6 are changed on both sides to different values, and byte 8 on this
             // side alone.
             m.set_byte(unused_at + 3, 7).set_byte(unused_at + 4, 7).set_byte(unused_at + 6, 7);
             m.set_byte(unused_at + 8, 1);
         },
         [](model_builder& m) {
             m.set_byte(unused_at + 3, 9).set_byte(unused_at + 4, 9).set_byte(unused_at + 6, 9);
             m.set_byte(unused_at + 9, 2);
         },
         [](model_builder& m) {
             // Bytes 3 and 4 are adjacent and make one conflict, named by its first byte. Byte 5
             // is unchanged and ends that run, so byte 6 is a conflict of its own. Bytes 8 and 9
             // changed on one side each and merge.
             m.set_byte(unused_at + 3, 7).set_byte(unused_at + 4, 7).set_byte(unused_at + 6, 7);
             m.set_byte(unused_at + 8, 1).set_byte(unused_at + 9, 2);
         },
         {"/globals/unused_52641_56615/3", "/globals/unused_52641_56615/6"}},
        // A text is one member: two edits of different characters conflict.
        {"a text, both apart",
         [](model_builder& m) { m.set_text(L::model_name, "Orgel"); },
         [](model_builder& m) { m.set_text(L::model_name, "Organo"); },
         [](model_builder& m) { m.set_text(L::model_name, "Orgel"); },
         {"/globals/model_name"}},
        {"a text, one side",
         nullptr,
         [](model_builder& m) { m.set_text(L::model_name, "Organo"); },
         [](model_builder& m) { m.set_text(L::model_name, "Organo"); },
         {}},
        // The voice class: a side that changes it changes the whole record.
        {"a class change alone takes the record",
         [](model_builder& m) { m.set_voice(0, 0, V::voice_kind, 3).set_voice(0, 0, V::vol_1, 4); },
         [](model_builder& m) { m.set(L::pitch, 1); },
         [](model_builder& m) {
             // The record comes whole from ours, with its new class and vol_1, while theirs's
             // pitch lies outside the record and merges as usual.
             m.set_voice(0, 0, V::voice_kind, 3).set_voice(0, 0, V::vol_1, 4).set(L::pitch, 1);
         },
         {}},
        {"a class change against a field of its record",
         [](model_builder& m) { m.set_voice(0, 0, V::id_num, -1); },
         [](model_builder& m) { m.set_voice(0, 0, V::volumes, 51); },
         [](model_builder& m) { m.set_voice(0, 0, V::id_num, -1); },
         {"/sections/0/stops/0/voice"}},
        {"a field against a class change: theirs's class change conflicts too",
         [](model_builder& m) { m.set_voice(0, 1, V::vol_0, 10); },
         [](model_builder& m) { m.set_voice(0, 1, V::voice_kind, 0); },
         [](model_builder& m) { m.set_voice(0, 1, V::vol_0, 10); },
         {"/sections/0/stops/1/voice"}},
        {"the same class change on both sides",
         [](model_builder& m) { m.set_voice(0, 1, V::voice_kind, 4); },
         [](model_builder& m) { m.set_voice(0, 1, V::voice_kind, 4).set(L::pitch, 3); },
         [](model_builder& m) { m.set_voice(0, 1, V::voice_kind, 4).set(L::pitch, 3); },
         {}},
        {"a class change leaves the stop's panning a member of its own",
         [](model_builder& m) { m.set_voice(0, 1, V::voice_kind, 3); },
         [](model_builder& m) { m.set(L::int_pan, 1, 9); },
         [](model_builder& m) { m.set_voice(0, 1, V::voice_kind, 3).set(L::int_pan, 1, 9); },
         {}},
        {"fields of one record without a class change, one each",
         [](model_builder& m) { m.set_voice(0, 1, V::vol_0, 10); },
         [](model_builder& m) { m.set_voice(0, 1, V::bri_0, 4); },
         [](model_builder& m) { m.set_voice(0, 1, V::vol_0, 10).set_voice(0, 1, V::bri_0, 4); },
         {}},
        {"conflicts in file order",
         [](model_builder& m) { m.set(L::pitch, 1).set_voice(0, 0, V::volumes, 1); },
         [](model_builder& m) { m.set(L::pitch, 2).set_voice(0, 0, V::volumes, 2); },
         [](model_builder& m) { m.set(L::pitch, 1).set_voice(0, 0, V::volumes, 1); },
         {"/sections/0/stops/0/voice/volumes/0", "/globals/pitch"}},
    };
    return list;
}

TEST(MergeTest, EveryCaseMergesMemberByMember) {
    for (const merge_case& c : cases()) {
        SCOPED_TRACE(c.what);
        const model_builder base = base_model();
        const model_builder ours = edited(c.ours);
        const model_builder theirs = edited(c.theirs);
        const model_builder expected = edited(c.expected);
        model_image merged{};
        compare::merge_outcome outcome;
        compare::merge_models(base.image, ours.image, theirs.image, merged, outcome);
        // The merge is read through outcome.result and copied. The copy has to be taken now: the
        // same outcome is filled again for the swapped merge, and the first result is still needed
        // to compare with it.
        merged = *outcome.result;
        // The lambda runs only when the check fails, as googletest evaluates the streamed message
        // only then. It lists each differing byte with its place in the model.
        EXPECT_TRUE(merged == expected.image) << [&] {
            std::string lines;
            for (std::size_t i = 0; i < model_size; ++i) {
                if (merged[i] != expected.image[i]) {
                    lines += "byte " + std::to_string(i) + ": " + std::to_string(merged[i]) +
                             ", expected " + std::to_string(expected.image[i]) + "\n";
                }
            }
            return lines;
        }();
        std::vector<std::string> pointers;
        for (const compare::merge_conflict& k : outcome.conflicts) {
            pointers.emplace_back(compare::difference_pointer(k.member).view());
        }
        EXPECT_EQ(pointers, c.conflicts);
        // The sides swapped: the same members merge, ours's value kept.
        model_image swapped{};
        // The outcome goes in a second time with the first merge's conflicts still in it. The
        // count below therefore also checks that merge_models starts a new list: a case with one
        // conflict would otherwise show two.
        compare::merge_models(base.image, theirs.image, ours.image, swapped, outcome);
        swapped = *outcome.result;
        // Only merges without conflicts must come out the same both ways round. With a conflict
        // each merge keeps the value of its own first side, and those values differ.
        if (c.conflicts.empty()) {
            EXPECT_TRUE(swapped == merged);
        }
        EXPECT_EQ(outcome.conflicts.size(), c.conflicts.size());
    }
}

// The three sides of each kind of conflict as the messages show them.
TEST(MergeTest, ConflictSidesShowValueAndMeaning) {
    // The edits must leave exactly one conflict; the three texts are what conflict_side_texts
    // gives for its base, ours and theirs.
    struct shown_case {
        const char* what;
        edit ours;
        edit theirs;
        const char* base;
        const char* ours_text;
        const char* theirs_text;
    };
    // In the case of texts alike up to their zero, "Organ" fills bytes 0 to 4 and the edit writes
    // byte 7, so bytes 5 and 6 show as \x00 before the x. The base has nothing behind its zero and
    // stays plain. In the voice case an id_num of -1 makes the record show as empty, while theirs
    // keeps its class and only gets the note that the record changed.
    const shown_case shown[] = {
        {"a labelled field", [](model_builder& m) { m.set(L::temperament_idx, 5); },
         [](model_builder& m) { m.set(L::temperament_idx, 7); }, "2 (WERCKMEISTER III)",
         "5 (VALLOTTI)", "7 (KELLNER 1975)"},
        {"a plain number", [](model_builder& m) { m.set_voice(0, 0, V::volumes, 1); },
         [](model_builder& m) { m.set_voice(0, 0, V::volumes, -2); }, "50", "1", "-2"},
        {"a text, escaped", [](model_builder& m) { m.set_text(L::model_name, "A\x1b[2J"); },
         [](model_builder& m) { m.set_text(L::model_name, "B"); }, "\"Organ\"", "\"A\\x1B[2J\"",
         "\"B\""},
        // Two sides that only differ behind the text's zero byte: every
        // side up to its last non-zero byte.
        {"texts alike up to their zero",
         [](model_builder& m) { m.set_byte(L::model_name.offset + 7, 'x'); },
         [](model_builder& m) { m.set_byte(L::model_name.offset + 7, 'y'); }, "\"Organ\"",
         "\"Organ\\x00\\x00x\"", "\"Organ\\x00\\x00y\""},
        {"unnamed bytes",
         [](model_builder& m) { m.set_byte(unused_at + 3, 7).set_byte(unused_at + 4, 0x1f); },
         [](model_builder& m) { m.set_byte(unused_at + 3, 9).set_byte(unused_at + 4, 0xa0); },
         "00 00", "07 1f", "09 a0"},
        {"a voice record", [](model_builder& m) { m.set_voice(0, 0, V::id_num, -1); },
         [](model_builder& m) { m.set_voice(0, 0, V::volumes, 51); }, "PM", "empty",
         "PM (record changed)"},
    };
    for (const shown_case& c : shown) {
        SCOPED_TRACE(c.what);
        const model_builder base = base_model();
        const model_builder ours = edited(c.ours);
        const model_builder theirs = edited(c.theirs);
        model_image merged{};
        compare::merge_outcome outcome;
        compare::merge_models(base.image, ours.image, theirs.image, merged, outcome);
        merged = *outcome.result;
        // The assertion stops the test before conflicts[0] is read from an empty list. For the
        // unnamed bytes it also holds that two adjacent bytes are one conflict.
        ASSERT_EQ(outcome.conflicts.size(), 1U);
        const compare::conflict_texts t = compare::conflict_side_texts(outcome.conflicts[0]);
        EXPECT_EQ(t.base, c.base);
        EXPECT_EQ(t.ours, c.ours_text);
        EXPECT_EQ(t.theirs, c.theirs_text);
    }
}

// Random changes on two sides in areas apart: the merge holds both, byte
// for byte, whatever the bytes (every byte of the model is some member's).
TEST(MergeTest, ChangesInDifferentAreasMergeWhole) {
    // The seed is fixed, so each run makes the same models and a failing round can be repeated by
    // its number.
    std::mt19937 random(31);
    for (int round = 0; round < 40; ++round) {
        model_image base{};
        for (auto& b : base) {
            b = static_cast<std::uint8_t>(random());
        }
        model_image ours = base;
        model_image theirs = base;
        model_image expected = base;
        // Each area to one side, or to neither: a few bytes of the area's
        // own (an area's span may hold another's bytes between its own).
        const compare::model_names names = compare::plain_names();
        for (int area = 0; area < compare::area_count; ++area) {
            const compare::area_bounds span = compare::area_span(area);
            // 0 gives the area to ours, 1 to theirs, and 2 leaves it unchanged. One area never
            // goes to both sides, which is what rules out conflicts.
            const unsigned side = random() % 3;
            if (side == 2) {
                continue;
            }
            model_image& changed = side == 0 ? ours : theirs;
            const std::size_t n = span.end - span.first;
            for (int k = 0; k < 3; ++k) {
                const std::size_t at = span.first + random() % n;
                // A probe for whose byte this is: one byte of a copy of the base is inverted,
                // which is sure to change it, and only this area is compared. No difference means
                // that the byte belongs to another area, perhaps one given to the other side, so
                // it is left alone.
                model_image flipped = base;
                flipped[at] ^= 0xff;
                compare::comparison c;
                compare::compare_area(base, flipped, names, {}, area, c);
                if (c.differences.empty()) {
                    continue;
                }
                // The random value may equal the base's, which is then no change, and a place
                // drawn twice keeps its last value. Both are harmless, because expected takes the
                // same value each time.
                changed[at] = static_cast<std::uint8_t>(random());
                expected[at] = changed[at];
            }
        }
        model_image merged{};
        compare::merge_outcome outcome;
        compare::merge_models(base, ours, theirs, merged, outcome);
        merged = *outcome.result;
        // The conflicts are walked rather than counted, so that a failure names the member at
        // fault.
        for (const compare::merge_conflict& c : outcome.conflicts) {
            ADD_FAILURE() << "round " << round << ": a conflict at "
                          << compare::difference_pointer(c.member).view();
        }
        EXPECT_TRUE(merged == expected) << "round " << round;
    }
}

// Every byte changed on both sides to different values: each conflict
// keeps ours, and nothing of theirs comes in.
TEST(MergeTest, EverythingApartKeepsOurs) {
    model_image base{};
    model_image ours{};
    model_image theirs{};
    // The three values differ at every byte, also where they wrap: for i = 255 they are 255, 0 and
    // 1. No byte is thus left unchanged by a side or changed alike on both.
    for (std::size_t i = 0; i < model_size; ++i) {
        base[i] = static_cast<std::uint8_t>(i);
        ours[i] = static_cast<std::uint8_t>(i + 1);
        theirs[i] = static_cast<std::uint8_t>(i + 2);
    }
    model_image merged{};
    compare::merge_outcome outcome;
    compare::merge_models(base, ours, theirs, merged, outcome);
    merged = *outcome.result;
    // The scope bytes' bits can only agree when they flip alike: the merge
    // differs from ours only where a bit changed on theirs alone.
    for (std::size_t i = 0; i < model_size; ++i) {
        if (i >= L::scope_bits.offset && i < L::scope_bits.offset + L::scope_bits.rows) {
            // The bits that theirs changed and ours did not. With base 0, ours 1 and theirs 2,
            // ours flipped bit 0 and theirs bit 1, so theirs_alone is 2 and the merged byte is 3.
            // The last mask drops the high bits that ~ sets in the promoted int.
            const unsigned theirs_alone = (base[i] ^ theirs[i]) & ~(base[i] ^ ours[i]) & 0xffU;
            EXPECT_EQ(merged[i], (ours[i] & ~theirs_alone) | (theirs[i] & theirs_alone)) << i;
        } else {
            EXPECT_EQ(merged[i], ours[i]) << i;
        }
    }
    EXPECT_FALSE(outcome.conflicts.empty());
    for (const compare::merge_conflict& c : outcome.conflicts) {
        // A bit has only two values, so two sides that both changed it have the same new value. A
        // conflict of this kind would mean that flags were compared as whole bytes.
        EXPECT_NE(c.member.kind, compare::difference_kind::scope_bit);
    }
}

// The fuzz harness's promises (fuzz/fuzz_merge.hpp) on models of a few
// random bytes over the fixed model, as fuzzed inputs make them: they abort
// when broken.
TEST(MergeTest, TheFuzzHarnessPromisesHold) {
    std::mt19937 random(6);
    for (int round = 0; round < 30; ++round) {
        // Each round starts again from the fixed model, so an image differs from it in at most 200
        // bytes; fewer when a place is drawn twice or gets the value it had.
        model_image image = fuzz::fixed_model();
        const int changes = 1 + static_cast<int>(random() % 200);
        for (int k = 0; k < changes; ++k) {
            image[random() % model_size] = static_cast<std::uint8_t>(random());
        }
        fuzz::check_merges(image, static_cast<std::uint8_t>(random()));
    }
    // The all-zero image is checked separately, as the rounds above stay within a few bytes of the
    // fixed model.
    model_image zero{};
    fuzz::check_merges(zero, 0);
}

} // namespace
} // namespace organdump
