// Writing records to a byte string and reading them back, never past its end. Values travel as
// their memory image, so every format built on this is little-endian and packed.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

static_assert(std::endian::native == std::endian::little, "records travel as their memory image");

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

/// A type that may be copied as bytes. A bool may not: use a `Flag`.
template <typename T>
concept PlainData = std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>;

template <PlainData T>
ByteView bytes_of(const T& value) {
    return {reinterpret_cast<const std::uint8_t*>(&value), sizeof(T)};
}

inline ByteView text_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view bytes_text(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class ByteWriter {
public:
    template <PlainData T>
    void write(const T& value) {
        write_bytes(bytes_of(value));
    }

    /// A u32 count, then the records.
    template <PlainData T>
    void write_counted(const std::vector<T>& records) {
        write(static_cast<std::uint32_t>(records.size()));
        write_bytes(
            {reinterpret_cast<const std::uint8_t*>(records.data()), records.size() * sizeof(T)});
    }

    void write_bytes(ByteView bytes);

    /// Hands over what was written.
    Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

/// A read that does not fit fails, changes nothing and makes every later read fail, so a caller
/// may read a whole message and ask `ok` once.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : rest_(bytes) {}

    template <PlainData T>
    bool read(T& value) {
        const ByteView bytes = read_bytes(sizeof(T));
        if (ok_) std::memcpy(&value, bytes.data(), sizeof(T));
        return ok_;
    }

    /// The next value; its default when the read fails.
    template <PlainData T>
    T read() {
        T value{};
        read(value);
        return value;
    }

    /// A u32 count, then the records. Nothing is allocated for a count that the bytes cannot hold.
    template <PlainData T>
    bool read_counted(std::vector<T>& records) {
        std::uint32_t count = 0;
        read(count);
        const ByteView bytes = read_bytes(std::size_t{count} * sizeof(T));
        if (!ok_) return false;
        records.resize(count);
        if (count > 0) std::memcpy(records.data(), bytes.data(), bytes.size());
        return true;
    }

    /// The next `size` bytes; none when the read fails.
    ByteView read_bytes(std::size_t size);

    ByteView read_rest() { return read_bytes(remaining()); }
    std::size_t remaining() const { return rest_.size(); }
    bool ok() const { return ok_; }

private:
    ByteView rest_;
    bool ok_ = true;
};
