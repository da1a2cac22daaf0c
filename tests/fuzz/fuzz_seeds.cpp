// Writes the fuzzers' seed corpus: one run per voice class of the model's
// voice records and per feature of the timbre map, and command lines of
// every program, good and wrong, for the front-door harness; each encoded
// as the harnesses decode it.
//
//   organdump_fuzz_seeds OUTDIR    writes OUTDIR/<name>, one file per seed
#include "fuzz/fuzz_doors.hpp"
#include "fuzz/fuzz_input.hpp"
#include "kit/map_text.hpp"
#include "kit/testkit.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"
#include "json/export.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace organdump;
using testkit::timbre_line;

// STOP lines of this file carry these middle values.
std::string stop_line(const std::string& name, int editor_idx, int alt_count) {
    // Only the name, the editor index and the count of alternatives vary from seed to seed. The
    // count announces how many timbre lines follow: a seed with a well-formed map writes that many
    // timbre_line results after the STOP line, and one that means to break the rule writes fewer.
    return testkit::stop_line(name, editor_idx, alt_count, "0x1F 0x2E 3 4 0x0000ABCD");
}

using fuzz::run_input;
using testkit::model_builder;
namespace V = layout::voice;

// The non-zero stretches of an image as patches over the zeroed one; gaps
// of a few zero bytes stay inside a patch.
std::vector<fuzz::model_patch> patches_of(const model_image& image) {
    // Patches come out in rising order of offset and do not overlap, and an image of zeros gives
    // none. Offsets are stored in 16 bits, so the image may be at most 65536 bytes long for each
    // to survive the cast.
    std::vector<fuzz::model_patch> patches;
    std::size_t at = 0;
    while (at < image.size()) {
        // Zero bytes between patches are skipped, so a patch starts on a non-zero byte. The
        // trimming loop below relies on this.
        if (image[at] == 0) {
            ++at;
            continue;
        }
        std::size_t end = at;
        // Runs on until four zero bytes in a row or the end of the image. With the bytes 41 00 00
        // 42 00 00 00 00 at offset 10, the two zeros are stepped over because 42 sets the count
        // back to 0, and the loop ends with end at 18.
        for (std::size_t zeros = 0; end < image.size() && zeros < 4; ++end) {
            zeros = image[end] == 0 ? zeros + 1 : 0;
        }
        // Takes back the zeros that ended the scan, so that they are not stored: in the example
        // end goes from 18 to 14 and the patch is four bytes at offset 10. The loop cannot pass
        // below at, since the byte there is not zero.
        while (image[end - 1] == 0) {
            --end;
        }
        patches.push_back(
            {static_cast<std::uint16_t>(at),
             std::string(reinterpret_cast<const char*>(image.data()) + at, end - at)});
        // The scan resumes behind the trimmed end; the zeros just dropped are walked over again,
        // one by one, by the test at the top.
        at = end;
    }
    return patches;
}

// The base of nearly all models here. The two texts give patches_of something to find, so the
// model is not an image of zeros, and callers add voices on top of the returned copy.
model_builder named_model() {
    model_builder m;
    m.set_text(layout::model_name, "Seed").set_text(layout::model_subname, "II/P");
    return m;
}

run_input plain_run(std::uint8_t keyb, std::uint8_t phys, const model_builder& m) {
    // The flags, the map text, the timbre files and the door script stay at their defaults.
    // Callers that need them set them afterwards, as map_run and door_run do.
    run_input in;
    in.keyb = keyb;
    in.phys = phys;
    in.patches = patches_of(m.image);
    return in;
}

run_input map_run(std::uint8_t keyb, std::string map_text,
                  std::vector<std::string> timbre_files = {}) {
    // Runs with a map always take 2 as phys and the named model. A caller that wants another model
    // replaces the patches afterwards, as the seeds with control bytes in the model's name do.
    run_input in = plain_run(keyb, 2, named_model());
    // Assigned, not added, which is right only because plain_run leaves the flags alone. A caller
    // with a further flag must add it with |=, or the map flag is lost.
    in.flags = fuzz::flag_map;
    in.map_text = std::move(map_text);
    in.timbre_files = std::move(timbre_files);
    return in;
}

// A timbre file of `size` bytes with a header of the given type.
std::string timbre_file(std::uint8_t type, std::size_t size) {
    // A size of 0 gives an empty file, which map-timbre-short uses.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // A filler in which neighbouring bytes differ. The cast keeps the low eight bits, and as 7
        // is odd, 256 bytes in a row run through every byte value once: byte 0 is 1, byte 1 is 8,
        // and byte 73 is 512, which is stored as 0.
        bytes[i] = static_cast<char>(i * 7 + 1);
    }
    // The highest index written below is 28, so the string needs at least 29 bytes. A shorter file
    // keeps the plain filler and has no header of the given type.
    if (size > 28) {
        bytes[4] = static_cast<char>(type);
        bytes[20] = static_cast<char>(44);
        bytes[21] = 1;
        bytes[28] = 9;
    }
    return bytes;
}

// A run of the front-door harness: the program, the door flags, a length
// change and the command line's arguments (door_argument) over a run.
run_input door_run(fuzz::door_program program, std::uint8_t flags,
                   const std::vector<std::uint8_t>& args, run_input in,
                   std::uint8_t length_change = 0) {
    // The script's layout is fixed: byte 0 holds the program and the flags together, byte 1 the
    // length change, and the arguments follow in the order of the command line. The flags must not
    // share a bit with the program's code, or the OR would name another program. The run must
    // arrive with an empty script, as these bytes are appended; it is a copy, so the caller's run
    // can serve for more seeds.
    in.door.push_back(static_cast<char>(fuzz::door_code(program) | flags));
    in.door.push_back(static_cast<char>(length_change));
    for (const std::uint8_t arg : args) {
        in.door.push_back(static_cast<char>(arg));
    }
    return in;
}

// The script byte of one of organdump-edit's further arguments.
std::uint8_t edit_arg(std::string_view argument) {
    // A linear search by exact text. The position in the harness's own table becomes the script
    // byte, so entry 0 is 128 and entry 5 is 133; reordering that table changes the bytes, and the
    // corpus has to be written anew.
    for (std::size_t i = 0; i < fuzz::edit_argument_count; ++i) {
        if (fuzz::edit_arguments[i] == argument) {
            return static_cast<std::uint8_t>(128 + i);
        }
    }
    // A text that is not in the table ends the program, so a misspelt argument cannot quietly
    // become a seed for some other one. This happens while the seeds are being gathered, before
    // main writes a file.
    std::printf("no edit argument %.*s\n", static_cast<int>(argument.size()), argument.data());
    std::exit(1);
}

// The script byte of the map text's line n, an argument of organdump-edit.
std::uint8_t edit_line(std::size_t n) {
    // Line numbers start at 0 and their bytes follow those of the fixed arguments. The sum must
    // stay at or below 255, or the cast would wrap it round to the byte of another argument.
    return static_cast<std::uint8_t>(128 + fuzz::edit_argument_count + n);
}

// organdump-edit's front door: edits written to a new file, to standard
// output, in place (with a copy kept), tried (--dry-run); documents
// imported from standard input and from a file; assignments of the table
// and of the map text's lines; wrong command lines; names and values of
// control bytes.
void add_edit_door_seeds(std::vector<std::pair<std::string, run_input>>& seeds,
                         const run_input& plain, const run_input& differing,
                         const run_input& hostile) {
    using namespace organdump::fuzz;
    // Five assignments, one to a line, which door-edit-lines passes as edit_line(0) to
    // edit_line(4); adding or moving a line shifts these numbers. The doubled backslash in the
    // model's name leaves the four characters \x01 in the text, an escape for the program to read,
    // not the control byte itself.
    run_input lines = plain;
    lines.map_text = "/globals/pitch=5\n/sections/0/stops/0/voice/pg_0=3\n"
                     "/globals/temperament_idx/label=EQUAL\n/globals/model_name=Organ\\x01\n"
                     "/sections/7/stops/31/panning/ext_pan=[1,2]\n";
    // The control characters of the label stand as JSON escapes, so the text itself is plain ASCII
    // and they appear only once the document is parsed. The raw document further down holds such
    // bytes unescaped.
    run_input document = plain;
    document.map_text = "{\"organdump_json\":3,\"globals\":{\"temperament_idx\":{\"value\":5,"
                        "\"label\":\"\\u001b]0;PWN\\u0007\"}}}";
    // A member's name of 27,000 bytes, to which the nearest names are
    // sought: no slower than a short one.
    run_input long_name = plain;
    // The map text is a single line, handed over as edit_line(0). The start of 10 bytes and 13455
    // pairs make 26920 bytes before the equals sign.
    long_name.map_text = "/globals/p";
    for (int i = 0; i < 13455; ++i) {
        long_name.map_text += "0,";
    }
    long_name.map_text += "=1";
    // A JSON Patch of two operations, reached through the map file or standard input. The second
    // compares the model's name with a text of control characters, which differs from the name
    // Seed that the plain run carries.
    run_input patch = plain;
    patch.map_text =
        "[{\"op\":\"replace\",\"path\":\"/globals/pitch\",\"value\":3},"
        "{\"op\":\"test\",\"path\":\"/globals/model_name/text\",\"value\":\"\\u001b[2J\"}]";
    // Here the C++ escapes put the bytes themselves into the JSON string: an ESC sequence and the
    // three UTF-8 bytes of U+202E, the right-to-left override.
    run_input raw_document = plain;
    raw_document.map_text =
        "{\"organdump_json\":3,\"header\":{\"model_name\":\"\x1b[2J\xe2\x80\xae\"}}";
    // One row per seed; the arguments stand in the order of the command line. Each row only refers
    // to its run, which must therefore live as long as the table, and door_run makes the copy that
    // gets the script. The length change is 0 unless a row gives it, and the rows that do also set
    // door_length or door_few_descriptors. A hex escape takes in every hex digit after it, which
    // is why one argument is split into two literals before its digit 1.
    const struct {
        const char* name;
        std::uint8_t flags;
        std::vector<std::uint8_t> args;
        const run_input& in;
        std::uint8_t length_change = 0;
    } edits[] = {
        {"door-edit",
         0,
         {arg_own_0, arg_missing, arg_model_a, edit_arg("/globals/pitch=1"),
          edit_arg("/globals/temperament_idx=VALLOTTI")},
         plain},
        {"door-edit-stdout",
         0,
         {arg_own_0, arg_dash, arg_model_a, edit_arg("/globals/model_name=ABCDEFGHIJ"),
          edit_arg("/sections/1/stops/2/voice/volumes/1=100")},
         plain},
        {"door-edit-in-place",
         0,
         {arg_own_1, arg_model_b, edit_arg("/globals/enc_map=[0,1,2,3,4,5,6,-1]"),
          edit_arg("/header/scope/pitch_bit=true"),
          edit_arg("/sections/1/stops/2/panning/int_pan=CENTER")},
         differing},
        {"door-edit-in-place-copy",
         0,
         {arg_own_3, arg_hostile_model, edit_arg("/globals/model_name=A\\x01\\\\"),
          edit_arg("/globals/model_name=\\x1b]0;T\\x07")},
         plain},
        {"door-edit-dry-run",
         0,
         {edit_arg("--dry-run"), arg_own_0, arg_model_b, arg_model_a,
          edit_arg("/globals/pitch=-300"), edit_arg("/globals/temperament_idx/value=7")},
         plain},
        {"door-edit-dry-run-stdout",
         0,
         {edit_arg("--dry-run"), arg_own_0, arg_dash, arg_model_a, edit_arg("/globals/pitch=1")},
         plain},
        {"door-edit-lines",
         0,
         {arg_own_0, arg_missing, arg_model_a, edit_line(0), edit_line(1), edit_line(2),
          edit_line(3), edit_line(4)},
         lines},
        {"door-edit-stdin-model",
         door_stdin_b,
         {edit_arg("-q"), arg_own_0, arg_model_b, arg_dash, edit_arg("/globals/trem_depth/1/2=40")},
         plain},
        {"door-edit-import-stdin",
         door_stdin_b,
         {arg_own_0, arg_missing, arg_own_2, arg_dash},
         document},
        {"door-edit-import-file", 0, {arg_own_0, arg_model_b, arg_own_2, arg_map}, raw_document},
        {"door-edit-long-name", 0, {arg_own_0, arg_missing, arg_model_a, edit_line(0)}, long_name},
        {"door-edit-patch",
         0,
         {edit_arg("--patch"), arg_map, arg_own_0, arg_missing, arg_model_a},
         patch},
        {"door-edit-patch-stdin",
         door_stdin_b,
         {edit_arg("--patch=-"), arg_own_0, arg_missing, arg_model_a},
         patch},
        {"door-edit-e",
         0,
         {edit_arg("--edit=/globals/pitch=2"), edit_arg("-e/header/scope/pitch_bit=true"),
          arg_own_1, arg_model_a, arg_model_b},
         plain},
        {"door-edit-import-model", 0, {arg_own_2, arg_model_a, arg_own_0, arg_missing}, plain},
        {"door-edit-wrong-values",
         0,
         {arg_own_0, arg_missing, arg_model_a, edit_arg("/globals/temperament_idx=VALOTTI"),
          edit_arg("/globals/temperament=1"), edit_arg("/globals/enc_map/8=1"),
          edit_arg("/globals/dyn_val/1=abc"), edit_arg("/header/scope/pitch_bit=yes"),
          edit_arg("/sections/9/stops/0/voice/pg_0=1"), edit_arg("/globals/pitch"), edit_arg("=1")},
         plain},
        {"door-edit-hostile",
         0,
         {edit_arg("-q"), arg_own_0, arg_hostile_missing, arg_hostile_model,
          edit_arg("/globals/\x1b[2Jpitch=1"), edit_arg("/globals/model_name=\x1b]0;PWN\x07"),
          edit_arg("/globals/pitch=\xc2\x9b"
                   "1")},
         hostile},
        {"door-edit-force-short",
         door_length,
         {arg_own_5, arg_own_0, arg_missing, arg_model_a,
          edit_arg("/globals/unused_52641_56615/59=1"),
          edit_arg("/sections/2/stops/4/voice/pg_0=0x85")},
         plain,
         100},
        {"door-edit-short",
         door_length,
         {arg_own_0, arg_dash, arg_model_a, edit_arg("/globals/pitch=0x7f")},
         plain,
         0},
        {"door-edit-long",
         door_length,
         {arg_own_1, arg_model_a, edit_arg("/sections/1/keyboard/enc_map=3")},
         plain,
         200},
        {"door-edit-conflict",
         0,
         {arg_own_0, arg_missing, arg_own_1, arg_model_a, edit_arg("/globals/pitch=1")},
         plain},
        {"door-edit-no-output", 0, {arg_model_a, edit_arg("/globals/pitch=1")}, plain},
        {"door-edit-no-assignment", 0, {arg_own_0, arg_missing, arg_model_a}, plain},
        {"door-edit-empty-suffix",
         0,
         {edit_arg("--in-place="), arg_model_a, edit_arg("/globals/pitch=1")},
         plain},
        {"door-edit-output-folder",
         0,
         {edit_arg("--output=-"), arg_own_0, arg_folder, arg_model_a, edit_arg("/globals/pitch=1")},
         plain},
        {"door-edit-help", 0, {arg_own_0, arg_help, arg_model_a, arg_help}, plain},
        {"door-edit-version", 0, {arg_version, arg_own_4}, plain},
        {"door-edit-few-descriptors",
         door_few_descriptors,
         {arg_own_0, arg_model_b, arg_model_a, edit_arg("/globals/pitch=1")},
         plain,
         1},
    };
    // The row's name becomes the name of the seed's file, so it must differ from all others, those
    // of the other tables included.
    for (const auto& e : edits) {
        seeds.emplace_back(e.name,
                           door_run(door_program::edit, e.flags, e.args, e.in, e.length_change));
    }
}

// organdump-merge's front door (base model B, ours model A; theirs model C
// on standard input, made of A's odd patches): merges clean and with
// conflicts, into a new file, over OURS, on standard output, quiet; wrong
// command lines; a short model; names of control bytes.
void add_merge_door_seeds(std::vector<std::pair<std::string, run_input>>& seeds,
                          const run_input& plain, const run_input& hostile) {
    using namespace organdump::fuzz;
    // The model's name: set by patch 0 (in base and ours), its first byte
    // changed by patch 1 (in ours and theirs): both sides change the text,
    // differently, a conflict; patch 2 (in base and ours) a voice that
    // theirs takes away.
    run_input conflicting = plain;
    // The plain run's own patches have to go, since the place of a patch in the list decides which
    // models receive it. With them still in front, the three described above would have other
    // numbers.
    conflicting.patches.clear();
    const auto name_offset = static_cast<std::uint16_t>(layout::model_name.offset);
    // Order matters for these two: the second is written over the first at the same offset. Ours
    // gets both and reads XBCDEF, base gets only the first and reads ABCDEF, and theirs gets only
    // the second and reads X.
    conflicting.patches.push_back({name_offset, "ABCDEF"});
    conflicting.patches.push_back({name_offset, "X"});
    // Built without named_model, so that no later patch sets the name again and undoes the
    // conflict.
    model_builder voice;
    // The two fields end up in one patch as long as at most three zero bytes lie between their
    // non-zero bytes. With a wider gap patches_of would return two, and the second, as number 3,
    // would go to theirs.
    voice.set_voice(0, 0, V::voice_kind, 1).set_voice(0, 0, V::id_num, 9);
    for (const fuzz::model_patch& p : patches_of(voice.image)) {
        conflicting.patches.push_back(p);
    }
    // Laid out as the table of edit seeds. The models are given in the order base, ours, theirs,
    // so B, A and the dash in the first row make B the base and A ours, and theirs is read from
    // standard input.
    const struct {
        const char* name;
        std::uint8_t flags;
        std::vector<std::uint8_t> args;
        const run_input& in;
        std::uint8_t length_change = 0;
    } merges[] = {
        {"door-merge",
         door_stdin_b,
         {arg_own_0, arg_missing, arg_model_b, arg_model_a, arg_dash},
         conflicting},
        {"door-merge-quiet-stdout",
         door_stdin_b,
         {arg_own_2, arg_own_1, arg_model_b, arg_model_a, arg_dash},
         conflicting},
        {"door-merge-over-ours", 0, {arg_model_b, arg_model_a, arg_model_b}, conflicting},
        {"door-merge-same", door_same_b, {arg_model_a, arg_model_b, arg_model_a}, plain},
        {"door-merge-into-b", 0, {arg_own_3, arg_model_a, arg_model_a, arg_model_b}, plain},
        {"door-merge-hostile",
         0,
         {arg_own_0, arg_hostile_missing, arg_hostile_model, arg_model_a, arg_hostile_model},
         hostile},
        {"door-merge-short",
         door_length,
         {arg_own_0, arg_missing, arg_model_a, arg_model_b, arg_model_b},
         plain,
         9},
        {"door-merge-two-stdin", 0, {arg_dash, arg_model_a, arg_dash}, plain},
        {"door-merge-stdin-ours", 0, {arg_model_b, arg_dash, arg_model_a}, plain},
        {"door-merge-too-few", 0, {arg_own_2, arg_model_a, arg_model_b}, plain},
        {"door-merge-wrong-options",
         0,
         {arg_own_4, arg_own_5, arg_unknown_long, arg_model_a, arg_model_b, arg_model_a},
         plain},
        {"door-merge-help", 0, {arg_own_0, arg_help, arg_help, arg_model_a}, plain},
        {"door-merge-version", 0, {arg_version, arg_missing}, plain},
        {"door-merge-folder",
         0,
         {arg_own_0, arg_folder, arg_model_a, arg_folder, arg_model_b},
         plain},
    };
    // The program is the same for each row and is passed here, so the table needs no column for
    // it.
    for (const auto& m : merges) {
        seeds.emplace_back(m.name,
                           door_run(door_program::merge, m.flags, m.args, m.in, m.length_change));
    }
}

// The front door of every program: good command lines and wrong ones, over
// models and maps whose names hold terminal controls and markup.
void add_door_seeds(std::vector<std::pair<std::string, run_input>>& seeds) {
    using fuzz::door_program;
    // A std::string and not a literal, so that the literals and lines joined to it with + make a
    // string.
    const std::string version = "TIMBRE_MAP_VERSION 1\n";
    // A map whose names are the markup markers, one whose names and timbre
    // file name are terminal controls (OSC with BEL, CSI, C1 in UTF-8 and
    // as a byte, a C0 byte).
    const run_input marked =
        map_run(2,
                version + "SECTION_INFO ~<~\"~&~ 1\n" + stop_line("~<~&~'~>~", 1, 1) +
                    timbre_line("t0", 0) + "SECTION_INFO ~'~>~ 1\n" + stop_line("B~&~", 2, 0),
                {timbre_file(2, 256)});
    // The map names a timbre but the run brings no timbre files. The second section announces 0
    // stops, so the text ends right after its name.
    run_input hostile = map_run(2,
                                version + "SECTION_INFO P\x1b]0;T\x07 1\n" +
                                    stop_line("F\xc2\x9b\x9b\x1b[5m", 1, 1) +
                                    timbre_line("T\x01", 0) + "SECTION_INFO S\x7f 0\n",
                                {});
    model_builder hostile_model;
    hostile_model.set_text(layout::model_name, "\x1b]0;T\x07\x1b[2J")
        .set_text(layout::model_subname, "\x9bJ\xc2\x9b");
    // Replaces the patches that map_run took from named_model; the map text and the keyboard count
    // stay. Without this the model would still be called Seed.
    hostile.patches = patches_of(hostile_model.image);
    const run_input plain = plain_run(2, 1, named_model());
    // Two patches (a voice, the names): model B, made of every second
    // patch, differs from A.
    model_builder two = named_model();
    // The voice must add a patch of its own. Model B starts with patch 0 and leaves out patch 1,
    // so with a single patch A and B would be equal and the seeds of differing models would
    // compare like with like.
    two.set_voice(0, 0, V::voice_kind, 1).set_voice(0, 0, V::id_num, 9);
    const run_input differing = plain_run(2, 1, two);
    // The same pair of models with the map and timbre files of the marked run, for the comparisons
    // that are also given a map.
    run_input differing_mapped = differing;
    differing_mapped.map_text = marked.map_text;
    differing_mapped.timbre_files = marked.timbre_files;

    using namespace organdump::fuzz;
    // As in the tables of the edit and merge seeds, but with a column for the program, since this
    // table serves four of them. The rows refer to the runs built above, so those must be declared
    // before it.
    const struct {
        const char* name;
        door_program program;
        std::uint8_t flags;
        std::vector<std::uint8_t> args;
        const run_input& in;
        std::uint8_t length_change = 0;
    } doors[] = {
        // organdump: its positional arguments only.
        {"door-report", door_program::report, 0, {arg_model_a, arg_keyb, arg_phys}, plain},
        {"door-report-map",
         door_program::report,
         0,
         {arg_model_a, arg_keyb, arg_phys, arg_timbres, arg_map},
         marked},
        {"door-report-terminal",
         door_program::report,
         door_terminal,
         {arg_hostile_model, arg_keyb, arg_phys, arg_hostile_timbres, arg_hostile_map},
         hostile},
        {"door-report-terminal-missing",
         door_program::report,
         door_terminal,
         {arg_hostile_missing, arg_keyb, arg_phys},
         plain},
        {"door-report-terminal-short",
         door_program::report,
         door_terminal | door_length,
         {arg_hostile_model, arg_own_1, arg_own_3},
         plain,
         10},
        {"door-report-wrong-count",
         door_program::report,
         door_terminal,
         {arg_model_a, arg_keyb, arg_phys, arg_timbres},
         plain},
        {"door-report-options", door_program::report, 0, {arg_help, arg_keyb, arg_own_4}, plain},
        {"door-report-few-descriptors",
         door_program::report,
         door_few_descriptors,
         {arg_model_a, arg_keyb, arg_phys, arg_timbres, arg_map},
         marked,
         1},
        // organdump-json.
        {"door-json", door_program::json, 0, {arg_own_0, arg_model_a}, plain},
        {"door-json-map", door_program::json, 0, {arg_model_a, arg_timbres, arg_map}, marked},
        {"door-json-hostile",
         door_program::json,
         door_markers,
         {arg_hostile_model, arg_hostile_timbres, arg_hostile_map},
         hostile},
        {"door-json-stdin", door_program::json, 0, {arg_dash, arg_own_0}, plain},
        {"door-json-long", door_program::json, door_length, {arg_model_a}, plain, 200},
        {"door-json-short", door_program::json, door_length, {arg_hostile_model}, plain, 0},
        {"door-json-help", door_program::json, 0, {arg_model_a, arg_help, arg_version}, plain},
        {"door-json-version", door_program::json, 0, {arg_version, arg_missing}, plain},
        {"door-json-wrong-options",
         door_program::json,
         0,
         {arg_own_1, arg_own_2, arg_own_3, arg_help_value, arg_help_abbrev, arg_unknown_long,
          arg_model_a},
         plain},
        {"door-json-double-dash",
         door_program::json,
         0,
         {arg_double_dash, arg_help, arg_timbres},
         plain},
        {"door-json-too-many",
         door_program::json,
         0,
         {arg_model_a, arg_timbres, arg_map, arg_empty},
         plain},
        {"door-json-folder", door_program::json, 0, {arg_folder, arg_timbres, arg_folder}, plain},
        {"door-json-few-descriptors",
         door_program::json,
         door_few_descriptors,
         {arg_model_a, arg_timbres, arg_map},
         marked,
         2},
        // organdump-diff.
        {"door-diff-same", door_program::diff, door_same_b, {arg_model_a, arg_model_b}, plain},
        {"door-diff",
         door_program::diff,
         0,
         {arg_model_a, arg_model_b, arg_timbres, arg_map},
         differing_mapped},
        {"door-diff-json",
         door_program::diff,
         door_markers,
         {arg_own_2, arg_hostile_model, arg_model_b, arg_hostile_timbres, arg_hostile_map},
         hostile},
        {"door-diff-brief",
         door_program::diff,
         0,
         {arg_own_0, arg_hostile_model, arg_model_b},
         differing},
        {"door-diff-ignore-unused",
         door_program::diff,
         door_stdin_b,
         {arg_own_3, arg_own_1, arg_model_a, arg_dash},
         differing},
        {"door-diff-conflict",
         door_program::diff,
         0,
         {arg_own_0, arg_own_2, arg_model_a, arg_model_b},
         plain},
        {"door-diff-two-stdin", door_program::diff, 0, {arg_dash, arg_dash}, plain},
        {"door-diff-one-model", door_program::diff, 0, {arg_own_5, arg_own_4, arg_model_a}, plain},
        {"door-diff-long",
         door_program::diff,
         door_length | door_same_b,
         {arg_model_b, arg_model_a},
         plain,
         255},
        {"door-diff-few-descriptors",
         door_program::diff,
         door_few_descriptors,
         {arg_model_a, arg_model_b, arg_timbres, arg_map},
         differing_mapped,
         1},
        // organdump-html.
        {"door-html", door_program::html, door_markers, {arg_model_a}, plain},
        {"door-html-map",
         door_program::html,
         door_markers,
         {arg_model_a, arg_timbres, arg_map},
         marked},
        {"door-html-compare",
         door_program::html,
         door_markers,
         {arg_own_0, arg_model_b, arg_hostile_model, arg_timbres, arg_hostile_map},
         marked},
        {"door-html-compare-value",
         door_program::html,
         0,
         {arg_hostile_model, arg_own_1, arg_hostile_timbres, arg_hostile_map},
         hostile},
        {"door-html-compare-stdin",
         door_program::html,
         door_stdin_b,
         {arg_own_3, arg_model_a},
         differing},
        {"door-html-compare-missing",
         door_program::html,
         0,
         {arg_model_a, arg_own_5, arg_own_0},
         plain},
        {"door-html-compare-twice",
         door_program::html,
         0,
         {arg_own_1, arg_own_0, arg_model_b, arg_model_a},
         plain},
        {"door-html-compare-help",
         door_program::html,
         0,
         {arg_own_0, arg_help, arg_model_a},
         plain},
        {"door-html-short",
         door_program::html,
         door_length,
         {arg_own_2, arg_hostile_model, arg_own_4},
         plain,
         127},
    };
    for (const auto& d : doors) {
        seeds.emplace_back(d.name, door_run(d.program, d.flags, d.args, d.in, d.length_change));
    }
    // The two functions borrow these runs only for the time of the call. What they add to the
    // seeds are copies, so nothing refers to the locals once this function returns.
    add_edit_door_seeds(seeds, plain, differing, hostile);
    add_merge_door_seeds(seeds, plain, hostile);
}

// The folder must exist already, as fopen does not create it. A file of the same name is cut to
// nothing and written again, so two seeds with one name would leave only the later one.
bool write_bytes(const std::string& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    // Binary mode, because seeds hold arbitrary bytes and a text mode may translate line ends on
    // some platforms.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed before the result of the write is looked at, so a short write does not
    // leave it open. The result of fclose counts too, since buffered bytes may fail to reach the
    // disk only then.
    return std::fclose(f) == 0 && ok;
}

bool write_seed(const std::string& dir, const std::string& name, const run_input& in) {
    return write_bytes(dir, name, fuzz::encode(in));
}

// The export of a model, as organdump-json writes it without a map.
std::string export_text(const model_image& model) {
    // Both are left as constructed, with nothing read into them: the export needs them as
    // arguments even though there is no map. They are declared before the input that is given them
    // and so are destroyed after it.
    const auto stops = std::make_unique<stop_table>();
    const auto reader = std::make_unique<timbre_map_reader>();
    const json::export_input in{"model.bin", model,          nullptr, nullptr,
                                false,       keyboard_names, *stops,  *reader};
    // The text is copied into a string of its own, so the result does not hang on the temporary
    // document, which is gone at the end of this statement.
    return std::string(json::export_document(in, false).view());
}

// The seeds of the document reader's harness (fuzz_import.cpp): documents
// (byte 0 even), and models with the number of the source members to
// change and its new value (byte 0 odd).
std::vector<std::pair<std::string, std::string>> import_seeds() {
    std::vector<std::pair<std::string, std::string>> seeds;
    // Two voices of different kinds on the first keyboard, so that the exported document has more
    // than bare defaults to import.
    model_builder m = named_model();
    m.set_voice(0, 0, V::voice_kind, 1).set_voice(0, 0, V::id_num, 4);
    m.set_voice(0, 1, V::voice_kind, 0).set_voice(0, 1, V::id_num, 3);
    // Set to get a temperament whose label is the one searched for below. With another label the
    // search fails and both relabelled seeds are just copies of the plain document.
    m.set(layout::temperament_idx, 5);
    const std::string doc = export_text(m.image);
    // The leading byte is made by count and character because a literal "\0" would be read as an
    // empty C string and add nothing. Its value 0 is even and so selects the document.
    seeds.emplace_back("import-document", std::string(1, '\0') + doc);
    std::string relabelled = doc;
    // The quotes belong to the search, so only a whole JSON string matches. They also make up the
    // length replaced below: eight letters and two quotes are 10.
    const std::size_t label = relabelled.find("\"VALLOTTI\"");
    // When nothing is found the position is npos, and replace would throw out_of_range.
    if (label != std::string::npos) {
        // Only the label changes; the number beside it stays 5, so the two no longer agree.
        relabelled.replace(label, 10, "\"EQUAL\"");
    }
    seeds.emplace_back("import-document-label", std::string(1, '\0') + relabelled);
    // A label of terminal controls and a line-reordering character, which
    // the import warns of.
    std::string hostile_label = doc;
    // The position found in the copy above still holds here, because this string starts from the
    // untouched document and not from the relabelled one.
    if (label != std::string::npos) {
        hostile_label.replace(label, 10, "\"\\u001b]0;PWN\\u0007\\u202e\"");
    }
    seeds.emplace_back("import-document-hostile-label", std::string(1, '\0') + hostile_label);
    // Drops the last byte and closes the object again after one more member. This counts on the
    // export ending in its closing brace with nothing behind it, not even a newline.
    seeds.emplace_back("import-document-escapes", std::string(1, '\0') +
                                                      doc.substr(0, doc.size() - 1) +
                                                      ",\"x\":\"\\u00e9\\n\"}");
    // A format number other than the 3 that the documents of the edit seeds carry, and nothing
    // else in the object.
    seeds.emplace_back("import-document-format-2", std::string(1, '\0') + "{\"organdump_json\":2}");
    // Forty arrays inside one another, properly closed, so that the depth is the only thing
    // unusual about the text.
    seeds.emplace_back("import-document-deep",
                       std::string(1, '\0') + std::string(40, '[') + std::string(40, ']'));
    // Cut at half its length, so the document ends with its outer object still open.
    seeds.emplace_back("import-document-broken",
                       std::string(1, '\0') + doc.substr(0, doc.size() / 2));
    // The same model as the exported one, but in the encoding of a run. It follows the seven bytes
    // of each head.
    const std::string model = fuzz::encode(plain_run(2, 2, m));
    // The length 7 is passed along because the heads contain zero bytes: from the literal alone, a
    // string would stop at the first of them. Byte 0 is 1 or 3, both odd, so all three select the
    // model form.
    const struct {
        const char* name;
        std::string head;
    } changes[] = {
        {"import-change-small", std::string("\x01\x10\x00\x05\x00\x00\x00", 7)},
        {"import-change-voice", std::string("\x01\x00\x02\x7f\x00\x00\x00", 7)},
        {"import-change-wide", std::string("\x03\x33\x01\x00\x01\x00\x80", 7)},
    };
    for (const auto& c : changes) {
        seeds.emplace_back(c.name, c.head + model);
    }
    return seeds;
}

} // namespace

int main(int argc, char** argv) {
    // Exactly one argument is accepted. Wrong use returns 2, a failed write 1.
    if (argc != 2) {
        std::printf("usage: organdump_fuzz_seeds OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    std::vector<std::pair<std::string, run_input>> seeds;

    // The model alone, with every per-keyboard group shown.
    seeds.emplace_back("model-all-keyboards", plain_run(8, 6, named_model()));
    // One more keyboard than the 8 of the seed before.
    seeds.emplace_back("model-wrong-keyb", plain_run(9, 1, named_model()));
    // The model is an ordinary one; only the flag asks for a short file.
    run_input short_model = plain_run(2, 1, named_model());
    short_model.flags = fuzz::flag_short_model;
    seeds.emplace_back("model-short", short_model);
    // No map text is given and flag_map is not set, so the run differs from a plain one by this
    // flag alone.
    run_input missing_map = plain_run(2, 1, named_model());
    missing_map.flags = fuzz::flag_missing_map;
    seeds.emplace_back("map-missing", missing_map);

    // One voice class per seed, in stops of two keyboards.
    const struct {
        const char* name;
        int kind;
        int id;
    } classes[] = {
        {"voice-pm", 0, 3},    {"voice-single", 1, 4}, {"voice-split", 2, 5},
        {"voice-layer", 3, 6}, {"voice-empty", 1, -1}, {"voice-kind-200", 200, 7},
    };
    // Voices stand in stops 0 to 2 of keyboards 0 and 1, six records of the same class and id. An
    // id of -1 marks a record without a voice, so voice-empty has a kind but no voice, and kind
    // 200 lies far outside the 0 to 3 of the other seeds.
    for (const auto& c : classes) {
        model_builder m = named_model();
        for (int k = 0; k < 2; ++k) {
            for (int s = 0; s < 3; ++s) {
                m.set_voice(k, s, V::voice_kind, c.kind).set_voice(k, s, V::id_num, c.id);
                // These two vary inside a seed, so that the records are not all alike: the first
                // is 1 or 2 by keyboard, the second 0, 1 or 2 by stop.
                m.set_voice(k, s, V::swl_keyb, k + 1).set_voice(k, s, V::rev_type, s);
            }
            // The rest of the keyboard's records hold no voice.
            for (int s = 3; s < 32; ++s) {
                // Has to be written out, because a record left at zero would hold the id 0 and not
                // the mark for no voice. It covers stops 3 to 31, 29 on each keyboard.
                m.set_voice(k, s, V::id_num, -1);
            }
        }
        seeds.emplace_back(c.name, plain_run(2, 2, m));
    }

    // Timbre map features.
    const std::string version = "TIMBRE_MAP_VERSION 1\n";
    // With no keyboards, a map that ends after its version line has no section left to supply.
    seeds.emplace_back("map-version-only", map_run(0, version));
    seeds.emplace_back(
        "map-comments",
        map_run(1, "# organ\n" + version + "# pedal\n" + "SECTION_INFO Pedal 1\n# stop\n" +
                       stop_line("Bourdon", 1, 1) + "# alt\n" + timbre_line("t0", 0)));
    // Three keyboards and three section lines: one with no stops, one with neither name nor count,
    // and one with a name of 17 letters that announces 5 stops of which none follows.
    seeds.emplace_back("map-section-info",
                       map_run(3, version + "SECTION_INFO Pedal 0\nSECTION_INFO\n"
                                            "SECTION_INFO ABCDEFGHIJKLMNOPQ 5\n"));
    // The first section announces three stops and gets one good line, one with the numbers 0 and
    // 0, and one whose quote is never closed. The second section behind them shows whether reading
    // finds its place again.
    seeds.emplace_back("map-stops",
                       map_run(2, version + "SECTION_INFO Great 3\n" +
                                      stop_line("Principal", 1, 1) + timbre_line("t0", 0) +
                                      stop_line("Bad", 0, 0) + "STOP \"Only one name\n" +
                                      "SECTION_INFO Swell 1\n" + stop_line("Gamba", 2, 0)));
    // B and D announce no alternatives of their own and have no timbre line, and each comes right
    // after a stop that has one.
    seeds.emplace_back("map-borrowed", map_run(1, version + "SECTION_INFO Great 4\n" +
                                                      stop_line("A", 1, 1) + timbre_line("t0", 0) +
                                                      stop_line("B", 2, 0) + stop_line("C", 3, 1) +
                                                      timbre_line("t1", 0) + stop_line("D", 4, 0)));
    // The ids are 0, 1, 2, 3 and 4 times 65536.
    const struct {
        const char* name;
        unsigned id;
    } alt_classes[] = {
        {"map-alt-file", 0},       {"map-alt-single", 65536},   {"map-alt-split", 131072},
        {"map-alt-layer", 196608}, {"map-alt-class-4", 262144},
    };
    // The second timbre gets the next id, which stays within the same multiple of 65536: for
    // map-alt-split it is 131073, that is 2 times 65536 and 1. The first stop has two alternatives
    // and the second has one, which makes three timbre lines and three files.
    for (const auto& c : alt_classes) {
        seeds.emplace_back(
            c.name, map_run(1,
                            version + "SECTION_INFO Solo 2\n" + stop_line("Orch", 1, 2) +
                                timbre_line("t0", c.id) + timbre_line("t1", c.id + 1) +
                                stop_line("Tuba", 2, 1) + timbre_line("t2", c.id),
                            {timbre_file(2, 256), timbre_file(1, 300), timbre_file(2, 256)}));
    }
    // Three alternatives of one stop, whose files differ in type (2, 1 and 12) and, for the
    // second, in size.
    seeds.emplace_back("map-timbre-valid",
                       map_run(1,
                               version + "SECTION_INFO Great 1\n" + stop_line("Flute", 1, 3) +
                                   timbre_line("t0", 0) + timbre_line("t1", 0) +
                                   timbre_line("t2", 0),
                               {timbre_file(2, 256), timbre_file(1, 512), timbre_file(12, 256)}));
    // One file is a byte shorter than the 256 of the other seeds but still has its header, as 255
    // is above 28; the other file is empty.
    seeds.emplace_back("map-timbre-short",
                       map_run(1,
                               version + "SECTION_INFO Great 1\n" + stop_line("Flute", 1, 2) +
                                   timbre_line("t0", 0) + timbre_line("t1", 0),
                               {timbre_file(2, 255), std::string()}));
    // The lines are written by hand because timbre_line gives only well-formed ones. They have no
    // quotes, an unclosed first name and an unclosed second name; the stop announces three
    // alternatives, so each line stands where one is expected.
    seeds.emplace_back("map-timbre-line-quotes",
                       map_run(1,
                               version + "SECTION_INFO Great 1\n" + stop_line("Flute", 1, 3) +
                                   "v1.0.0 t0 t0 0\nv1.0.0 \"t0 0\nv1.0.0 \"t0\" \"t0 0\n",
                               {timbre_file(2, 256)}));
    // One stop more than the 32 records of a keyboard, and no stop lines after it.
    seeds.emplace_back("map-too-many-stops", map_run(1, version + "SECTION_INFO Great 33\n"));
    // The text stops short twice over: the stop announces two alternatives and has one, and the
    // section announces two stops and has one.
    seeds.emplace_back("map-ends-early",
                       map_run(2, version + "SECTION_INFO Great 2\n" + stop_line("A", 1, 2) +
                                      timbre_line("t0", 0)));

    // Names with control bytes, shown as on a terminal.
    run_input terminal = map_run(1,
                                 version + "SECTION_INFO P\x1b[1m 1\n" +
                                     stop_line("F\x1b]0;\x07\\", 1, 1) + timbre_line("t0", 0),
                                 {std::string(10, '\x01')});
    // Added to the flags and not assigned, so that the map flag set by map_run stays and the map's
    // names are still read.
    terminal.flags |= fuzz::flag_terminal;
    model_builder hostile_name;
    hostile_name.set_text(layout::model_name, "\x1b]0;T\x07\x1b[2J")
        .set_text(layout::model_subname, "\xc3\xa9\x9b");
    // Takes the place of the named model's patches, so that the model's own name holds control
    // bytes as well as the map's.
    terminal.patches = patches_of(hostile_name.image);
    seeds.emplace_back("map-terminal-names", terminal);

    add_door_seeds(seeds);
    // These seeds are finished byte strings for another harness, so they are written as they are;
    // encoding them as runs would bury the byte that selects the form.
    for (const auto& [name, bytes] : import_seeds()) {
        if (!write_bytes(out, name, bytes)) {
            std::printf("cannot write %s/%s\n", out.c_str(), name.c_str());
            return 1;
        }
    }

    // The first failure ends the program, and files written before it stay in the folder. A corpus
    // is complete only when the program returns 0.
    for (const auto& [name, in] : seeds) {
        if (!write_seed(out, name, in)) {
            std::printf("cannot write %s/%s\n", out.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
