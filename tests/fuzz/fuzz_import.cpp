// libFuzzer harness of organdump-edit's document reader. Byte 0 of an input
// chooses what it is:
// - even: the rest is a document, read by `organdump-edit -o OUT --import -`
//   with the document on standard input;
// - odd: bytes 1 and 2 choose a number of the source members (header,
//   globals, voices, panning) and its new value: bytes 3 to 6 (signed,
//   little endian) where byte 0's bits 1 and 4 are both set, else byte 3
//   alone, of the number's sign; the rest is a fuzz input (fuzz_input.hpp)
//   whose patches make a model; its export with that one number changed is
//   the document. The number is
//   changed in the export's text, found by a walk of it (scan below), so
//   that the members stay in the export's order; with byte 0's bits 2 to 7
//   all set (one odd input in 64) the export is instead changed through
//   nlohmann-json and written again by it, members by name, which costs
//   many times a run of the edit. The changed export is imported with
//   --force (the source members win over the derived ones that the change
//   makes disagree), but where byte 0's bits 2 and 3 are 1 and 0; a fuzzed
//   document with --force where byte 0's bit 1 is set.
// The edit's run entry runs in process, as its main does, with standard
// input, output and error files in memory (descriptors 0, 1 and 2) and OUT
// on tmpfs; nothing is set up again from run to run, and the export of a
// model and its numbers' places are kept for the next input of the same
// model. Checked:
// - the status is 0, 1 or 2; 1 and 2 say why on standard error, each line a
//   message of the program, and write no model;
// - standard error holds no byte a terminal takes for a control
//   (fuzz_terminal.hpp), whatever the document holds (its text, and what its
//   escapes make, shown through the text policy);
// - status 0 writes a model of 56616 bytes; for the changed export its own
//   export holds the changed value at the changed member;
// - the quick reader and nlohmann-json's whole parse give the same model,
//   refusals, notes and trouble, for the fuzzed documents and the exports
//   written again by nlohmann-json (its whole parse of a whole export costs
//   ten runs of the edit: the exports changed in their text are held to the
//   value check alone).
// A failed check restores the descriptors, tells what failed on standard
// error and aborts.
#include "edit/apply.hpp"
#include "edit/edit_run.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/fuzz_streams.hpp"
#include "fuzz/fuzz_terminal.hpp"
#include "fuzz/fuzz_workspace.hpp"
#include "kit/import_reference.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"
#include "json/export.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

// The integers of the source members in a document the export wrote, found
// by one walk of its text, which builds no value. Left out of the coverage
// instrumentation (coverage_ignore.txt): it reads the harness's own
// document, not the program's.
namespace organdump::fuzz::scan {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// One step of the path to a value: a member's name (begin and length in
// the text; length 0 for an index) or an array's index.
struct step {
    const char* name = nullptr;
    std::size_t length = 0;
    std::size_t index = 0;
};

// Whether the path down to a step names source numbers: not (a label, a
// text's bytes, the header's version and its scope_bits, which is made of
// scope and scope_unnamed_bits, or outside the source members), yes (under /header, /globals or a
// stop's voice or panning), or not known yet (the root, /sections/K/stops/S).
enum class source : std::uint8_t { no, yes, open };

struct level {
    step at;
    source kind = source::open;
    bool object = false; // else an array
};

// What a walk found: how many integers of the source members it passed
// and, for the one asked for, its place in the text and its pointer.
struct found_number {
    std::size_t count = 0;
    std::size_t begin = none;
    std::size_t end = none;
    std::string pointer;
};

// Compared byte by byte: memcmp would be traced as the fuzzer traces the
// program's comparisons.
bool equal(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

template <std::size_t N> bool is(const step& s, const char (&name)[N]) {
    return s.length == N - 1 && equal(s.name, name, N - 1);
}

// The kind of the path down to the step at depth (0 for a member of the
// root), from its parent's.
source kind_of(source parent, std::size_t depth, const step& s) {
    switch (parent) {
    case source::no:
        return source::no;
    case source::yes:
        // The derived members among the sources: a label, a text's bytes,
        // the header's version and scope_bits.
        return s.length != 0 && (is(s, "label") || is(s, "bytes") || is(s, "scope_bits") ||
                                 (depth == 1 && is(s, "version")))
                   ? source::no
                   : source::yes;
    case source::open:
        break;
    }
    switch (depth) {
    case 0:
        return is(s, "header") || is(s, "globals") ? source::yes
               : is(s, "sections")                 ? source::open
                                                   : source::no;
    case 1:
    case 3:
        return s.length == 0 ? source::open : source::no;
    case 2:
        return is(s, "stops") ? source::open : source::no;
    case 4:
        return is(s, "voice") || is(s, "panning") ? source::yes : source::no;
    default:
        return source::no;
    }
}

std::string pointer_of(const std::vector<level>& path) {
    std::string p;
    for (const level& l : path) {
        p.push_back('/');
        if (l.at.length == 0) {
            p.append(std::to_string(l.at.index));
        } else {
            p.append(l.at.name, l.at.length);
        }
    }
    return p;
}

// The pointer's steps (its names pointing into pointer).
std::vector<step> steps_of(const std::string& pointer) {
    std::vector<step> steps;
    std::size_t i = 0;
    while (i < pointer.size() && pointer[i] == '/') {
        const std::size_t begin = ++i;
        while (i < pointer.size() && pointer[i] != '/') {
            ++i;
        }
        step s;
        bool digits = i > begin;
        for (std::size_t j = begin; j < i; ++j) {
            digits = digits && pointer[j] >= '0' && pointer[j] <= '9';
        }
        if (digits) {
            for (std::size_t j = begin; j < i; ++j) {
                s.index = s.index * 10 + static_cast<std::size_t>(pointer[j] - '0');
            }
        } else {
            s.name = pointer.data() + begin;
            s.length = i - begin;
        }
        steps.push_back(s);
    }
    return steps;
}

bool same_path(const std::vector<level>& path, const std::vector<step>& wanted) {
    if (path.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        const step& a = path[i].at;
        const step& b = wanted[i];
        if (a.length != b.length ||
            (a.length == 0 ? a.index != b.index : !equal(a.name, b.name, a.length))) {
            return false;
        }
    }
    return true;
}

// Where the integers of the source members are in a document, as many as
// capacity (an export holds about 55,000).
struct places {
    static constexpr std::size_t capacity = 1 << 17;
    std::unique_ptr<std::size_t[]> begin = std::make_unique<std::size_t[]>(capacity);
    std::unique_ptr<std::size_t[]> end = std::make_unique<std::size_t[]>(capacity);
    std::size_t count = 0;
};

// Walks text, a valid JSON document. With found, the place of every
// integer of the source members is added to it; the one numbered wanted
// (none: no number), or the one at wanted_path (when not empty), ends the
// walk with its place and pointer.
found_number walk(std::string_view text, std::size_t wanted, const std::vector<step>& wanted_path,
                  places* found) {
    found_number f;
    static std::vector<level> path;
    path.clear();
    const char* const doc = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    const auto string_end = [&](std::size_t at) {
        for (++at; at < size && doc[at] != '"'; ++at) {
            at += doc[at] == '\\' ? 1 : 0;
        }
        return at + 1;
    };
    // The step of the value that starts at i: in an object, its name.
    const auto value_starts = [&] {
        if (path.empty()) {
            return;
        }
        level& l = path.back();
        if (l.object) {
            const std::size_t name_end = string_end(i);
            l.at.name = doc + i + 1;
            l.at.length = name_end - i - 2;
            i = name_end;
            while (i < size && (blank(doc[i]) || doc[i] == ':')) {
                ++i;
            }
        }
        l.kind = kind_of(path.size() > 1 ? path[path.size() - 2].kind : source::open,
                         path.size() - 1, l.at);
    };
    const auto value_ends = [&] {
        while (i < size && blank(doc[i])) {
            ++i;
        }
        if (i < size && doc[i] == ',') {
            ++i;
            while (i < size && blank(doc[i])) {
                ++i;
            }
            if (!path.empty() && !path.back().object) {
                ++path.back().at.index;
            }
        }
    };
    while (i < size && blank(doc[i])) {
        ++i;
    }
    while (i < size) {
        if (doc[i] == '}' || doc[i] == ']') {
            ++i;
            path.pop_back();
            value_ends();
            continue;
        }
        value_starts();
        const char c = doc[i];
        if (c == '{' || c == '[') {
            ++i;
            while (i < size && blank(doc[i])) {
                ++i;
            }
            level l;
            l.object = c == '{';
            path.push_back(l);
            continue;
        }
        const std::size_t begin = i;
        if (doc[i] == '"') {
            i = string_end(i);
            value_ends();
            continue;
        }
        bool integer = doc[i] == '-' || (doc[i] >= '0' && doc[i] <= '9');
        while (i < size && doc[i] != ',' && doc[i] != '}' && doc[i] != ']' && !blank(doc[i])) {
            integer = integer && doc[i] != '.' && doc[i] != 'e' && doc[i] != 'E';
            ++i;
        }
        if (integer && !path.empty() && path.back().kind == source::yes) {
            if (found != nullptr && found->count < places::capacity) {
                found->begin[found->count] = begin;
                found->end[found->count] = i;
                ++found->count;
            }
            if (f.count == wanted || (!wanted_path.empty() && same_path(path, wanted_path))) {
                f.begin = begin;
                f.end = i;
                f.pointer = pointer_of(path);
                ++f.count;
                return f;
            }
            ++f.count;
        }
        value_ends();
    }
    return f;
}

} // namespace organdump::fuzz::scan

namespace {

using organdump::model_image;
using organdump::model_size;
namespace fz = organdump::fuzz;
namespace edit = organdump::edit;
using json = nlohmann::json;

struct streams {
    std::string out_path;
    fz::run_streams io;
};

const streams& the_streams() {
    static const streams s = [] {
        streams made;
        made.out_path = fz::the_workspace().dir + "/imported.bin";
        made.io = fz::make_run_streams();
        return made;
    }();
    return s;
}

struct outcome {
    int status;
    std::string out;
    std::string err;
    bool written;
    std::string model; // the bytes written, when written
};

outcome run_import(const streams& s, std::string_view document, bool force) {
    ::unlink(s.out_path.c_str());
    fz::set_contents(s.io.stream[0], document);
    fz::set_contents(s.io.stream[1], {});
    fz::set_contents(s.io.stream[2], {});
    std::string out = s.out_path;
    char name[] = "organdump-edit";
    char o[] = "-o";
    char import[] = "--import";
    char dash[] = "-";
    char force_option[] = "--force";
    char* argv[] = {name, o, out.data(), import, dash, force ? force_option : nullptr, nullptr};
    fz::point_standard_streams(s.io.stream);
    const int status = edit::run_edit(force ? 6 : 5, argv);
    fz::point_standard_streams(s.io.saved);
    outcome r{status, fz::read_all(s.io.stream[1]), fz::read_all(s.io.stream[2]), false, {}};
    if (const int fd = ::open(s.out_path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        r.model = fz::read_all(fd);
        ::close(fd);
        r.written = true;
    }
    return r;
}

[[noreturn]] void fail(const char* what, const outcome& o, std::string_view document) {
    std::fprintf(stderr,
                 "organdump_fuzz_import: %s (status %d)\n--- standard error:\n%.4000s\n"
                 "--- document (%zu bytes, first 2000):\n%.2000s\n",
                 what, o.status, o.err.c_str(), document.size(),
                 std::string(document.substr(0, 2000)).c_str());
    std::abort();
}

bool messages_only(std::string_view err) {
    if (err.empty() || err.back() != '\n') {
        return false;
    }
    while (!err.empty()) {
        const std::string_view line = err.substr(0, err.find('\n'));
        if (line.substr(0, 16) != "organdump-edit: ") {
            return false;
        }
        err.remove_prefix(line.size() + 1);
    }
    return true;
}

// The quick reader and the whole parse agree on everything, with --force
// or without.
void check_readers_agree(std::string_view document, bool force) {
    const auto quick = std::make_unique<model_image>();
    const auto whole = std::make_unique<model_image>();
    edit::findings fq, fw;
    std::string tq, tw;
    std::string after_q, after_w;
    const bool rq = edit::import_document(document, *quick, fq, tq, {force, &after_q});
    const bool rw =
        organdump::testkit::import_whole_parse(document, *whole, fw, tw, {force, &after_w});
    if (rq != rw || tq != tw || fq.refusals != fw.refusals || fq.notes != fw.notes ||
        (rq && (*quick != *whole || after_q != after_w))) {
        std::fprintf(stderr, "organdump_fuzz_import: the readers disagree: %d %d [%s] [%s]\n", rq,
                     rw, tq.c_str(), tw.c_str());
        std::abort();
    }
}

// How many inputs reached each check, told on standard error at the end of
// the fuzzer's run when ORGANDUMP_FUZZ_IMPORT_COUNTS is set in the
// environment: that the changed exports are imported, not refused.
struct counts {
    unsigned long inputs = 0;
    unsigned long changed = 0;       // exports with one number changed
    unsigned long value_checked = 0; // ... whose written model was checked
    unsigned long forced = 0;        // ... imported with --force
    unsigned long exports = 0;       // exports of a model other than the last
};

counts& the_counts() {
    static counts c;
    return c;
}

void tell_counts() {
    const counts& c = the_counts();
    std::fprintf(stderr,
                 "organdump_fuzz_import: %lu inputs, %lu changed exports (%lu with --force), "
                 "%lu of them with the written model's value checked; %lu exports made\n",
                 c.inputs, c.changed, c.forced, c.value_checked, c.exports);
}

// The export of a model as organdump-json writes it without a map; the
// map's tables are made once.
organdump::json::document export_of(const model_image& model) {
    static const auto stops = std::make_unique<organdump::stop_table>();
    static const auto reader = std::make_unique<organdump::timbre_map_reader>();
    const organdump::json::export_input in{
        "model.bin", model, nullptr, nullptr, false, organdump::keyboard_names, *stops, *reader};
    return organdump::json::export_document(in, false);
}

// The pointers of every number of the source members, in a whole parse.
void number_pointers(const json& v, const std::string& at, std::vector<std::string>& out) {
    if (v.is_number_integer()) {
        out.push_back(at);
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            number_pointers(v[i], at + "/" + std::to_string(i), out);
        }
    } else if (v.is_object()) {
        for (const auto& [name, member] : v.items()) {
            // A label and a text's bytes are only checked, as the header's
            // version is; scope_bits is made of scope and
            // scope_unnamed_bits.
            if (name != "label" && name != "bytes" && name != "scope_bits" &&
                !(at == "/header" && name == "version")) {
                number_pointers(member, at + "/" + name, out);
            }
        }
    }
}

std::vector<std::string> source_numbers(const json& doc) {
    std::vector<std::string> out;
    number_pointers(doc["header"], "/header", out);
    number_pointers(doc["globals"], "/globals", out);
    for (std::size_t k = 0; k < doc["sections"].size(); ++k) {
        const json& stops = doc["sections"][k]["stops"];
        for (std::size_t s = 0; s < stops.size(); ++s) {
            const std::string at = "/sections/" + std::to_string(k) + "/stops/" + std::to_string(s);
            number_pointers(stops[s]["voice"], at + "/voice", out);
            number_pointers(stops[s]["panning"], at + "/panning", out);
        }
    }
    return out;
}

// The export with the number chosen by choice set to value, changed in its
// text; the number's pointer is set in changed.
// The export of the model, and where its source members' numbers are: kept
// for the next input, whose model is often the same (a mutation of the
// first seven bytes only).
struct exported_model {
    model_image model{};
    organdump::json::document doc;
    fz::scan::places found;
    bool made = false;
};

const exported_model& exported(const model_image& model) {
    static const auto last = std::make_unique<exported_model>();
    if (!last->made || last->model != model) {
        ++the_counts().exports;
        last->model = model;
        last->doc = export_of(model);
        last->found.count = 0;
        fz::scan::walk(last->doc.view(), fz::scan::none, {}, &last->found);
        if (last->found.count == 0) {
            std::abort(); // every export has numbers of the source members
        }
        last->made = true;
    }
    return *last;
}

std::string changed_in_text(const exported_model& e, unsigned choice, std::int64_t value,
                            std::string& changed) {
    const std::string_view doc = e.doc.view();
    const std::size_t chosen = choice % e.found.count;
    changed = fz::scan::walk(doc, chosen, {}, nullptr).pointer;
    std::string document;
    document.reserve(doc.size() + 24);
    document.append(doc.substr(0, e.found.begin[chosen]))
        .append(std::to_string(value))
        .append(doc.substr(e.found.end[chosen]));
    return document;
}

// The same, through a whole parse, written again by it (members by name).
std::string changed_by_parse(std::string_view doc, unsigned choice, std::int64_t value,
                             std::string& changed) {
    json parsed = json::parse(doc);
    const std::vector<std::string> numbers = source_numbers(parsed);
    changed = numbers[choice % numbers.size()];
    parsed[json::json_pointer(changed)] = value;
    return parsed.dump();
}

// The integer at pointer in an export, or a message why there is none.
std::string held_at(std::string_view doc, const std::string& pointer, std::int64_t& held) {
    const fz::scan::found_number f =
        fz::scan::walk(doc, fz::scan::none, fz::scan::steps_of(pointer), nullptr);
    if (f.begin == fz::scan::none) {
        return "the export of the model has no number at " + pointer;
    }
    const char* first = doc.data() + f.begin;
    const char* last = doc.data() + f.end;
    const auto [at, error] = std::from_chars(first, last, held);
    if (error != std::errc() || at != last) {
        return "the export of the model holds no integer at " + pointer;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::getenv("ORGANDUMP_FUZZ_IMPORT_COUNTS") != nullptr) {
        std::atexit(tell_counts);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const streams& s = the_streams();
    if (size == 0) {
        return 0;
    }
    counts& count = the_counts();
    ++count.inputs;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string document;
    std::string changed; // the changed member's pointer
    std::int64_t value = 0;
    // A fuzzed document, or an export written again by a whole parse: the
    // readers compared.
    bool compare_readers = true;
    // --force: for a fuzzed document with bit 1 of byte 0; for a changed
    // export but where bits 2 and 3 are 1 and 0 (one in four), since most
    // changes make a derived member (a label, a text's bytes, a stop's
    // record_bytes) disagree with its source, which is refused without it.
    bool force = (data[0] & 2) != 0;
    if ((data[0] & 1) == 0) {
        document = std::string(input.substr(1));
    } else {
        force = (data[0] & 0x0C) != 0x04;
        if (size < 7) {
            return 0;
        }
        const auto in = fz::decode(input.substr(7));
        model_image model{};
        fz::apply_patches(in, model);
        const unsigned choice = data[1] | data[2] << 8;
        value =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(data[3]) | data[4] << 8 |
                                      data[5] << 16 | static_cast<std::uint32_t>(data[6]) << 24);
        const exported_model& e = exported(model);
        // Small values three times in four: most fields are one byte, and
        // most of those unsigned. A value of the number's own sign, so that
        // the import takes it more often than not: byte 3 as a signed byte
        // where the number is negative; else 0 to 127, or to 255 where bit
        // 0 of byte 4 is set (a signed byte refuses 128 to 255).
        if ((data[0] & 0x12) != 0x12) {
            const bool negative = e.doc.view()[e.found.begin[choice % e.found.count]] == '-';
            value = negative             ? static_cast<std::int8_t>(data[3])
                    : (data[4] & 1) != 0 ? data[3]
                                         : data[3] & 0x7F;
        }
        compare_readers = (data[0] & 0xFC) == 0xFC;
        document = compare_readers ? changed_by_parse(e.doc.view(), choice, value, changed)
                                   : changed_in_text(e, choice, value, changed);
    }
    if (compare_readers) {
        check_readers_agree(document, force);
    }
    if (!changed.empty()) {
        ++count.changed;
        count.forced += force ? 1 : 0;
    }
    const outcome o = run_import(s, document, force);
    if (o.status < 0 || o.status > 2) {
        fail("a status the manual page does not give", o, document);
    }
    if (!fz::terminal_safe(o.err)) {
        fail("a control byte reached standard error", o, document);
    }
    if (o.status != 0) {
        if (!messages_only(o.err)) {
            fail("a refusal without its message, or a line that is no message", o, document);
        }
        if (o.written || !o.out.empty()) {
            fail("a refusal that wrote", o, document);
        }
        return 0;
    }
    if (!o.written || o.model.size() != model_size) {
        fail("no model of the model's size written", o, document);
    }
    if (!changed.empty()) {
        model_image written{};
        std::memcpy(written.data(), o.model.data(), model_size);
        std::int64_t held = 0;
        const std::string problem = held_at(export_of(written).view(), changed, held);
        if (!problem.empty()) {
            fail(problem.c_str(), o, document);
        }
        if (held != value) {
            fail(("the export of the model does not hold the value at " + changed).c_str(), o,
                 document);
        }
        ++count.value_checked;
    }
    return 0;
}
