// The fuzz input container: one whole run of the tool, laid out as parts
// separated by part_separator.
//
//   part 0  run parameters: byte 0 the keyb number argument (0 to 255, so
//           that wrong counts are reached too), byte 1 the keyb physical
//           number, byte 2 flags (bit 0: give a timbre map; bit 1: give the
//           model short, exactly as many bytes as the patches reach; bit 2:
//           five arguments with a map path that does not exist; bit 3:
//           standard output taken for a terminal, names escaped); bytes 3
//           on, when there are any, the door script of the front-door
//           harness (fuzz_doors.hpp), which the other harnesses ignore
//   part 1  model patches over a zeroed image: repeated {offset u16 le,
//           length u8, bytes}
//   part 2  timbre map text
//   part 3+ timbre files t0.bin, t1.bin, ... in the timbres folder
//
// The seed writer and the harness share this, so seeds decode as written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::fuzz {

inline constexpr std::string_view part_separator = "#@organ@";

enum : std::uint8_t {
    flag_map = 1,
    flag_short_model = 2,
    flag_missing_map = 4,
    flag_terminal = 8,
};

struct model_patch {
    std::uint16_t offset;
    std::string bytes; // at most 255
};

struct run_input {
    std::uint8_t keyb = 0;
    std::uint8_t phys = 0;
    std::uint8_t flags = 0;
    std::string door; // the rest of part 0
    std::vector<model_patch> patches;
    std::string map_text;
    std::vector<std::string> timbre_files;
};

inline std::vector<std::string_view> split_parts(std::string_view data) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = data.find(part_separator);
        parts.push_back(data.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        data.remove_prefix(at + part_separator.size());
    }
}

inline run_input decode(std::string_view data) {
    run_input in;
    const auto parts = split_parts(data);
    const std::string_view params = parts[0];
    in.keyb = params.size() > 0 ? static_cast<std::uint8_t>(params[0]) : 0;
    in.phys = params.size() > 1 ? static_cast<std::uint8_t>(params[1]) : 0;
    in.flags = params.size() > 2 ? static_cast<std::uint8_t>(params[2]) : 0;
    if (params.size() > 3) {
        in.door = std::string(params.substr(3));
    }
    if (parts.size() > 1) {
        std::string_view p = parts[1];
        while (p.size() >= 3) {
            model_patch patch;
            patch.offset = static_cast<std::uint16_t>(static_cast<std::uint8_t>(p[0]) |
                                                      static_cast<std::uint8_t>(p[1]) << 8);
            const std::size_t n =
                std::min<std::size_t>(static_cast<std::uint8_t>(p[2]), p.size() - 3);
            patch.bytes = std::string(p.substr(3, n));
            p.remove_prefix(3 + n);
            in.patches.push_back(std::move(patch));
        }
    }
    if (parts.size() > 2) {
        in.map_text = std::string(parts[2]);
    }
    for (std::size_t i = 3; i < parts.size(); ++i) {
        in.timbre_files.emplace_back(parts[i]);
    }
    return in;
}

inline std::string encode(const run_input& in) {
    std::string out;
    out += static_cast<char>(in.keyb);
    out += static_cast<char>(in.phys);
    out += static_cast<char>(in.flags);
    out += in.door;
    out += part_separator;
    for (const auto& patch : in.patches) {
        for (std::size_t at = 0; at < patch.bytes.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, patch.bytes.size() - at);
            const unsigned offset = patch.offset + static_cast<unsigned>(at);
            out += static_cast<char>(offset & 0xFF);
            out += static_cast<char>((offset >> 8) & 0xFF);
            out += static_cast<char>(n);
            out += patch.bytes.substr(at, n);
        }
    }
    out += part_separator;
    out += in.map_text;
    for (const auto& file : in.timbre_files) {
        out += part_separator;
        out += file;
    }
    return out;
}

} // namespace organdump::fuzz
