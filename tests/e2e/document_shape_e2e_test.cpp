// The description of the export document against what organdump-json
// writes: every object holds the described members in the described order
// (a catalogue list's entries where the description splices them in),
// every array its count, every leaf a value of its kind and bounds, every
// choice one of its alternatives. Run on the demo organ with and without
// its map, on hostile and longer files and on a selected document, so that
// the description and the export cannot drift apart.
#include "model/decode.hpp"
#include "model/document.hpp"

#include "kit/testkit.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

namespace organdump {
namespace {

using json = nlohmann::ordered_json;
using testkit::run_json_tool;
using testkit::temp_dir;
namespace L = layout;

// The first way a value differs from its description, with the pointer
// where; an empty fault for none.
struct check {
    // Empty while nothing has failed, so fault_of can return it as its result.
    std::string fault;

    // Gives back false, so a caller can record a fault and return in one expression, as in "test
    // || c.fail(...)". The first fault is kept: a later call on the same check leaves the text
    // alone.
    bool fail(const std::string& where, const std::string& what) {
        if (fault.empty()) {
            // The pointer of the root is the empty string, which would leave a message with no
            // place in it.
            fault = (where.empty() ? std::string("(document)") : where) + ": " + what;
        }
        return false;
    }
};

// Whether a text matches a string's pattern: the description's one
// pattern, 64 lower-case hexadecimal digits, is known here; another fails
// until this check learns it.
bool matches(const char* pattern, const std::string& text) {
    // An unknown pattern answers false, not true, so a pattern added to the description shows up
    // as a failing test instead of passing unchecked.
    if (std::string_view(pattern) != "^[0-9a-f]{64}$") {
        return false;
    }
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Declared ahead because the checks are mutually recursive: conforms goes through members_conform
// and entry_conforms and back. The entry is the catalogue entry whose width a byte count may
// depend on, null outside one. The selected flag admits only_selected members and null array
// elements.
bool conforms(check& c, const doc::node& n, const json& v, const std::string& where,
              const L::catalogue_entry* entry, bool selected);

// One number of a catalogue field: bare where the entry has no label table, otherwise an object
// holding the number and its label. Either way the number must lie between the least and greatest
// of the entry's type.
bool element_conforms(check& c, const L::catalogue_entry& e, const json& v,
                      const std::string& where) {
    const L::value_type_facts& type = L::facts_of(e.type);
    const json* number = &v;
    if (e.labels != nullptr) {
        // The size is compared first, so the index into the described members below stays in
        // range.
        if (!v.is_object() || v.size() != doc::labelled_value.members.size()) {
            return c.fail(where, "expected a labelled value");
        }
        std::size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            if (it.key() != doc::labelled_value.members[i]->key) {
                return c.fail(where, "a labelled value's members out of order");
            }
        }
        number = &v.at(std::string(doc::value.key));
        const json& label = v.at(std::string(doc::label.key));
        // A null text means "string label not found yet". A label that is not a string starts with
        // an empty text and skips the loop, after which only null is accepted. A string label must
        // equal one of the table's texts.
        const char* text = label.is_string() ? nullptr : "";
        for (int i = 0; label.is_string() && i < e.labels->count; ++i) {
            if (label.get<std::string>() == e.labels->entries[i].text) {
                text = e.labels->entries[i].text;
            }
        }
        if (text == nullptr || (!label.is_string() && !label.is_null())) {
            return c.fail(where, "a label outside the field's table");
        }
    }
    // The integer test comes first because get would throw on a string, an object or null.
    if (!number->is_number_integer() || number->get<std::int64_t>() < type.least ||
        number->get<std::int64_t>() > type.greatest) {
        return c.fail(where, "expected a number of the field's type");
    }
    return true;
}

bool elements_conform(check& c, const L::catalogue_entry& e, const json& v, std::size_t n,
                      const std::string& where) {
    if (!v.is_array() || v.size() != n) {
        return c.fail(where, "expected " + std::to_string(n) + " elements");
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!element_conforms(c, e, v[i], where + "/" + std::to_string(i))) {
            return false;
        }
    }
    return true;
}

// A catalogue entry's own value, as the list that holds it shapes it.
bool entry_conforms(check& c, const doc::node& holder, const L::catalogue_entry& e, const json& v,
                    const std::string& where) {
    if (e.kind == L::entry_kind::text) {
        return conforms(c, doc::text_value, v, where, &e, false);
    }
    if (e.kind == L::entry_kind::unused) {
        // An unused entry is written as raw bytes. The width count makes conforms take the
        // expected length from the rows of the entry passed along with this node.
        doc::node bytes{.kind = doc::shape::bytes, .counted = doc::count::width};
        return conforms(c, bytes, v, where, &e, false);
    }
    std::size_t rows = e.rows;
    std::size_t cols = e.cols;
    // The same field takes a different shape in each list. With 4 rows and 8 columns, voice gives
    // one flat list of element_count() values, per_stop a list of 4, a section or keyboard view a
    // list of 8, and any other list 4 arrays of 8.
    switch (holder.from) {
    case doc::list::voice:
        rows = e.element_count();
        cols = 1;
        break;
    case doc::list::per_stop:
        // A field with a single column holds one value per stop, so its rows are spread over the
        // stops and a bare value is expected here. With more columns the stop has one value from
        // each row.
        rows = e.cols == 1 ? 1 : e.rows;
        cols = 1;
        break;
    case doc::list::section_view:
    case doc::list::keyboard_view:
        rows = e.cols;
        cols = 1;
        break;
    default:
        break;
    }
    // A single value is written bare, not as an array of one. The order of these tests matters:
    // only a shape with more than one column gets to the nested arrays below.
    if (rows == 1 && cols == 1) {
        return element_conforms(c, e, v, where);
    }
    if (cols == 1) {
        return elements_conform(c, e, v, rows, where);
    }
    if (!v.is_array() || v.size() != rows) {
        return c.fail(where, "expected " + std::to_string(rows) + " rows");
    }
    for (std::size_t i = 0; i < rows; ++i) {
        if (!elements_conform(c, e, v[i], cols, where + "/" + std::to_string(i))) {
            return false;
        }
    }
    return true;
}

// An object's members: the description's keys in order, each value
// conforming.
bool members_conform(check& c, const doc::node& n, const json& v, const std::string& where,
                     const L::catalogue_entry* entry, bool selected) {
    if (!v.is_object()) {
        return c.fail(where, "expected an object");
    }
    // One expected member. Either node is set, or entry and holder are; the walk below picks its
    // check by whether entry is null.
    struct expected {
        std::string key;
        const doc::node* node;           // a fixed member's value
        const L::catalogue_entry* entry; // or a catalogue entry
        const doc::node* holder;
    };
    std::vector<expected> keys;
    // Adds the entries of a catalogue list to the keys in place, so they are compared as members
    // of the surrounding object. doc::lists decides which entries of the catalogue this list
    // takes.
    const auto splice = [&](const doc::node& list) {
        for (const L::catalogue_entry& e : doc::catalogue_of(list.from)) {
            if (doc::lists(list, e)) {
                keys.push_back({e.name, nullptr, &e, &list});
            }
        }
    };
    if (n.kind == doc::shape::entries) {
        splice(n);
    } else if (n.kind == doc::shape::scope_flags) {
        for (const scope_flag& f : scope_flags) {
            // Static, because its address is kept in keys and used after this loop has ended.
            static constexpr doc::node flag{.kind = doc::shape::boolean};
            keys.push_back({f.name, &flag, nullptr, nullptr});
        }
    }
    for (const doc::member* m : n.members) {
        // An empty key marks a list whose entries belong directly in this object, at this point in
        // the order.
        if (m->key.empty()) {
            splice(m->value);
        } else if (!m->only_selected || selected) {
            keys.push_back({std::string(m->key), &m->value, nullptr, nullptr});
        }
    }
    std::size_t i = 0;
    // The json alias is the ordered kind, so this walk sees members as they were written; the
    // plain nlohmann::json would sort them by key. A member missing from the middle is therefore
    // reported at the one that follows it, and "missing member" is left for those absent at the
    // end.
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        if (i >= keys.size() || it.key() != keys[i].key) {
            return c.fail(where, "member " + it.key() + " where the description has " +
                                     (i < keys.size() ? keys[i].key : std::string("no more")));
        }
        const std::string at = where + "/" + it.key();
        if (keys[i].entry != nullptr
                ? !entry_conforms(c, *keys[i].holder, *keys[i].entry, it.value(), at)
                : !conforms(c, *keys[i].node, it.value(), at, entry, selected)) {
            return false;
        }
    }
    // When i is not the size it is below it, since the loop fails on a surplus member, so keys[i]
    // is valid here.
    return i == keys.size() || c.fail(where, "missing member " + keys[i].key);
}

// Dispatches on the node's kind; containers recurse with a longer pointer and stop at the first
// fault.
bool conforms(check& c, const doc::node& n, const json& v, const std::string& where,
              const L::catalogue_entry* entry, bool selected) {
    // The bounds are lambdas so that the entry is read only for a byte array, and there only for a
    // count tied to its width. With 8 rows, width asks for exactly 8 bytes and width_less_one for
    // 1 to 7; other counts use the node's own bounds.
    const auto count_lo = [&] {
        return n.counted == doc::count::width            ? static_cast<std::int64_t>(entry->rows)
               : n.counted == doc::count::width_less_one ? 1
                                                         : n.lo;
    };
    const auto count_hi = [&] {
        return n.counted == doc::count::width ? static_cast<std::int64_t>(entry->rows)
               : n.counted == doc::count::width_less_one
                   ? static_cast<std::int64_t>(entry->rows) - 1
                   : n.hi;
    };
    // Either end may be no_bound, which leaves that side open.
    const auto within = [](std::int64_t x, std::int64_t lo, std::int64_t hi) {
        return (lo == doc::no_bound || x >= lo) && (hi == doc::no_bound || x <= hi);
    };
    // Tested before the kind, so a nullable node of whatever shape accepts null.
    if (n.nullable && v.is_null()) {
        return true;
    }
    switch (n.kind) {
    case doc::shape::object:
    case doc::shape::entries:
    case doc::shape::scope_flags:
        return members_conform(c, n, v, where, entry, selected);
    case doc::shape::array:
        if (!v.is_array() || !within(static_cast<std::int64_t>(v.size()), n.lo, n.hi)) {
            return c.fail(where, "expected an array of the described count");
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            // A selected document holds null for an element left out.
            if (!(selected && v[i].is_null()) &&
                !conforms(c, *n.items, v[i], where + "/" + std::to_string(i), entry, selected)) {
                return false;
            }
        }
        return true;
    case doc::shape::choice:
        for (const doc::node* alternative : n.choices) {
            // Each alternative gets a check of its own. With the shared one, the fault of a
            // rejected alternative would remain even after a later one matched.
            check quiet;
            if (conforms(quiet, *alternative, v, where, entry, selected)) {
                return true;
            }
        }
        return c.fail(where, "matches none of the alternatives");
    case doc::shape::constant:
        return (v.is_number_integer() && v.get<std::int64_t>() == n.const_number) ||
               c.fail(where, "expected the constant");
    case doc::shape::integer:
        return (v.is_number_integer() && within(v.get<std::int64_t>(), n.lo, n.hi)) ||
               c.fail(where, "expected an integer within its bounds");
    case doc::shape::string:
        return (v.is_string() &&
                (n.pattern == nullptr || matches(n.pattern, v.get<std::string>()))) ||
               c.fail(where, "expected a string");
    case doc::shape::boolean:
        return v.is_boolean() || c.fail(where, "expected true or false");
    case doc::shape::bytes:
        if (!v.is_array() || !within(static_cast<std::int64_t>(v.size()), count_lo(), count_hi())) {
            return c.fail(where, "expected bytes of the described count");
        }
        for (const json& b : v) {
            if (!b.is_number_integer() || b.get<std::int64_t>() < 0 ||
                b.get<std::int64_t>() > 255) {
                return c.fail(where, "expected a byte");
            }
        }
        return true;
    case doc::shape::words:
        for (const char* word : n.words) {
            if (v.is_string() && v.get<std::string>() == word) {
                return true;
            }
        }
        return c.fail(where, "expected one of the described words");
    case doc::shape::null:
        return v.is_null() || c.fail(where, "expected null");
    // These kinds have no check as a value by themselves, so reaching one is reported as a fault.
    // Spliced lists and labelled values are handled in members_conform and element_conforms.
    case doc::shape::label:
    case doc::shape::typed:
    case doc::shape::catalogue:
        break;
    }
    return c.fail(where, "a node the export does not write alone");
}

// Checks a whole exported text and returns its first fault, or an empty string. Text that is not
// JSON makes parse throw, which also fails the test.
std::string fault_of(const std::string& text, bool selected = false) {
    check c;
    conforms(c, doc::whole, json::parse(text), "", nullptr, selected);
    return c.fault;
}

TEST(DocumentShape, EveryExportHoldsTheDescribedMembersInOrder) {
    temp_dir dir;
    ASSERT_EQ(testkit::run_built_program(ORGANDUMP_DEMO_WRITER_PATH, {dir.path()}).status, 0);
    const std::string demo = dir.file("demo_organ.bin");
    const std::string map = dir.file("demo_timbre_map.txt");
    const std::string timbres = dir.file("timbres");

    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(20270103);
    model_image noise{};
    for (std::uint8_t& b : noise) {
        b = static_cast<std::uint8_t>(random());
    }
    const std::string noisy = dir.write_model("noise.bin", noise);
    model_image ones{};
    ones.fill(0xFF);
    const std::string all_ones = dir.write_model("ones.bin", ones);
    // A file longer than a model: its bytes after the model are carried.
    const std::string longer =
        dir.write("longer.bin", testkit::read_file(demo) + std::string("\x01\x02\x03", 3));

    const std::vector<std::vector<std::string>> runs = {
        {demo}, {"--pretty", demo, timbres, map}, {noisy, timbres, map}, {all_ones}, {longer},
    };
    for (const std::vector<std::string>& args : runs) {
        const testkit::run_result r = run_json_tool(args);
        // The index picks the model's path for the message: with four arguments it is 1, past
        // --pretty; with three or fewer it is 0.
        ASSERT_EQ(r.status, 0) << args[args.size() > 2 ? args.size() - 3 : 0] << r.err;
        EXPECT_EQ(fault_of(r.out), "") << args[args.size() > 2 ? args.size() - 3 : 0];
    }
}

TEST(DocumentShape, ASelectedDocumentHoldsTheProvenanceAndItsSelection) {
    temp_dir dir;
    ASSERT_EQ(testkit::run_built_program(ORGANDUMP_DEMO_WRITER_PATH, {dir.path()}).status, 0);
    const testkit::run_result r =
        run_json_tool({"--select", "/globals/pitch", "--select", "/sections/1/stops/4/panning",
                       dir.file("demo_organ.bin")});
    ASSERT_EQ(r.status, 0) << r.err;
    const json v = json::parse(r.out);
    ASSERT_TRUE(v.contains(std::string(doc::selected.key)));
    // The provenance is whole; the selected members conform where present.
    for (const doc::member* m : doc::whole.members) {
        // Only these members are checked from the top. Running the whole description would report
        // the unselected members as missing.
        if (m == &doc::format || m == &doc::program || m == &doc::version || m == &doc::model) {
            check c;
            EXPECT_TRUE(conforms(c, m->value, v.at(std::string(m->key)), std::string(m->key),
                                 nullptr, true))
                << c.fault;
        }
    }
    // Elements left out stay as null, so the indexes are the same as in the selected pointer.
    const json& stop = v.at("sections").at(1).at("stops").at(4);
    check c;
    EXPECT_TRUE(conforms(c, doc::panning.value, stop.at(std::string(doc::panning.key)),
                         "/sections/1/stops/4/panning", nullptr, true))
        << c.fault;
}

// The check itself finds a member out of place, one missing, one too many
// and a leaf of the wrong kind.
TEST(DocumentShape, TheCheckFindsEachKindOfDrift) {
    temp_dir dir;
    ASSERT_EQ(testkit::run_built_program(ORGANDUMP_DEMO_WRITER_PATH, {dir.path()}).status, 0);
    const testkit::run_result r = run_json_tool({dir.file("demo_organ.bin")});
    ASSERT_EQ(r.status, 0);
    const json whole = json::parse(r.out);
    // The untouched export must pass first, so that each fault below comes from its change alone.
    ASSERT_EQ(fault_of(whole.dump()), "");

    // A change to the parsed export and the exact fault it must give, pointer included; rewording
    // a message in the checks means changing it here too.
    struct drift {
        const char* name;
        void (*change)(json&);
        const char* fault;
    };
    const drift drifts[] = {
        {"a member missing", [](json& d) { d.at("model").erase("sha256"); },
         "/model: member bytes_after_model where the description has sha256"},
        {"a member added", [](json& d) { d.at("files")["extra"] = 1; },
         "/files: member extra where the description has no more"},
        {"a stop member of the wrong kind",
         [](json& d) { d.at("sections").at(0).at("stops").at(3)["record_bytes"] = "x"; },
         "/sections/0/stops/3/record_bytes: expected bytes of the described count"},
        {"a labelled value out of its table",
         [](json& d) { d.at("globals").at("temperament_idx")["label"] = "nowhere"; },
         "/globals/temperament_idx: a label outside the field's table"},
        {"a panning entry left out",
         [](json& d) { d.at("sections").at(2).at("stops").at(0).at("panning").erase("int_pan"); },
         "/sections/2/stops/0/panning: member ext_pan where the description has int_pan"},
    };
    for (const drift& d : drifts) {
        // A fresh copy for each drift, since the check stops at the first fault and an earlier
        // change could hide a later one.
        json changed = whole;
        d.change(changed);
        EXPECT_EQ(fault_of(changed.dump()), d.fault) << d.name;
    }
}

} // namespace
} // namespace organdump
