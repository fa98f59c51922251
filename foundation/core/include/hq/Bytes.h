// Little-endian encoding and decoding of binary records, field by field.
// Records of the suite's files are never copied as structs: every field is
// written and read here at its offset and width.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hq {

using Bytes = std::vector<std::uint8_t>;

inline std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int16_t GetI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetU16(p)); }
inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }
inline double GetF64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

inline void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutI16(std::uint8_t* p, std::int16_t v) { PutU16(p, static_cast<std::uint16_t>(v)); }
inline void PutI32(std::uint8_t* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }
inline void PutF64(std::uint8_t* p, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Copies a text into a fixed character array of `size` bytes: at most
// size - 1 bytes of it, the rest zero-filled, so the array is always
// NUL-terminated.
inline void PutFixedString(std::uint8_t* p, std::size_t size, std::string_view text) {
    if (size == 0) return;
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(p, text.data(), n);
    std::memset(p + n, 0, size - n);
}

// Reads a fixed character array up to its first NUL (or its whole width
// when it holds none).
inline std::string GetFixedString(const std::uint8_t* p, std::size_t size) {
    std::size_t n = 0;
    while (n < size && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Appends fields to a growing byte vector.
class ByteWriter {
public:
    explicit ByteWriter(Bytes& out) : out_(out) {}
    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v) { PutU16(Grow(2), v); }
    void U32(std::uint32_t v) { PutU32(Grow(4), v); }
    void I16(std::int16_t v) { PutI16(Grow(2), v); }
    void I32(std::int32_t v) { PutI32(Grow(4), v); }
    void F64(double v) { PutF64(Grow(8), v); }
    void Fixed(std::size_t size, std::string_view text) { PutFixedString(Grow(size), size, text); }
    void Raw(std::span<const std::uint8_t> data) { out_.insert(out_.end(), data.begin(), data.end()); }
    void Zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }

private:
    std::uint8_t* Grow(std::size_t n) {
        out_.resize(out_.size() + n);
        return out_.data() + out_.size() - n;
    }
    Bytes& out_;
};

// Reads fields from a byte span.  A read past the end yields zeros and
// sets the failed flag, so a decoder checks once at the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint8_t U8() { const auto* p = Take(1); return p ? p[0] : 0; }
    std::uint16_t U16() { const auto* p = Take(2); return p ? GetU16(p) : 0; }
    std::uint32_t U32() { const auto* p = Take(4); return p ? GetU32(p) : 0; }
    std::int16_t I16() { const auto* p = Take(2); return p ? GetI16(p) : 0; }
    std::int32_t I32() { const auto* p = Take(4); return p ? GetI32(p) : 0; }
    double F64() { const auto* p = Take(8); return p ? GetF64(p) : 0.0; }
    std::string Fixed(std::size_t size) {
        const auto* p = Take(size);
        return p ? GetFixedString(p, size) : std::string();
    }
    std::span<const std::uint8_t> Raw(std::size_t n) {
        const auto* p = Take(n);
        return p ? std::span<const std::uint8_t>(p, n) : std::span<const std::uint8_t>();
    }
    void Skip(std::size_t n) { Take(n); }
    std::size_t Pos() const { return pos_; }
    bool Failed() const { return failed_; }

private:
    const std::uint8_t* Take(std::size_t n) {
        if (failed_ || n > data_.size() - pos_) {
            failed_ = true;
            return nullptr;
        }
        const std::uint8_t* p = data_.data() + pos_;
        pos_ += n;
        return p;
    }
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace hq
