// The one pointer reader and writer: the escape rule of the tokens, read
// and written; and that the two places that read a user's pointer,
// organdump-json's --select and the resolver behind organdump-edit, take
// and refuse the same pointers.
#include "model/json_pointer.hpp"
#include "model/pointer_resolve.hpp"
#include "output/json_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace organdump {
namespace {

namespace P = json_pointer;

struct read_case {
    const char* text;
    P::fault problem;
    std::vector<std::string> tokens;
};

const std::vector<read_case>& read_cases() {
    static const std::vector<read_case> cases = {
        {"", P::fault::none, {}},
        {"/", P::fault::none, {""}},
        {"/globals/pitch", P::fault::none, {"globals", "pitch"}},
        {"/a~0b", P::fault::none, {"a~b"}},
        {"/a~1b", P::fault::none, {"a/b"}},
        {"/~01", P::fault::none, {"~1"}}, // ~0 first: the 1 stays a 1
        {"/~10", P::fault::none, {"/0"}}, // ~1 first: the 0 stays a 0
        {"/~0~1~1~0", P::fault::none, {"~//~"}},
        {"/globals/", P::fault::none, {"globals", ""}}, // an empty token
        {"//pitch", P::fault::none, {"", "pitch"}},
        {"/a~2b", P::fault::tilde, {}},
        {"/a~", P::fault::tilde, {}},   // a ~ at the pointer's end
        {"/a~/b", P::fault::tilde, {}}, // ... and at a token's end
        {"/globals/pitch~x", P::fault::tilde, {}},
        {"/~~0", P::fault::tilde, {}},
        {"globals/pitch", P::fault::no_slash, {}}, // the leading slash missing
        {"~0", P::fault::no_slash, {}},
    };
    return cases;
}

TEST(JsonPointer, TheReaderUnescapesTokensOrNamesTheFault) {
    for (const read_case& c : read_cases()) {
        const P::reading r = P::read(c.text);
        EXPECT_EQ(r.problem, c.problem) << c.text;
        EXPECT_EQ(r.tokens, c.tokens) << c.text;
    }
    EXPECT_EQ(P::fault_words(P::fault::tilde),
              "a ~ in a pointer is followed by 0 (for ~) or 1 (for /)");
    EXPECT_EQ(P::fault_words(P::fault::no_slash), "a pointer starts with /");
}

TEST(JsonPointer, TheWriterEscapesWhatTheReaderUnescapes) {
    EXPECT_EQ(P::join("globals", "enc_map", 3), "/globals/enc_map/3");
    EXPECT_EQ(P::join("a~b", "c/d", "~1"), "/a~0b/c~1d/~01");
    EXPECT_EQ(P::join(""), "/");
    EXPECT_EQ(P::join(), "");
    EXPECT_EQ(P::join("x", std::size_t{0}, 1234567890), "/x/0/1234567890");
    EXPECT_EQ(P::stop(7, 31), "/sections/7/stops/31");
    EXPECT_EQ(P::section(0), "/sections/0");
    std::string p = P::stop(1, 4);
    P::append(p, "voice", "volumes", 1);
    EXPECT_EQ(p, "/sections/1/stops/4/voice/volumes/1");
    // Every pointer the reader takes is written back as it was given, its
    // tokens joined again.
    for (const read_case& c : read_cases()) {
        if (c.problem == P::fault::none) {
            EXPECT_EQ(P::join_tokens(P::read(c.text).tokens), c.text);
        }
    }
    EXPECT_EQ(P::join_tokens({"a", "b~", "c", "d"}, 1, 3), "/b~0/c");
}

TEST(JsonPointer, ArrayIndicesAreDigitsWithoutALeadingZero) {
    EXPECT_EQ(P::index_of("0"), 0);
    EXPECT_EQ(P::index_of("31"), 31);
    EXPECT_EQ(P::index_of("999999999"), 999999999);
    EXPECT_EQ(P::index_of("1000000000"), -1); // beyond the digits allowed
    EXPECT_EQ(P::index_of("123456", 6), 123456);
    EXPECT_EQ(P::index_of("1234567", 6), -1);
    EXPECT_EQ(P::index_of("03"), -1);
    EXPECT_EQ(P::index_of(""), -1);
    EXPECT_EQ(P::index_of("-1"), -1);
    EXPECT_EQ(P::index_of("1a"), -1);
}

// --select keeps a pointer exactly when the reader reads it, with the
// reader's tokens; the resolver refuses the same pointers, saying why, and
// reads the others' tokens unescaped.
TEST(JsonPointer, SelectAndTheResolverAgreeOnTheEscapes) {
    for (const read_case& c : read_cases()) {
        json::selection s;
        const bool kept = s.add(c.text);
        EXPECT_EQ(kept, c.problem == P::fault::none) << c.text;
        if (kept) {
            std::vector<std::string> tokens;
            for (const json::selection::token& t : s.pointers[0]) {
                tokens.push_back(t.text);
            }
            EXPECT_EQ(tokens, c.tokens) << c.text;
        }
        const pointer::resolution r = pointer::resolve(c.text);
        if (c.problem == P::fault::tilde) {
            EXPECT_EQ(r.state, pointer::status::unknown) << c.text;
            EXPECT_EQ(r.problem, std::string("no field ") + c.text +
                                     ": a ~ in a pointer is followed by 0 (for ~) or 1 (for /)");
        }
    }
    const std::pair<const char*, const char*> resolved[] = {
        {"", "no field : a path starts with /"},
        {"globals/pitch", "no field globals/pitch: a path starts with /"},
        // An empty token is a name, one far from every member's.
        {"/", "no field /"},
        {"/globals/", "no field /globals/"},
        // The tokens are read unescaped: "pi~0tch" is the name "pi~tch",
        // one edit from pitch.
        {"/globals/pi~0tch", "no field /globals/pi~0tch; did you mean /globals/pitch?"},
        // A source named from the tokens is written escaped again.
        {"/sections/1/stops/4/decoded/a~1b~0",
         "/sections/1/stops/4/decoded/a~1b~0 is derived; set /sections/1/stops/4/voice/a~1b~0 "
         "instead"},
        {"/sections/2/keyboard/dyn~1val",
         "/sections/2/keyboard/dyn~1val is derived; set /globals/dyn~1val/2 instead"},
    };
    for (const auto& [text, problem] : resolved) {
        const pointer::resolution r = pointer::resolve(text);
        EXPECT_NE(r.state, pointer::status::source) << text;
        EXPECT_EQ(r.problem, problem) << text;
    }
    // A pointer whose escapes name a real member names it.
    EXPECT_EQ(pointer::resolve("/globals/pitch").state, pointer::status::source);
    EXPECT_EQ(pointer::resolve("/globals/pitch~1").state, pointer::status::unknown);
}

} // namespace
} // namespace organdump
