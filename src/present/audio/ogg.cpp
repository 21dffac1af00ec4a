#include "present/audio/ogg.hpp"

#include <array>
#include <numeric>
#include <optional>

namespace {

// A page is a header, a table with the size of each segment, and the segments.
constexpr std::size_t page_header_size = 27;
constexpr std::size_t flags_offset = 5;
constexpr std::size_t checksum_offset = 22;
constexpr std::uint8_t last_page_flag = 0x04;
constexpr std::uint32_t checksum_polynomial = 0x04C11DB7;

// The comments follow the identification header, and their own packet type and "vorbis".
constexpr std::size_t comments_offset = 30 + 7;

std::uint32_t checksum_extend(std::uint32_t checksum, ByteView bytes) {
    for (const std::uint32_t byte : bytes) {
        checksum ^= byte << 24;
        for (int bit = 0; bit < 8; ++bit) {
            checksum = checksum << 1 ^ (checksum >> 31) * checksum_polynomial;
        }
    }
    return checksum;
}

/// The checksum is made with zeroes in its own place.
bool checksum_matches(ByteView page) {
    ByteReader reader(page);
    std::uint32_t checksum = checksum_extend(0, reader.read_bytes(checksum_offset));
    std::uint32_t stored = 0;
    reader.read(stored);
    checksum = checksum_extend(checksum, bytes_of(std::uint32_t{0}));
    return checksum_extend(checksum, reader.read_rest()) == stored;
}

/// The segments of all pages, joined.
std::optional<Bytes> pages_join(ByteView file) {
    ByteWriter joined;
    ByteReader reader(file);
    std::array<std::uint8_t, page_header_size> header{};
    do {
        const ByteView rest = file.last(reader.remaining());
        reader.read(header);
        const ByteView sizes = reader.read_bytes(header.back());
        joined.write_bytes(
            reader.read_bytes(std::accumulate(sizes.begin(), sizes.end(), std::size_t{0})));
        const ByteView page = rest.first(rest.size() - reader.remaining());
        if (!reader.ok() || !checksum_matches(page)) return std::nullopt;
    } while ((header[flags_offset] & last_page_flag) == 0);
    return joined.take();
}

void text_skip(ByteReader& reader) {
    std::uint32_t length = 0;
    reader.read(length);
    reader.read_bytes(length);
}

bool comments_fit(ByteView packets) {
    ByteReader reader(packets);
    reader.read_bytes(comments_offset);
    text_skip(reader);  // the encoder's name
    std::uint32_t count = 0;
    reader.read(count);
    for (; count > 0 && reader.ok(); --count) text_skip(reader);
    return reader.ok();
}

}  // namespace

bool ogg_intact(ByteView file) {
    const std::optional<Bytes> packets = pages_join(file);
    return packets && comments_fit(*packets);
}
