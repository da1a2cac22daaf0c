// Typed access to the named fields of an organ model image.
#pragma once

#include "model/image.hpp"
#include "model/layout.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump {

// Element (i, j) of a field of an image: the model, or another fixed block
// of bytes whose fields are declared as descriptors (a timbre header). The
// element numbers must be inside the field's shape; a number outside it
// reads as 0 rather than touching another field.
template <typename T, std::size_t N0, std::size_t N1, std::size_t Size>
constexpr T get(const std::array<std::uint8_t, Size>& image, const layout::field<T, N0, N1>& f,
                std::size_t i = 0, std::size_t j = 0) {
    if (i >= N0 || j >= N1) {
        return T{};
    }
    return read_le<T>(image, f.element_offset(i, j));
}

template <typename T, std::size_t N0, std::size_t N1, std::size_t Size>
constexpr void put(std::array<std::uint8_t, Size>& image, const layout::field<T, N0, N1>& f,
                   std::size_t i, std::size_t j, T value) {
    if (i >= N0 || j >= N1) {
        return;
    }
    write_le<T>(image, f.element_offset(i, j), value);
}

template <typename T, std::size_t N0, std::size_t N1, std::size_t Size>
constexpr void put(std::array<std::uint8_t, Size>& image, const layout::field<T, N0, N1>& f,
                   std::size_t i, T value) {
    put(image, f, i, 0, value);
}

template <typename T, std::size_t N0, std::size_t N1, std::size_t Size>
constexpr void put(std::array<std::uint8_t, Size>& image, const layout::field<T, N0, N1>& f,
                   T value) {
    put(image, f, 0, 0, value);
}

// The signed byte at a byte array's start plus a signed index, with no test
// against the array's own length: the model reads its current reverb and its
// extra subwoofer rows this way. The static_assert proves that every index a
// signed byte can hold lands inside the image.
template <const auto& F>
constexpr std::int8_t byte_from_start(const model_image& image, int index) {
    static_assert(sizeof(typename std::remove_cvref_t<decltype(F)>::value_type) == 1);
    static_assert(F.offset >= 128 && F.offset + 127 < model_size);
    if (index < -128 || index > 127) {
        return 0;
    }
    auto offset = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(F.offset) + index);
    return read_le<std::int8_t>(image, offset);
}

// The characters of a text field up to its first zero byte, or the whole
// field when it holds none.
inline std::string_view model_text(const model_image& image, const layout::text_field& f) {
    const char* begin = reinterpret_cast<const char*>(image.data()) + f.offset;
    std::size_t n = 0;
    while (n < f.width && begin[n] != '\0') {
        ++n;
    }
    return {begin, n};
}

// Stores a text, cut to the field's width; no zero byte is added when the
// text fills the field.
inline void put_text(model_image& image, const layout::text_field& f, std::string_view text) {
    for (std::size_t i = 0; i < f.width; ++i) {
        image[f.offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
    }
}

} // namespace organdump
