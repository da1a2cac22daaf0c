/*
 * Prints a program's messages on standard error, and loads its models and timbre maps with their
 * failures told in one form. File names and map texts go through shown before they are joined into
 * a message; report prints what it gets unchanged. The two model loaders make different load calls
 * and share loaded_or_reported for the outcome. failure_status turns an exception that escaped a
 * run into a message and a status.
 */
#include "cli/messages.hpp"

#include "cli/front_door.hpp"
#include "output/text_policy.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <unistd.h>

namespace organdump::cli {

std::string shown(std::string_view untrusted) {
    std::string out;
    out::append_text(out, untrusted, out::text_context::message);
    return out;
}

void report(const program& p, std::string_view text) {
    std::fputs(p.name, stderr);
    std::fputs(": ", stderr);
    // Written by its length, since a string_view need not end in a null byte.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

bool is_standard_input(const char* operand) {
    return operand[0] == '-' && operand[1] == '\0';
}

std::string model_name(const char* operand) {
    return is_standard_input(operand) ? std::string("standard input") : shown(operand);
}

namespace {

// Reports a failed load of a model operand; true when it loaded.
bool loaded_or_reported(const program& p, const char* operand, const model_load& got) {
    switch (got.result) {
    case load_result::ok:
        return true;
    case load_result::open_failed:
        report(p, "cannot open " + model_name(operand) + ": " + std::strerror(got.error));
        return false;
    case load_result::read_failed:
        // An error of 0 means that no read failed but the input was not a whole model, so the size
        // needed is told in place of a system error.
        report(p, "cannot read " + model_name(operand) + ": " +
                      (got.error != 0
                           ? std::string(std::strerror(got.error))
                           : "not a whole model (" + std::to_string(model_size) + " bytes)"));
        return false;
    }
    return false;
}

} // namespace

bool load_model_operand(const program& p, const char* operand, model_image& model,
                        model_load* loaded) {
    const model_load got = is_standard_input(operand) ? load_model_from(STDIN_FILENO, model)
                                                      : load_model_file(operand, model);
    // Handed out before the outcome is reported, so the caller has it after a failure too.
    if (loaded != nullptr) {
        *loaded = got;
    }
    return loaded_or_reported(p, operand, got);
}

bool load_whole_model_operand(const program& p, const char* operand, model_image& model,
                              model_load& loaded, model_file_facts& facts, file_facts wanted) {
    loaded = is_standard_input(operand) ? load_whole_model_from(STDIN_FILENO, model, facts, wanted)
                                        : load_whole_model_file(operand, model, facts, wanted);
    return loaded_or_reported(p, operand, loaded);
}

bool read_timbre_map_file(const program& p, const char* timbres_dir, const char* map_path,
                          section_name_table& section_names, stop_table& stops,
                          timbre_map_reader& reader) {
    // Both are reset before the open, so a map that cannot be opened leaves the keyboard names and
    // a cleared stop table, not those of an earlier map.
    section_names = keyboard_names;
    clear_stop_table(stops);
    std::FILE* map = std::fopen(map_path, "re");
    if (map == nullptr) {
        report(p, "cannot open " + shown(map_path) + ": " + std::strerror(errno));
        return false;
    }
    const bool read =
        read_whole_timbre_map(map, map_path, timbres_dir, section_names, stops, reader);
    // "MAP:LINE: message", as compilers name a place in a file; a message
    // of no one line (the map's end, a read error) names the map alone.
    const std::string map_name = shown(map_path);
    // Printed whether or not the read succeeded, since a map that was read can still have drawn
    // notices.
    for (const map_message& m : reader.messages) {
        std::string_view body = m.text;
        // report ends the line itself, so a line break at the end of the reader's text is taken
        // off first.
        if (!body.empty() && body.back() == '\n') {
            body.remove_suffix(1);
        }
        const std::string where =
            m.line > 0 ? map_name + ":" + std::to_string(m.line) + ": " : map_name + ": ";
        report(p, where + shown(body));
    }
    if (reader.out_of_memory) {
        report(p, map_name + ": out of memory reading the timbre map");
    }
    if (read) {
        std::fclose(map); // on failure the reader has closed it
    }
    return read;
}

// Rethrows the exception being handled to sort it by type; called with none being handled, the
// throw would end the program. std::bad_alloc must be caught before std::exception, its base,
// which would take it. No std::string is built here, which matters when memory has run out.
int failure_status(const program& p) noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        report(p, "out of memory");
    } catch (const std::exception& e) {
        report(p, e.what());
    } catch (...) {
        report(p, "unexpected failure");
    }
    return p.trouble_status;
}

} // namespace organdump::cli
