// Reading the timbre map: quoted tokens, STOP lines, sections, the two rule
// checks, the stop-count bound and the slot numbers across the whole map.
#include "driver/run.hpp"
#include "kit/map_text.hpp"
#include "timbre_map/alternative.hpp"
#include "timbre_map/timbre_map.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace organdump {
namespace {

using testkit::timbre_line;

// STOP lines of this file carry these middle values.
std::string stop_line(const std::string& name, int editor_idx, int alt_count) {
    // The five middle values fill hex_a, hex_b, num_a, num_b and hex_word, which stand between
    // editor_idx and alt_count in the scan order. All carry the form the scan expects, so a line
    // built here is read through to its alt_count.
    return testkit::stop_line(name, editor_idx, alt_count, "0x01 0x02 3 4 0x5");
}

// One reading of a map held in a string, with its own table and names.
struct map_reading {
    // Zeroed, so entries beyond the stops read can be checked for 0 or a null alternatives
    // pointer.
    stop_table table{};
    timbre_map_reader reader{};
    // Starts with the default keyboard names. For each section read, the reader puts in a pointer
    // to its own section_name_text, so these names are valid only while the reader beside them
    // lives.
    section_name_table names = keyboard_names;
    bool ok = false;
    std::string out; // the reader's messages, as the driver prints them
};

// Runs the reader on text through a temporary file and gathers its result, table and messages. The
// default directory need not exist: maps that name timbres are still read successfully, so these
// tests depend on the map's text alone.
std::unique_ptr<map_reading> read_map(const std::string& text, int keyb_number,
                                      const char* timbres_dir = "/nonexistent-timbres") {
    // Held on the heap so that the reading keeps its address when it is returned; names points
    // into reader, and moving the structure would leave those pointers behind.
    auto r = std::make_unique<map_reading>();
    std::FILE* map = std::tmpfile();
    if (map == nullptr) {
        throw std::runtime_error("tmpfile failed");
    }
    // Writing leaves the position at the end of the file, so without the rewind below the reader
    // would meet an end of file at once.
    std::fwrite(text.data(), 1, text.size(), map);
    std::rewind(map);
    // Two captures in turn: the first shows that reading is silent, the second takes what
    // print_map_messages makes of the collected messages. The first must be fetched before the
    // second starts, since GoogleTest allows one standard output capture at a time.
    testing::internal::CaptureStdout();
    r->ok =
        read_timbre_map(map, "map.txt", timbres_dir, keyb_number, r->names, r->table, r->reader);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "") << "the reader prints nothing itself";
    testing::internal::CaptureStdout();
    print_map_messages(r->reader, false);
    r->out = testing::internal::GetCapturedStdout();
    if (r->ok) {
        // Closing after a failure as well would close the same stream twice.
        std::fclose(map); // the reader closes it only when it fails
    }
    return r;
}

// A STOP line with these two values; the others are fixed.
TEST(ExtractQuoted, CopiesCutsAndFindsTheNextToken) {
    // n is the number of characters the field can hold, without the terminator, so the destination
    // needs n + 1 bytes.
    struct quoted_case {
        const char* line;
        std::size_t n;
        const char* token;
        int next; // offset of the returned position in line, -1 for none
    };
    // The returned position is just past the closing quote of the map's token, not past the part
    // that was kept: 15 letters cut to 12 still give 17, which is 15 plus two quotes. An empty
    // token gives a position as well, so only null tells that no complete token was found; a
    // single quote counts as none.
    const quoted_case cases[] = {
        {"\"abc\" rest", 12, "abc", 5},
        {"STOP  \"abc\"", 12, "abc", 11},
        {"\"\"x", 12, "", 2},
        {"\"ABCDEFGHIJKL\"", 12, "ABCDEFGHIJKL", 14},
        {"\"ABCDEFGHIJKLMNO\" \"L\"", 12, "ABCDEFGHIJKL", 17},
        {"x \"a b\" \"c\"", 64, "a b", 7},
        {"no quote at all", 12, "", -1},
        {"only \"one quote", 12, "", -1},
        {"", 12, "", -1},
    };
    for (const auto& c : cases) {
        char d[80]; // room past the largest field (n = 64)
        // A filler that is neither a terminator nor in any token, so that both bytes left
        // uncleared and bytes written too far show up below.
        std::memset(d, 'Z', sizeof d);
        const char* next = extract_quoted(c.line, d, c.n);
        EXPECT_STREQ(d, c.token) << c.line;
        EXPECT_EQ(next == nullptr ? -1 : static_cast<int>(next - c.line), c.next) << c.line;
        // From the token's end through index n the field must be zero: for "abc" with n = 12 that
        // is bytes 3 to 12, not just one terminator.
        for (std::size_t i = std::strlen(c.token); i <= c.n && i < sizeof d; ++i) {
            EXPECT_EQ(d[i], '\0') << c.line << " byte " << i;
        }
        // The field ends at index n; from n + 1 on the filler must be untouched.
        for (std::size_t i = c.n + 1; i < sizeof d; ++i) {
            EXPECT_EQ(d[i], 'Z') << c.line << " written past the field at " << i;
        }
    }
}

// A null line is accepted, so the result of one call can be handed to the next without a check,
// and the second field still comes out empty. A null destination gives null even when the line
// holds a token.
TEST(ExtractQuoted, WithoutPositionOrDestination) {
    char d[13];
    std::memset(d, 'Z', sizeof d);
    EXPECT_EQ(extract_quoted(nullptr, d, 12), nullptr);
    for (char c : d) {
        EXPECT_EQ(c, '\0'); // cleared all the same
    }
    EXPECT_EQ(extract_quoted("\"abc\"", nullptr, 12), nullptr);
}

// The values after the names are scanned in a fixed order, and the scan ends at the first one that
// does not fit; what was stored before it stays. In "P 5 1F 0x02 3 4 0x5 6" the tag and 5 are
// kept, then 1F lacks its literal 0x, so the six later fields stay 0 although some could be read
// alone.
TEST(StopLine, TailScanFillsUpToTheFirstMismatch) {
    struct stop_case {
        const char* line;
        const char* short_name;
        const char* long_name;
        char tag_char;
        int editor_idx, hex_a, hex_b, num_a, num_b;
        std::uint32_t hex_word;
        int alt_count;
    };
    // The last cases fix how numbers narrow to a byte. 4294967296 saturates to 0xFFFFFFFF and
    // gives 255, where wrapping would give 0; 4294967041 is 0xFFFFFF01 and gives 1; -4294967295 is
    // negated modulo 2 to the 32nd, which also gives 1. The tag may follow the closing quote
    // directly, and text after alt_count is ignored.
    const stop_case cases[] = {
        {"STOP \"Princ8\" \"Principal 8'\" P 12 0x1F 0xab 3 4 0x00012345 2\n", "Princ8",
         "Principal 8'", 'P', 12, 0x1F, 0xAB, 3, 4, 0x12345, 2},
        {"STOP \"A\" \"B\"   x 7 0x01 0x02 9 8 0xDEADBEEF 255 and more text\n", "A", "B", 'x', 7, 1,
         2, 9, 8, 0xDEADBEEF, 255},
        {"\"A\"\"B\"P 1 0x0 0x0 0 0 0x0 1", "A", "B", 'P', 1, 0, 0, 0, 0, 0, 1},
        {"STOP \"A\" \"B\" P 5 1F 0x02 3 4 0x5 6\n", "A", "B", 'P', 5, 0, 0, 0, 0, 0, 0},
        {"STOP \"A\" \"B\" P x 0x01 0x02 3 4 0x5 6\n", "A", "B", 'P', 0, 0, 0, 0, 0, 0, 0},
        {"STOP \"A\" \"B\" P 5 0x01 0x02 3 4 5 6\n", "A", "B", 'P', 5, 1, 2, 3, 4, 0, 0},
        {"STOP \"A\" \"B\" P 5 0x01 0x02 3 4 0x5\n", "A", "B", 'P', 5, 1, 2, 3, 4, 5, 0},
        {"STOP \"A\" \"B\"\n", "A", "B", 0, 0, 0, 0, 0, 0, 0, 0},
        {"STOP \"ABCDEFGHIJKLMNO\" \"Long\" Q 9 0x00 0x00 0 0 0x0 1\n", "ABCDEFGHIJKL", "Long", 'Q',
         9, 0, 0, 0, 0, 0, 1},
        // Fewer than two names: nothing to scan the values from.
        {"STOP \"Only one\" P 5 0x01 0x02 3 4 0x5 6\n", "Only one", "", 0, 0, 0, 0, 0, 0, 0, 0},
        {"STOP P 5 0x01 0x02 3 4 0x5 6\n", "", "", 0, 0, 0, 0, 0, 0, 0, 0},
        // Numbers past 32 bits saturate before they are narrowed; a second
        // 0x after the literal one is the value's own prefix, and blanks may
        // stand between the literal 0x and the digits.
        {"STOP \"A\" \"B\" P 4294967296 0x0x1F 0x 1F 3 -1 0xFFFFFFFFF 4294967041\n", "A", "B", 'P',
         255, 0x1F, 0x1F, 3, 255, 0xFFFFFFFF, 1},
        {"STOP \"A\" \"B\" P -4294967295 0x-1 0x+2 +3 -256 0x-0 -4294967040\n", "A", "B", 'P', 1,
         0xFF, 2, 3, 0, 0, 0},
    };
    // A fresh zeroed entry for each case, so a value left from the previous line cannot pass for
    // one that was scanned.
    for (const auto& c : cases) {
        stop_entry e{};
        scan_stop_line(c.line, e);
        EXPECT_STREQ(e.short_name, c.short_name) << c.line;
        EXPECT_STREQ(e.long_name, c.long_name) << c.line;
        EXPECT_EQ(e.tag_char, c.tag_char) << c.line;
        EXPECT_EQ(e.editor_idx, c.editor_idx) << c.line;
        EXPECT_EQ(e.hex_a, c.hex_a) << c.line;
        EXPECT_EQ(e.hex_b, c.hex_b) << c.line;
        EXPECT_EQ(e.num_a, c.num_a) << c.line;
        EXPECT_EQ(e.num_b, c.num_b) << c.line;
        EXPECT_EQ(e.hex_word, c.hex_word) << c.line;
        EXPECT_EQ(e.alt_count, c.alt_count) << c.line;
    }
}

// Stops with no alternatives need no timbre lines after them, and editor_idx 1 keeps the rule
// checks quiet, so n lines are exactly n stops. The names s0, s1 and so on tell which one landed
// where.
std::string borrowed_stops(int n) {
    std::string lines;
    for (int i = 0; i < n; ++i) {
        lines += stop_line("s" + std::to_string(i), 1, 0);
    }
    return lines;
}

// The first word of a section line is skipped whatever it is; the name and the count follow. A
// missing count is 0, and a missing name is no error.
TEST(MapReading, SectionInfoLines) {
    struct section_case {
        std::string line;
        const char* name;
        std::uint32_t stop_count;
    };
    // The line " # old" is a section line, not a comment, because a comment line has its # in the
    // first column; here the # is merely the skipped first word.
    const section_case cases[] = {
        {"SECTION_INFO Great 2\n", "Great", 2},
        {"anything Solo 1 trailing words\n", "Solo", 1},
        {" # old\n", "old", 0},
        {"SECTION_INFO Hauptwerk\n", "Hauptwerk", 0},
        {"SECTION_INFO ABCDEFGHIJKLMNOP 3\n", "ABCDEFGHIJKLMNOP", 3},
        // The name keeps 16 characters and the number is scanned from the
        // seventeenth on.
        {"SECTION_INFO ABCDEFGHIJKLMNOPQ 5\n", "ABCDEFGHIJKLMNOP", 0},
        {"SECTION_INFO ABCDEFGHIJKLMNOP7 5\n", "ABCDEFGHIJKLMNOP", 7},
        // No name at all: the section keeps its keyboard name.
        {"SECTION_INFO\n", "PEDAL", 0},
        {"\n", "PEDAL", 0},
    };
    for (const auto& c : cases) {
        // The map holds just as many STOP lines as the expected count. A larger count read by
        // mistake would take the closing text line for a stop and show up in the table or the
        // result.
        const auto r = read_map("V\n" + c.line + borrowed_stops(static_cast<int>(c.stop_count)) +
                                    "lines after the last section are never read\n",
                                1);
        EXPECT_TRUE(r->ok) << c.line;
        EXPECT_EQ(r->out, "") << c.line;
        EXPECT_STREQ(r->names[0], c.name) << c.line;
        // Compares the pointers, not the characters: the name must be the reader's own copy.
        EXPECT_EQ(r->names[0], r->reader.section_name_text[0]) << c.line;
        EXPECT_EQ(r->reader.stop_count[0], c.stop_count) << c.line;
        // Goes over all 32 places of the section, so both a stop missing and a stop too many are
        // noticed.
        for (std::uint32_t i = 0; i < 32; ++i) {
            EXPECT_EQ(r->table[0][i].editor_idx, i < c.stop_count ? 1 : 0) << c.line << " " << i;
        }
    }
}

TEST(MapReading, OnlySectionsReadAreRenamed) {
    // The empty line after the lone # is the second section: only lines starting with # are
    // skipped, so an empty line counts as a section line with no name and no stops. The final
    // comment is never needed.
    const auto r = read_map("# comment\nV\nSECTION_INFO Ped 0\n#\n\n# an unnamed second\n", 2);
    ASSERT_TRUE(r->ok);
    EXPECT_STREQ(r->names[0], "Ped");
    EXPECT_STREQ(r->names[1], "GREAT"); // no name on its line
    // An unnamed section also points into the reader, which therefore holds a copy of the default
    // name.
    EXPECT_EQ(r->names[1], r->reader.section_name_text[1]);
    for (std::size_t k = 2; k < 8; ++k) {
        EXPECT_STREQ(r->names[k], keyboard_names[k]) << k;
    }
}

TEST(MapReading, CommentLinesAreSkippedWhereverALineIsRead) {
    // Comments stand before each kind of line the reader asks for: the version, the section, the
    // stop and each timbre. They use up neither the stop count nor the alternative count.
    const auto r = read_map("#a\n#b\nV\n#c\nSECTION_INFO Gt 1\n#d\n" + stop_line("Flute", 4, 2) +
                                "# between a STOP line and its timbres\n" +
                                timbre_line("F1", 65536) + "#e\n" + timbre_line("F2", 65536),
                            1);
    ASSERT_TRUE(r->ok);
    EXPECT_EQ(r->out, "");
    const stop_entry& e = r->table[0][0];
    EXPECT_STREQ(e.short_name, "Flute");
    EXPECT_EQ(e.editor_idx, 4);
    // Stops the test here, since the next lines read through the pointer.
    ASSERT_NE(e.alternatives, nullptr);
    EXPECT_STREQ(e.alternatives[0].file_name, "F1");
    EXPECT_STREQ(e.alternatives[1].file_name, "F2");
    EXPECT_EQ(e.orch_alt_count, 2);
}

// A violation only adds a message: the reading still succeeds and goes on with the next line.
TEST(MapReading, RuleViolationsArePrintedAndTheReadingGoesOn) {
    struct rule_case {
        const char* what;
        std::string map;
        int sections;
        std::string out;
    };
    // This message names no stop, so a map with two such stops gives the same line twice.
    const std::string illegal_order =
        "---------------- Illegal non-borrowed stop following borrowed stop!\n";
    // Stop positions in messages count from 0, section first: the third stop of the second section
    // is 1.2. The order rule remembers any earlier stop without alternatives in the section, not
    // just the previous one: with 2, 0, 1, 3 both the third and the fourth stop are reported. In
    // the last case the cut line leaves editor_idx and alt_count at 0, so it breaks the first rule
    // and also makes the next stop break the second.
    const rule_case cases[] = {
        {"editor_idx 0 in the third stop of the second section",
         "V\nS A 1\n" + stop_line("a", 1, 0) + "S B 3\n" + stop_line("b", 1, 0) +
             stop_line("c", 1, 0) + stop_line("d", 0, 0),
         2, "---------------- Illegal stop editor_idx in stop 1.2!\n"},
        {"alternatives 2, 0, 1, 3",
         "V\nS A 4\n" + stop_line("a", 1, 2) + timbre_line("x", 0) + timbre_line("x", 0) +
             stop_line("b", 1, 0) + stop_line("c", 1, 1) + timbre_line("x", 0) +
             stop_line("d", 1, 3) + timbre_line("x", 0) + timbre_line("x", 0) + timbre_line("x", 0),
         1, illegal_order + illegal_order},
        {"alternatives 2, 1, 0, 0",
         "V\nS A 4\n" + stop_line("a", 1, 2) + timbre_line("x", 0) + timbre_line("x", 0) +
             stop_line("b", 1, 1) + timbre_line("x", 0) + stop_line("c", 1, 0) +
             stop_line("d", 1, 0),
         1, ""},
        {"a new section starts clean",
         "V\nS A 1\n" + stop_line("a", 1, 0) + "S B 1\n" + stop_line("b", 1, 1) +
             timbre_line("x", 0),
         2, ""},
        {"a line that ends after the two names",
         "V\nS A 2\nSTOP \"a\" \"b\"\n" + stop_line("c", 1, 1) + timbre_line("x", 0), 1,
         "---------------- Illegal stop editor_idx in stop 0.0!\n" + illegal_order},
    };
    for (const auto& c : cases) {
        const auto r = read_map(c.map, c.sections);
        EXPECT_TRUE(r->ok) << c.what;
        EXPECT_EQ(r->out, c.out) << c.what;
    }
}

TEST(MapReading, StopsAreStoredDespiteViolations) {
    // The first stop has editor_idx 0 and no alternatives, so it breaks one rule and makes the
    // second stop break the other; both must still be in the table with their values.
    const auto r = read_map("V\nS A 3\n" + stop_line("a", 0, 0) + stop_line("b", 2, 1) +
                                timbre_line("x", 65536) + "STOP \"Lone\" 7 0x01\n",
                            1);
    ASSERT_TRUE(r->ok);
    EXPECT_STREQ(r->table[0][0].short_name, "a");
    EXPECT_EQ(r->table[0][1].alt_count, 1);
    ASSERT_NE(r->table[0][1].alternatives, nullptr);
    EXPECT_EQ(r->table[0][1].alternatives[0].timbre_type(), type_single_orch);
    // Fewer than two names: the first is kept and every number is 0.
    EXPECT_STREQ(r->table[0][2].short_name, "Lone");
    EXPECT_STREQ(r->table[0][2].long_name, "");
    EXPECT_EQ(r->table[0][2].editor_idx, 0);
    EXPECT_EQ(r->table[0][2].alt_count, 0);
}

TEST(MapReading, StopCountIsBoundedByTheTable) {
    // 32 is the last count that fits, filling the section up to index 31.
    const auto full = read_map("V\nS A 32\n" + borrowed_stops(32), 1);
    EXPECT_TRUE(full->ok);
    EXPECT_EQ(full->out, "");
    EXPECT_STREQ(full->table[0][31].short_name, "s31");

    struct refused_case {
        std::string line;
        std::string out;
    };
    // 33 is the first count refused. 4294967295 has to be compared as unsigned: taken as a signed
    // 32-bit number it would be -1 and pass the limit.
    const refused_case cases[] = {
        {"S A 33\n", "Too many stops in SECTION_INFO line (33, at most 32)\n"},
        {"S A 4294967295\n", "Too many stops in SECTION_INFO line (4294967295, at most 32)\n"},
    };
    for (const auto& c : cases) {
        // The refused section follows one with alternatives, which the
        // failure must release.
        const auto r = read_map("V\nS P 1\n" + stop_line("a", 1, 1) + timbre_line("x", 0) + c.line +
                                    borrowed_stops(40),
                                2);
        EXPECT_FALSE(r->ok) << c.line;
        EXPECT_EQ(r->out, c.out) << c.line;
        EXPECT_EQ(r->table[0][0].alternatives, nullptr) << c.line;
        // The count is checked before any STOP line of the section is read, so the table's second
        // section stays as it was.
        EXPECT_STREQ(r->table[1][0].short_name, "") << "no stop of a refused section is stored";
    }
}

// Each map ends at a different kind of line. Whatever was read before, in this section or an
// earlier one, no entry may keep a pointer to its alternatives.
TEST(MapReading, FailuresReleaseEveryAlternative) {
    struct failure_case {
        std::string map;
        int sections;
        std::string out;
    };
    const std::string first =
        "V\nS P 2\n" + stop_line("a", 1, 2) + timbre_line("x", 0) + timbre_line("y", 131072);
    // The version line is wanted even for 0 sections, and a map of comments alone counts as ended.
    // In the last case the second stop asks for two timbres and gets one, so the failure comes
    // while its own alternatives are only partly read.
    const failure_case cases[] = {
        {"", 0, "Error reading TIMBRE_MAP_VERSION line\n"},
        {"#only\n#comments\n", 1, "Error reading TIMBRE_MAP_VERSION line\n"},
        {first + stop_line("b", 1, 0), 2, "Error reading SECTION_INFO line\n"},
        {first, 1, "Error reading STOP line\n"},
        {first + stop_line("b", 1, 2) + timbre_line("z", 0) + "# not a timbre line\n", 1,
         "Timbre filename read failed!\n"},
    };
    for (const auto& c : cases) {
        const auto r = read_map(c.map, c.sections);
        EXPECT_FALSE(r->ok) << c.out;
        EXPECT_EQ(r->out, c.out);
        // Looks through the whole table, because the failing stop is not the only one that owned
        // alternatives.
        for (const auto& section : r->table) {
            for (const auto& e : section) {
                EXPECT_EQ(e.alternatives, nullptr) << c.out;
            }
        }
    }
}

// The reader keeps its warnings and the error that stopped it as a list, in
// the order the lines gave them, each marked as what it is.
TEST(MapReading, MessagesAreCollectedInOrderWithTheirKind) {
    // Three stops are announced and two given. The first breaks the editor_idx rule, the second
    // follows a stop without alternatives, and the missing third is the error that ends the
    // reading.
    const auto r = read_map(
        "V\nS A 3\n" + stop_line("a", 0, 0) + stop_line("b", 1, 1) + timbre_line("x", 0), 1);
    ASSERT_FALSE(r->ok);
    // The size is asserted first because the checks below index the list.
    ASSERT_EQ(r->reader.messages.size(), 3U);
    EXPECT_FALSE(r->reader.messages[0].error);
    EXPECT_EQ(r->reader.messages[0].text,
              "---------------- Illegal stop editor_idx in stop 0.0!\n");
    EXPECT_FALSE(r->reader.messages[1].error);
    EXPECT_EQ(r->reader.messages[1].text,
              "---------------- Illegal non-borrowed stop following borrowed stop!\n");
    EXPECT_TRUE(r->reader.messages[2].error);
    EXPECT_EQ(r->reader.messages[2].text, "Error reading STOP line\n");
    EXPECT_FALSE(r->reader.out_of_memory);

    // A section with 0 stops is complete after its own line, so this map is read without a
    // message.
    const auto again = read_map("V\nS A 0\n", 1);
    EXPECT_TRUE(again->ok);
    EXPECT_TRUE(again->reader.messages.empty()) << "a new reading starts with no messages";
}

// A name longer than its field draws a notice with its line, which the
// report does not print; a name that just fits draws none. Each field's
// capacity is tried at its edge.
TEST(MapReading, NamesCutToTheirFieldDrawANoticeTheReportLeavesOut) {
    struct cut_case {
        std::string map;
        std::string notices; // the notices' lines and texts, one a line
    };
    const std::string s12(12, 's');
    const std::string l64(64, 'l');
    const std::string w16(16, 'w');
    const auto stop = [](const std::string& short_name, const std::string& long_name) {
        return "STOP \"" + short_name + "\" \"" + long_name + "\" P 1 0x0 0x0 0 0 0x0 1\n";
    };
    // Built here rather than with timbre_line so that both quoted names can be given a chosen
    // length.
    const auto alt = [](const std::string& short_name, const std::string& file) {
        return "v1.0.0 \"" + short_name + "\" \"" + file + "\" 0\n";
    };
    const cut_case cases[] = {
        {"V\nS " + w16 + " 1\n" + stop(s12, l64) + alt(s12, l64), ""},
        {"V\nS " + w16 + "x 1\n",
         "2: section name \"" + w16 + "\" cut to its 16 characters (the map has 17)\n"},
        {"# c\nV\nS P 1\n" + stop(s12 + "x", l64) + alt("a", "b"),
         "4: short name \"" + s12 + "\" cut to its 12 characters (the map has 13)\n"},
        {"V\nS P 1\n" + stop("a", l64 + "xy") + alt("a", "b"),
         "3: long name \"" + l64 + "\" cut to its 64 characters (the map has 66)\n"},
        {"V\nS P 1\n" + stop("a", "b") + alt(s12 + "x", l64 + "x"),
         "4: short name \"" + s12 +
             "\" cut to its 12 characters (the map has 13)\n"
             "4: file name \"" +
             l64 + "\" cut to its 64 characters (the map has 65)\n"},
    };
    for (const auto& c : cases) {
        const auto r = read_map(c.map, 1);
        EXPECT_TRUE(r->ok) << c.map;
        std::string notices;
        // A notice is a third kind of message, apart from warnings and errors: it is in the list
        // but leaves the reading successful and the printed output empty.
        for (const map_message& m : r->reader.messages) {
            EXPECT_TRUE(m.notice) << m.text;
            EXPECT_FALSE(m.error) << m.text;
            notices += std::to_string(m.line) + ": " + m.text;
        }
        EXPECT_EQ(notices, c.notices) << c.map;
        EXPECT_EQ(r->out, "") << "the report prints no notice";
    }
}

// Slots are handed out from 16 up, by stop and not by alternative, and the count goes on into the
// next section. The split stop takes 16 and 17, the stops called files and borrowed take none and
// show 0, and single takes only 18 for its two alternatives, which leaves 19 as the next.
TEST(MapReading, OrchestraSlotsRunThroughTheWholeMap) {
    const auto r = read_map(
        "V\nS A 3\n" + stop_line("split", 1, 2) + timbre_line("f", 0) + timbre_line("s", 131072) +
            stop_line("files", 1, 1) + timbre_line("f", 262144) + stop_line("borrowed", 1, 0) +
            "S B 2\n" + stop_line("files", 1, 1) + timbre_line("f", 0) + stop_line("single", 1, 2) +
            timbre_line("o", 65536) + timbre_line("o", 65536),
        2);
    ASSERT_TRUE(r->ok);
    struct slot_case {
        int s, i;
        int orch_slot, dual_orch_slot;
    };
    const slot_case cases[] = {
        {0, 0, 16, 17}, {0, 1, 0, 0}, {0, 2, 0, 0}, {1, 0, 0, 0}, {1, 1, 18, 0}};
    for (const auto& c : cases) {
        const stop_entry& e =
            r->table[static_cast<std::size_t>(c.s)][static_cast<std::size_t>(c.i)];
        EXPECT_EQ(e.orch_slot, c.orch_slot) << c.s << "." << c.i;
        EXPECT_EQ(e.dual_orch_slot, c.dual_orch_slot) << c.s << "." << c.i;
    }
    EXPECT_EQ(r->reader.next_orch_slot, 19);
}

// With n counted from 0 in reading order, a stop gets (16 + n) modulo 256. Section 7, stop 22 is n
// = 7 * 31 + 22 = 239 and gets 255; the next gets 0, and the last, n = 247, gets 7.
TEST(MapReading, SlotNumbersWrapFrom255To0) {
    // 8 sections of 31 stops, each with one single orchestra alternative:
    // stop 240 in reading order (section 7, stop 23) is the first past 255.
    std::string map = "V\n";
    for (int s = 0; s < 8; ++s) {
        map += "S K" + std::to_string(s) + " 31\n";
        for (int i = 0; i < 31; ++i) {
            map += stop_line("o", 1, 1) + timbre_line("o", 65536);
        }
    }
    const auto r = read_map(map, 8);
    ASSERT_TRUE(r->ok);
    EXPECT_EQ(r->table[0][0].orch_slot, 16);
    EXPECT_EQ(r->table[7][22].orch_slot, 255);
    // After the wrap 0 is a number really handed out, so a slot of 0 does not by itself tell that
    // a stop has no orchestra.
    EXPECT_EQ(r->table[7][23].orch_slot, 0);
    EXPECT_EQ(r->table[7][30].orch_slot, 7);
    EXPECT_EQ(r->reader.next_orch_slot, 8);
}

} // namespace
} // namespace organdump
