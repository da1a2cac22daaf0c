// The export's JSON writer: small documents written through each of its
// writes, compared whole with the text they must be, compact and indented.
#include "output/json_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace organdump::json {
namespace {

constexpr key_piece gain_key = quoted_piece<key_piece::capacity>("gain", "", true);
constexpr string_piece flute_label = quoted_piece<string_piece::capacity>("FLUTE 8", "", false);

// One document with every kind of write: nested and empty containers,
// keys from literals and pieces, numbers at the ends of the table and of
// the type, labelled values with and without a label, a text in the text policy's json form.
std::string every_write(bool pretty) {
    writer w(pretty);
    w.begin_object();
    w.key("empty_object");
    w.begin_object();
    w.end_object();
    w.key("empty_array");
    w.begin_array();
    w.end_array();
    w.key("numbers");
    w.begin_array();
    for (const std::int64_t v : {std::int64_t{0}, std::int64_t{255}, std::int64_t{-255},
                                 std::int64_t{256}, std::numeric_limits<std::int64_t>::min()}) {
        w.number(v);
    }
    w.end_array();
    w.member(gain_key, -7);
    w.labelled_member(gain_key, 3, &flute_label);
    w.labelled_member(gain_key, 9, nullptr);
    w.key("list");
    w.begin_array();
    w.labelled(1, &flute_label);
    w.begin_array();
    w.null();
    w.boolean(true);
    w.end_array();
    w.string(std::string_view("a\"b\\c\x01\x7f", 7));
    w.end_array();
    w.key("flag");
    w.boolean(false);
    w.end_object();
    const document d = w.take();
    return std::string(d.view());
}

TEST(JsonWriter, EveryWriteCompact) {
    EXPECT_EQ(every_write(false), "{\"empty_object\":{},\"empty_array\":[],"
                                  "\"numbers\":[0,255,-255,256,-9223372036854775808],"
                                  "\"gain\":-7,\"gain\":{\"value\":3,\"label\":\"FLUTE 8\"},"
                                  "\"gain\":{\"value\":9,\"label\":null},"
                                  "\"list\":[{\"value\":1,\"label\":\"FLUTE 8\"},[null,true],"
                                  "\"a\\\"b\\\\\\\\c\\\\x01\\\\x7F\"],\"flag\":false}\n");
}

TEST(JsonWriter, EveryWriteIndentedByTwoSpaces) {
    EXPECT_EQ(every_write(true), R"({
  "empty_object": {},
  "empty_array": [],
  "numbers": [
    0,
    255,
    -255,
    256,
    -9223372036854775808
  ],
  "gain": -7,
  "gain": {
    "value": 3,
    "label": "FLUTE 8"
  },
  "gain": {
    "value": 9,
    "label": null
  },
  "list": [
    {
      "value": 1,
      "label": "FLUTE 8"
    },
    [
      null,
      true
    ],
    "a\"b\\\\c\\x01\\x7F"
  ],
  "flag": false
}
)");
}

// The decimal texts of bytes, one after the other, as a byte array must
// read.
std::string byte_list(const std::vector<std::uint8_t>& bytes) {
    std::string t = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        t += (i == 0 ? "" : ",") + std::to_string(bytes[i]);
    }
    return t + "]";
}

// Byte arrays are written eight zero bytes at a time where they can be:
// runs of zeros that start and end anywhere, next to non-zero bytes, and
// arrays shorter than eight.
TEST(JsonWriter, ByteArraysWithZeroRunsAnywhere) {
    std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {0},
        {7},
        std::vector<std::uint8_t>(7, 0),
        std::vector<std::uint8_t>(8, 0),
        std::vector<std::uint8_t>(9, 0),
        std::vector<std::uint8_t>(17, 0),
    };
    for (const std::size_t at : {0, 1, 7, 8, 9, 15, 16, 23}) {
        std::vector<std::uint8_t> b(24, 0);
        b[at] = static_cast<std::uint8_t>(at == 0 ? 255 : at * 10);
        cases.push_back(b);
    }
    std::vector<std::uint8_t> mixed;
    for (unsigned i = 0; i < 64; ++i) {
        mixed.push_back(static_cast<std::uint8_t>(i % 11 < 9 ? 0 : 100 + i));
    }
    cases.push_back(mixed);
    for (const auto& bytes : cases) {
        for (const bool pretty : {false, true}) {
            writer w(pretty);
            w.bytes(bytes.data(), bytes.size());
            const document d = w.take();
            std::string expected = byte_list(bytes) + "\n";
            if (pretty && !bytes.empty()) {
                expected = "[\n";
                for (std::size_t i = 0; i < bytes.size(); ++i) {
                    expected +=
                        "  " + std::to_string(bytes[i]) + (i + 1 < bytes.size() ? ",\n" : "\n");
                }
                expected += "]\n";
            }
            EXPECT_EQ(d.view(), expected) << bytes.size() << " bytes, pretty " << pretty;
        }
    }
}

// Indented byte arrays inside arrays of every depth, past the depths whose
// lines the writer makes once (12) and past its longest line start (23):
// each byte on a line of its own, two spaces in from its array's bracket.
TEST(JsonWriter, IndentedByteArraysAtEveryDepth) {
    std::vector<std::uint8_t> bytes;
    for (unsigned i = 0; i < 40; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i % 13 < 10 ? 0 : 200 + i));
    }
    for (std::size_t depth = 0; depth <= 26; ++depth) {
        writer w(true);
        for (std::size_t d = 0; d < depth; ++d) {
            w.begin_array();
        }
        w.bytes(bytes.data(), bytes.size());
        for (std::size_t d = 0; d < depth; ++d) {
            w.end_array();
        }
        const document doc = w.take();
        std::string expected;
        for (std::size_t d = 0; d <= depth; ++d) {
            expected += std::string(2 * d, ' ');
            expected += "[\n";
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            expected += std::string(2 * depth + 2, ' ') + std::to_string(bytes[i]);
            expected += i + 1 < bytes.size() ? ",\n" : "\n";
        }
        for (std::size_t d = depth + 1; d-- > 0;) {
            expected += std::string(2 * d, ' ');
            expected += "]\n";
        }
        EXPECT_EQ(doc.view(), expected) << "depth " << depth;
    }
}

// A document past the first buffer: the writer grows it and keeps every
// byte written before.
TEST(JsonWriter, GrowsPastItsFirstBuffer) {
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 100);
    }
    writer w(false);
    w.begin_array();
    for (int i = 0; i < 4; ++i) {
        w.bytes(bytes.data(), bytes.size());
    }
    w.end_array();
    const document d = w.take();
    const std::string one = byte_list(bytes);
    EXPECT_GT(d.size, std::size_t{1} << 20);
    EXPECT_EQ(d.view(), "[" + one + "," + one + "," + one + "," + one + "]\n");
}

// A selection that leaves out a container whose members were written all
// the same says of the values after it what it says of them alone: a
// caller that asks discarding() before making an element (as the export
// does for each stop) makes the elements the selection keeps.
TEST(JsonWriter, ASelectionLeavesOutNothingAfterAContainerItLeftOut) {
    struct selection_case {
        const char* pointer;
        const char* expected;
    };
    const selection_case cases[] = {
        {"/list/1", "{\"list\":[null,{\"y\":2},null]}\n"},
        {"/list/2", "{\"list\":[null,null,{\"z\":3}]}\n"},
        {"/after", "{\"after\":{\"w\":4}}\n"},
    };
    for (const selection_case& c : cases) {
        selection s;
        ASSERT_TRUE(s.add(c.pointer));
        writer w(false);
        w.select(s);
        const auto member = [&w](const char* key, int v) {
            w.begin_object();
            if (!w.discarding()) {
                w.key(key);
                w.number(v);
            }
            w.end_object();
        };
        w.begin_object();
        w.key("list");
        if (w.discarding()) {
            w.null();
        } else {
            w.begin_array();
            // Made whole, whatever the selection keeps of it.
            w.begin_object();
            w.key("x");
            w.number(1);
            w.end_object();
            member("y", 2);
            member("z", 3);
            w.end_array();
        }
        w.key("after");
        if (w.discarding()) {
            w.null();
        } else {
            member("w", 4);
        }
        w.end_object();
        const document d = w.take();
        EXPECT_EQ(d.view(), c.expected) << c.pointer;
    }
}

// An empty view that holds no address (as a default one) is written as
// the empty text it is, by every write that takes a text, and without a
// copy of its no bytes from no address (which the fuzzing build's
// sanitizers refuse, as they did in the export of a problem's path).
TEST(JsonWriter, EmptyViewsWithoutAnAddress) {
    writer w(false);
    w.begin_array();
    w.identifier_string(std::string_view());
    w.string(std::string_view());
    w.begin_object();
    w.key(std::string_view());
    w.identifier_string(std::string_view());
    w.end_object();
    w.end_array();
    const document d = w.take();
    EXPECT_EQ(d.view(), "[\"\",\"\",{\"\":\"\"}]\n");
}

} // namespace
} // namespace organdump::json
