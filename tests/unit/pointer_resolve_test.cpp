// The pointer resolver: every kind of source member, the derived members
// with the source that sets them, and the problems of a pointer that names
// nothing, with the nearest names.
#include "model/pointer_resolve.hpp"

#include "json/flat.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace organdump {
namespace {

namespace L = layout;
namespace V = layout::voice;
using pointer::status;
using pointer::target_kind;

TEST(Pointer, SourceMembersResolveToTheirElementsOffsets) {
    struct source_case {
        const char* text;
        target_kind kind;
        std::size_t offset; // of the element; 0 for the kinds without one
        bool value_member;
    };
    // Where the voice record of section 1, stop 4 begins. Members of a voice have offsets within
    // their record, so the expected offsets below add this to them.
    const std::size_t record_1_4 = L::voice_record_offset(1, 4);
    // Where an offset is a plain number, it follows from the range in the member's name: element
    // 59 of unused_52641_56615 is at 52641 + 59 = 52700, and element 3 of pm_unused_20_163 is 20 +
    // 3 = 23 bytes into the record. The panning of a stop is not in its record but in tables over
    // all stops, where section 1, stop 4 is element 1 * 32 + 4 = 36; in ext_pan the output comes
    // before it.
    const source_case cases[] = {
        {"/header/version_word", target_kind::element, 0, false},
        {"/globals/pitch", target_kind::element, L::pitch.offset, false},
        {"/globals/temperament_idx/value", target_kind::element, L::temperament_idx.offset, true},
        {"/globals/enc_map/3", target_kind::element, L::enc_map.element_offset(3), false},
        {"/globals/enc_map/3/value", target_kind::element, L::enc_map.element_offset(3), true},
        {"/globals/trem_depth/1/2", target_kind::element, L::trem_depth.element_offset(1, 2),
         false},
        {"/globals/unused_52641_56615/59", target_kind::element, 52700, false},
        {"/globals/unused_51895/0", target_kind::element, 51895, false},
        {"/sections/1/stops/4/voice/volumes/1", target_kind::element,
         record_1_4 + V::volumes.element_offset(1), false},
        {"/sections/1/stops/4/voice/cel_type/value", target_kind::element,
         record_1_4 + V::cel_type.offset, true},
        {"/sections/1/stops/4/voice/pm_unused_20_163/3", target_kind::element, record_1_4 + 23,
         false},
        {"/sections/1/stops/4/panning/int_pan", target_kind::element, L::int_pan.element_offset(36),
         false},
        {"/sections/1/stops/4/panning/ext_pan/1", target_kind::element,
         L::ext_pan.element_offset(1, 36), false},
        {"/globals/enc_map", target_kind::whole, 0, false},
        {"/globals/model_name", target_kind::text, 0, false},
        {"/globals/model_name/text", target_kind::text, 0, false},
        {"/globals/model_subname/after_zero", target_kind::after_zero, 0, false},
        {"/globals/model_subname/after_zero/5", target_kind::after_zero, 0, false},
        {"/header/scope/pitch_bit", target_kind::scope_flag, 0, false},
        {"/header/scope_unnamed_bits/5", target_kind::scope_unnamed, 0, false},
    };
    for (const source_case& c : cases) {
        const pointer::resolution r = pointer::resolve(c.text);
        // An ASSERT, because the checks after it read where, which has a meaning here for a
        // pointer that resolved to a source member.
        ASSERT_EQ(r.state, status::source) << c.text << ": " << r.problem;
        EXPECT_EQ(r.where.kind, c.kind) << c.text;
        EXPECT_EQ(r.where.value_member, c.value_member) << c.text;
        // Whole members, texts and scope flags name no single element, so the 0 in their cases is
        // a filler and is not compared.
        if (c.kind == target_kind::element) {
            EXPECT_EQ(pointer::element_offset(r.where), c.offset) << c.text;
            // The pointer text reads back as the member it names.
            const std::string text =
                c.value_member ? std::string(c.text).substr(0, std::string(c.text).size() - 6)
                               : std::string(c.text);
            // pointer_text names the element without the /value that may follow it, so those 6
            // characters are cut from the expected text: /globals/enc_map/3/value has to read back
            // as /globals/enc_map/3.
            EXPECT_EQ(pointer::pointer_text(r.where), text);
        }
        // These pointers read back unchanged, both the whole after_zero and a single byte of it,
        // so the target has to keep whether an index was given.
        if (c.kind == target_kind::after_zero) {
            EXPECT_EQ(pointer::pointer_text(r.where), c.text);
        }
    }
}

TEST(Pointer, DerivedAndUnknownMembersSayWhy) {
    // Each pointer with its whole message. A derived member of a section can have its source in a
    // table of the globals, and then the section's number becomes an index there:
    // /sections/3/physical_keyboard/dyn_val is set at /globals/dyn_val/3. An index has one
    // spelling, so 03 is refused although element 3 exists. For a field looked for in the wrong
    // object, such as int_pan in the globals, the offer is a pattern with K and S for the section
    // and the stop.
    const std::pair<const char*, const char*> cases[] = {
        {"/globals/temperament_idx/label",
         "/globals/temperament_idx/label is derived; set /globals/temperament_idx/value instead"},
        {"/header/version", "/header/version is derived; set /header/version_word instead"},
        {"/globals/model_name/bytes",
         "/globals/model_name/bytes is derived; set /globals/model_name/text instead"},
        {"/sections/1/stops/4/record_bytes",
         "/sections/1/stops/4/record_bytes is derived; set /sections/1/stops/4/voice instead"},
        {"/sections/1/stops/4/voice_class",
         "/sections/1/stops/4/voice_class is derived; set /sections/1/stops/4/voice/voice_kind "
         "instead"},
        {"/sections/3/physical_keyboard/dyn_val",
         "/sections/3/physical_keyboard/dyn_val is derived; set /globals/dyn_val/3 instead"},
        {"/sections/1/name", "/sections/1/name is not part of the model"},
        {"/files/map", "/files/map is not part of the model"},
        {"/globals/temperament", "no field /globals/temperament; did you mean "
                                 "/globals/temperament_idx?"},
        {"/globals/int_pan/3",
         "no field /globals/int_pan/3; did you mean /sections/K/stops/S/panning/int_pan?"},
        {"/sections/1/stops/4/voice/volume/1",
         "no field /sections/1/stops/4/voice/volume/1; did you mean "
         "/sections/1/stops/4/voice/volumes?"},
        {"/header/scope/pitch", "no flag /header/scope/pitch; did you mean "
                                "/header/scope/pitch_bit?"},
        {"/sections/8/stops/0/voice/id_num", "no section /sections/8/stops/0/voice/id_num: the "
                                             "sections are 0 to 7"},
        {"/sections/0/stops/32/voice/id_num", "no stop /sections/0/stops/32/voice/id_num: a "
                                              "section has stops 0 to 31"},
        {"/globals/trem_depth/8/0", "no element /globals/trem_depth/8/0: trem_depth has rows 0 "
                                    "to 7"},
        {"/globals/trem_depth/1", "/globals/trem_depth/1 names a row; give its element too (0 "
                                  "to 3)"},
        {"/globals/enc_map/03", "no element /globals/enc_map/03: enc_map has elements 0 to 7"},
        {"/globals/model_subname/after_zero/6",
         "no element /globals/model_subname/after_zero/6: model_subname has after_zero bytes 0 to "
         "5 at most"},
        {"/globals/pitch/value", "no member /globals/pitch/value: pitch is a plain number"},
        {"globals/pitch", "no field globals/pitch: a path starts with /"},
        {"/selected", "/selected is not part of the model"},
        {"/globals/temperament_idx/lable", "no member /globals/temperament_idx/lable; did you "
                                           "mean /globals/temperament_idx/label?"},
        // The pointer's own bytes in the text policy's message form, also
        // in the source member a message names.
        {"/globals/\x1b[2Jpitch", "no field /globals/\\x1B[2Jpitch; did you mean /globals/pitch?"},
        {"\xe2\x80\xae/globals", "no field \\xE2\\x80\\xAE/globals: a path starts with /"},
        {"/sections/1/keyboard/enc\x9bmap\\",
         "/sections/1/keyboard/enc\\x9Bmap\\\\ is derived; set /globals/enc\\x9Bmap\\\\/1 "
         "instead"},
        {"/sections/0/stops/\x07", "no stop /sections/0/stops/\\x07: a section has stops 0 to 31"},
    };
    // A member's name of any length (an argument can be as long as the
    // system allows): refused at once, with nothing offered.
    const std::string long_name = "/globals/" + std::string(1 << 20, 'p') + "itch";
    // The name is 1048576 letters p and then itch. It ends like pitch but is over a million edits
    // away from it, so no name may be offered. The length also shows at once if the resolver
    // compares such a name letter by letter with each field.
    const pointer::resolution r = pointer::resolve(long_name);
    EXPECT_EQ(r.state, status::unknown);
    EXPECT_EQ(r.problem.find("did you mean"), std::string::npos);
    // The first 20 characters are enough: 9 for the opening words, 9 for /globals/ and the first
    // two letters of the name.
    EXPECT_EQ(r.problem.substr(0, 20), "no field /globals/pp");
    for (const auto& [text, problem] : cases) {
        const pointer::resolution r = pointer::resolve(text);
        // The table mixes derived members, members outside the model and names that do not exist,
        // so the state is checked just for not being source; the message tells them apart.
        EXPECT_NE(r.state, status::source) << text;
        EXPECT_EQ(r.problem, problem);
    }
}

// Each rule that names a derived member's source, a pointer that stops
// short at every object, and a name in the wrong object or a token after a
// value's last member.
TEST(Pointer, EveryObjectSaysWhatItLacksAndEveryRuleItsSource) {
    // In decoded, a member leads to the one of the same name in voice, except program: its element
    // 1 comes from pg_1, and program without an index leads to pg_0. A wrong name is judged at the
    // first token that fails, so /headr/version_word is offered /header and not the full path. A
    // name that is right in another object is offered there, as /header/pitch is offered
    // /globals/pitch. A token too many is answered with the pointer up to the last member that
    // exists.
    const std::pair<const char*, const char*> cases[] = {
        {"/sections/2/stops/4/decoded",
         "/sections/2/stops/4/decoded is derived; set /sections/2/stops/4/voice instead"},
        {"/sections/2/stops/4/decoded/note_range_to",
         "/sections/2/stops/4/decoded/note_range_to is derived; set "
         "/sections/2/stops/4/voice/note_range_to instead"},
        {"/sections/2/stops/4/decoded/program",
         "/sections/2/stops/4/decoded/program is derived; set /sections/2/stops/4/voice/pg_0 "
         "instead"},
        {"/sections/2/stops/4/decoded/program/1",
         "/sections/2/stops/4/decoded/program/1 is derived; set /sections/2/stops/4/voice/pg_1 "
         "instead"},
        {"/sections/2/stops/4/view",
         "/sections/2/stops/4/view is derived; set /sections/2/stops/4/voice/voice_kind instead"},
        {"/header/scope_bits/2", "/header/scope_bits/2 is derived; set /header/scope/<flag> and "
                                 "/header/scope_unnamed_bits instead"},
        {"/globals/model_name/bytes/3",
         "/globals/model_name/bytes/3 is derived; set /globals/model_name/text instead"},
        {"/sections/7/physical_keyboard/dyn_val/1",
         "/sections/7/physical_keyboard/dyn_val/1 is derived; set /globals/dyn_val/7/1 instead"},
        {"/sections/6/keyboard", "/sections/6/keyboard is not part of the model"},
        {"/model/sha256", "/model/sha256 is not part of the model"},
        {"/sections/0/stops/0/map/alternatives",
         "/sections/0/stops/0/map/alternatives is not part of the model"},
        {"/header", "no field /header; name a member of /header"},
        {"/globals", "no field /globals; name a member of /globals"},
        {"/sections", "no section /sections: the sections are 0 to 7"},
        {"/sections/3", "no field /sections/3; name a member of the section"},
        {"/sections/3/stops", "no stop /sections/3/stops: a section has stops 0 to 31"},
        {"/sections/3/stops/0", "no field /sections/3/stops/0; name a member of the stop"},
        {"/sections/3/stops/0/panning",
         "no field /sections/3/stops/0/panning; name a member of the stop's panning"},
        {"/header/scope", "no field /header/scope; name one flag: /header/scope/NAME"},
        {"/header/scope/pitch_bit/0",
         "no field /header/scope/pitch_bit/0; name one flag: /header/scope/NAME"},
        {"/header/scope_unnamed_bits/6",
         "no element /header/scope_unnamed_bits/6: scope_unnamed_bits has elements 0 to 5"},
        {"/headr/version_word", "no field /headr/version_word; did you mean /header?"},
        {"/pitch", "no field /pitch; did you mean /globals/pitch?"},
        {"/header/pitch", "no field /header/pitch; did you mean /globals/pitch?"},
        {"/globals/version_word",
         "no field /globals/version_word; did you mean /header/version_word?"},
        {"/sections/0/stops/0/voices",
         "no member /sections/0/stops/0/voices; did you mean /sections/0/stops/0/voice?"},
        {"/sections/0/stops/0/panning/int_pann",
         "no field /sections/0/stops/0/panning/int_pann; did you mean "
         "/sections/0/stops/0/panning/int_pan?"},
        {"/globals/model_name/text/0",
         "no member /globals/model_name/text/0; did you mean /globals/model_name/text?"},
        {"/globals/temperament_idx/label/0", "no member /globals/temperament_idx/label/0; did you "
                                             "mean /globals/temperament_idx/label?"},
        {"/globals/model_subname/after_zero/1/2",
         "no member /globals/model_subname/after_zero/1/2; did you mean "
         "/globals/model_subname/after_zero?"},
    };
    for (const auto& [text, problem] : cases) {
        const pointer::resolution r = pointer::resolve(text);
        EXPECT_NE(r.state, status::source) << text;
        EXPECT_EQ(r.problem, problem);
    }
}

// Whether two targets name the same thing in the same words.
bool same_target(const pointer::target& a, const pointer::target& b) {
    // The flag value_member counts as well: /globals/enc_map/3 and /globals/enc_map/3/value have
    // the same offset and differ in this flag, and a reader that mixed them up would pass a
    // comparison of offsets.
    return a.kind == b.kind && a.entry == b.entry && a.section == b.section && a.stop == b.stop &&
           a.index_count == b.index_count && a.index == b.index && a.flag == b.flag &&
           a.value_member == b.value_member;
}

// A reader of many pointers reads a pointer from the one before it (the
// next element of a member, a member beside it): whenever it does, it
// finds what resolve() finds. The pointers: every source member's, in the
// flat form's order, each followed by variants of the next one (another
// last index, in and out of bounds or not written as an index, a member
// inside it, and members farther on, of another stop or object).
TEST(Pointer, APointerReadFromTheOneBeforeIsWhatResolveReads) {
    const std::string tail;
    // The flat form has one line for each member, the pointer before the = and the value after it.
    // A default model is enough, as the pointers are wanted and not the values.
    const std::string flat = json::flat_text(model_image{}, &tail);
    std::vector<std::string> paths;
    // The loop has no step in its head: at moves past the newline at the end of the body, so it
    // counts on each line, the last included, ending in one.
    for (std::size_t at = 0; at < flat.size();) {
        const std::size_t end = flat.find('\n', at);
        const std::string line = flat.substr(at, end - at);
        // The bytes after the model are no member of the model.
        if (line.rfind("/model/after_model=", 0) != 0) {
            // Cuts at the first =, so a value that has an = of its own does not matter.
            paths.push_back(line.substr(0, line.find('=')));
        }
        at = end + 1;
    }
    // The checks below run once or more for each path. Without this bound, a flat form that came
    // out empty or cut short would let the test pass with little or nothing compared.
    ASSERT_GT(paths.size(), 50000U);
    // The two shortcuts may decline a pointer, and nothing is compared then. This count keeps the
    // test from passing when they decline too often.
    std::size_t read_before = 0; // the pointers read from the one before
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
        // The pointer before, which both shortcuts start from. It comes from the flat form, so it
        // has to resolve as a source member.
        const pointer::resolution a = pointer::resolve(paths[i]);
        ASSERT_EQ(a.state, status::source) << paths[i] << ": " << a.problem;
        const std::string& next = paths[i + 1];
        // The object or member that holds the next one: /globals/enc_map for /globals/enc_map/3.
        // The variants below put other last tokens after it.
        const std::string head = next.substr(0, next.rfind('/'));
        std::vector<std::string> variants = {next};
        // Every line's own next one; some lines' variants too (all of them
        // would take long under an emulator).
        if (i % 5 == 0) {
            for (const char* last : {"0", "1", "5", "31", "63", "191", "1000", "999999", "1000000",
                                     "01", "-1", "x", "", "~0"}) {
                // The first nine are written as indexes, from ones that many members have to ones
                // far out of bounds. The other five are not: a leading zero, a sign, a letter,
                // nothing at all, and ~0, which is how JSON Pointer writes a tilde. A shortcut
                // that read 01 as 1 would find an element that resolve refuses.
                variants.push_back(head + "/" + last);
            }
            for (const char* inside : {"/value", "/label", "/0", "/text", "/after_zero",
                                       "/after_zero/3", "/bytes", "/"}) {
                // These go after the whole next pointer and not after head, so they ask for
                // something inside a member. For many members there is no such thing, and a
                // shortcut must then decline.
                variants.push_back(next + inside);
            }
            for (const std::size_t farther : {2, 40, 300, 1800, 9000}) {
                // The modulo wraps round to the first paths near the end of the list, so the last
                // lines get as many variants as the others, and pointers from another object too.
                variants.push_back(paths[(i + farther) % paths.size()]);
            }
            // Names of real fields, put after whatever head is: right in one object and wrong in
            // the others. The last also has an index after it. A shortcut that looked at the name
            // alone, without its object, would be caught here.
            variants.push_back(head + "/pitch");
            variants.push_back(head + "/volumes");
            variants.push_back(head + "/voice_kind/0");
        }
        for (const std::string& b : variants) {
            // What resolve finds from the whole text is the measure for both shortcuts.
            const pointer::resolution r = pointer::resolve(b);
            const std::size_t slash = b.rfind('/');
            pointer::target t;
            // resolve_sibling is given the last token and not the path before it, so it cannot
            // tell whether b has the same parent as paths[i]. That is compared here first; without
            // it, element 5 of another member would be read as element 5 of this one.
            if (b.substr(0, slash) == paths[i].substr(0, paths[i].rfind('/')) &&
                pointer::resolve_sibling(a.where, std::string_view(b).substr(slash + 1), t)) {
                // If a shortcut finds a target, resolve must have found a source member too.
                // Otherwise r.where would be no target to compare with, so the test stops here.
                ASSERT_EQ(r.state, status::source) << paths[i] << " then " << b;
                EXPECT_TRUE(same_target(t, r.where)) << paths[i] << " then " << b;
                ++read_before;
            }
            // resolve_beside gets both whole pointers and so compares the paths itself, with no
            // check before the call. It fills a target of its own, so that nothing left in t by
            // the other shortcut can pass for its result.
            pointer::target u;
            if (pointer::resolve_beside(a.where, paths[i], b, u)) {
                ASSERT_EQ(r.state, status::source) << paths[i] << " then " << b;
                EXPECT_TRUE(same_target(u, r.where)) << paths[i] << " then " << b;
                ++read_before;
            }
        }
    }
    // Both ways of reading from the pointer before were taken.
    EXPECT_GT(read_before, paths.size());
}

TEST(Pointer, TheNearestNamesAreOffered) {
    const std::vector<std::string> labels = {"EQUAL", "VALLOTTI", "MEANTONE 3#", "MEANTONE 3b"};
    // One missing letter, a distance of 1, and no other label is near enough.
    EXPECT_EQ(pointer::nearest("VALOTTI", labels), std::vector<std::string>{"VALLOTTI"});
    // Both labels are one letter longer than the name and so equally near. All the nearest are
    // given, in the order of the list, and not just the first.
    EXPECT_EQ(pointer::nearest("MEANTONE 3", labels),
              (std::vector<std::string>{"MEANTONE 3#", "MEANTONE 3b"}));
    EXPECT_EQ(pointer::nearest("XYZXYZXYZXYZ", labels), std::vector<std::string>{});
    // At the bound: a distance of half the name's length (at least 4) is
    // offered, one more is not, also where the lengths alone tell it.
    const std::vector<std::string> short_names = {"ABCD", "pitch"};
    // Eight letters allow a distance of 4, and taking off WXYZ is just that. Nine letters still
    // allow 4, half of 9 rounded down, but ABCD is then 5 away. For AB half would be 1, so the
    // least bound of 4 applies: ABCD, at 2, is offered, and pitch, at 5, is not.
    EXPECT_EQ(pointer::nearest("ABCDWXYZ", short_names), std::vector<std::string>{"ABCD"});
    EXPECT_EQ(pointer::nearest("ABCDWXYZQ", short_names), std::vector<std::string>{});
    EXPECT_EQ(pointer::nearest("AB", short_names), std::vector<std::string>{"ABCD"});
    EXPECT_EQ(pointer::nearest(std::string(1 << 20, 'p') + "itch", short_names),
              std::vector<std::string>{});
    // One name stands alone, the last of several is joined with "or", and an empty list gives an
    // empty text, so that a message without an offer ends without a question.
    EXPECT_EQ(pointer::did_you_mean({"A"}), "did you mean A?");
    EXPECT_EQ(pointer::did_you_mean({"A", "B", "C"}), "did you mean A, B or C?");
    EXPECT_EQ(pointer::did_you_mean({}), "");
}

} // namespace
} // namespace organdump
