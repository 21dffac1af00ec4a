/*
 * Writes and reads a text as a u16 byte count and that many bytes; the writer cuts the text to the
 * count it wrote, so the two agree.
 */
#include "protocol/packet.hpp"

#include "base/text.hpp"

void packet_write_text(ByteWriter& writer, std::string_view text) {
    const auto length = static_cast<std::uint16_t>(text.size());
    writer.write(length);
    writer.write_bytes(text_bytes(text.substr(0, length)));
}

std::string packet_read_text(ByteReader& reader, std::size_t limit) {
    const auto length = reader.read<std::uint16_t>();
    return text_sanitize(bytes_text(reader.read_bytes(length)), limit);
}
