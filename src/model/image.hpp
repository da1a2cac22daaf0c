// The organ model image: a fixed 56616-byte little-endian binary, and the
// bounds-checked readers and writers that every field access goes through.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace organdump {

inline constexpr std::size_t model_size = 56616;

using model_image = std::array<std::uint8_t, model_size>;

// Reads a little-endian integer of type T at a byte offset of an image (the
// model, or another fixed block of bytes such as a timbre file's header).
// An offset whose bytes do not all lie inside the image reads as 0; the
// field descriptors of layout.hpp guarantee at compile time that no named
// field ever gets there.
template <typename T, std::size_t Size>
constexpr T read_le(const std::array<std::uint8_t, Size>& image, std::size_t offset) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4 && Size >= sizeof(T));
    if (offset > Size - sizeof(T)) {
        return T{};
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        value |= static_cast<std::uint32_t>(image[offset + i]) << (8 * i);
    }
    if constexpr (sizeof(T) == 4) {
        return static_cast<T>(value);
    } else {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(value));
    }
}

// Writes a little-endian integer; used by the fixture kit and the demo organ.
template <typename T, std::size_t Size>
constexpr void write_le(std::array<std::uint8_t, Size>& image, std::size_t offset, T value) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4 && Size >= sizeof(T));
    if (offset > Size - sizeof(T)) {
        return;
    }
    auto bits = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(value));
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        image[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

} // namespace organdump
