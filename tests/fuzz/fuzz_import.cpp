// libFuzzer harness of organdump-edit's document reader. Byte 0 of an input
// chooses what it is:
// - even: the rest is a document, read by `organdump-edit -o OUT --import -`
//   with the document on standard input;
// - odd: bytes 1 and 2 choose a number of the source members (header,
//   globals, voices, panning) and bytes 3 to 6 its new value (signed, little
//   endian); the rest is a fuzz input (fuzz_input.hpp) whose patches make a
//   model; its export with that one number changed is the document.
// The edit's run entry runs in process, as its main does, with standard
// input, output and error files in memory (descriptors 0, 1 and 2). Checked:
// - the status is 0, 1 or 2; 1 and 2 say why on standard error, each line a
//   message of the program, and write no model;
// - status 0 writes a model of 56616 bytes; for the changed export its own
//   export holds the changed value at the changed member;
// - the quick reader and nlohmann-json's whole parse give the same model,
//   refusals, notes and trouble.
// A failed check restores the descriptors, tells what failed on standard
// error and aborts.
#include "edit/apply.hpp"
#include "edit/edit_run.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/fuzz_streams.hpp"
#include "fuzz/fuzz_workspace.hpp"
#include "kit/import_reference.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"
#include "json/export.hpp"

#include <nlohmann/json.hpp>
#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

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

outcome run_import(const streams& s, std::string_view document) {
    ::unlink(s.out_path.c_str());
    fz::set_contents(s.io.stream[0], document);
    fz::set_contents(s.io.stream[1], {});
    fz::set_contents(s.io.stream[2], {});
    std::string out = s.out_path;
    char name[] = "organdump-edit";
    char o[] = "-o";
    char import[] = "--import";
    char dash[] = "-";
    char* argv[] = {name, o, out.data(), import, dash, nullptr};
    fz::point_standard_streams(s.io.stream);
    const int status = edit::run_edit(5, argv);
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

// The quick reader and the whole parse agree on everything.
void check_readers_agree(std::string_view document) {
    const auto quick = std::make_unique<model_image>();
    const auto whole = std::make_unique<model_image>();
    edit::findings fq, fw;
    std::string tq, tw;
    const bool rq = edit::import_document(document, *quick, fq, tq);
    const bool rw = organdump::testkit::import_whole_parse(document, *whole, fw, tw);
    if (rq != rw || tq != tw || fq.refusals != fw.refusals || fq.notes != fw.notes ||
        (rq && *quick != *whole)) {
        std::fprintf(stderr, "organdump_fuzz_import: the readers disagree: %d %d [%s] [%s]\n", rq,
                     rw, tq.c_str(), tw.c_str());
        std::abort();
    }
}

json export_of(const model_image& model) {
    static const auto stops = std::make_unique<organdump::stop_table>();
    static const auto reader = std::make_unique<organdump::timbre_map_reader>();
    const organdump::json::export_input in{
        "model.bin", model, nullptr, nullptr, false, organdump::keyboard_names, *stops, *reader};
    const auto doc = organdump::json::export_document(in, false);
    return json::parse(doc.view());
}

// The pointers of every number of the source members.
void number_pointers(const json& v, const std::string& at, std::vector<std::string>& out) {
    if (v.is_number_integer()) {
        out.push_back(at);
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            number_pointers(v[i], at + "/" + std::to_string(i), out);
        }
    } else if (v.is_object()) {
        for (const auto& [name, member] : v.items()) {
            // A label is only checked; scope_bits is made of scope and
            // scope_unnamed_bits.
            if (name != "label" && name != "scope_bits") {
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const streams& s = the_streams();
    if (size == 0) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string document;
    std::string changed; // the changed member's pointer
    std::int64_t value = 0;
    if ((data[0] & 1) == 0) {
        document = std::string(input.substr(1));
    } else {
        if (size < 7) {
            return 0;
        }
        const auto in = fz::decode(input.substr(7));
        model_image model{};
        fz::apply_patches(in, model);
        json doc = export_of(model);
        const std::vector<std::string> numbers = source_numbers(doc);
        changed = numbers[(data[1] | data[2] << 8) % numbers.size()];
        value =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(data[3]) | data[4] << 8 |
                                      data[5] << 16 | static_cast<std::uint32_t>(data[6]) << 24);
        // Small values more often than not: most fields are one byte.
        if ((data[0] & 2) == 0) {
            value = static_cast<std::int8_t>(data[3]);
        }
        doc[json::json_pointer(changed)] = value;
        document = doc.dump();
    }
    check_readers_agree(document);
    const outcome o = run_import(s, document);
    if (o.status < 0 || o.status > 2) {
        fail("a status the manual page does not give", o, document);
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
        const json again = export_of(written);
        const json& held = again.at(json::json_pointer(changed));
        if (!held.is_number_integer() || held.get<std::int64_t>() != value) {
            fail(("the export of the model does not hold the value at " + changed).c_str(), o,
                 document);
        }
    }
    return 0;
}
