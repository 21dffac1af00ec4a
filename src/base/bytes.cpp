/*
 * Appends bytes to a writer and takes them off a reader, whose first failed read is final.
 */
#include "base/bytes.hpp"

void ByteWriter::write_bytes(ByteView bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

ByteView ByteReader::read_bytes(std::size_t size) {
    ok_ = ok_ && size <= rest_.size();
    if (!ok_) return {};
    const ByteView bytes = rest_.first(size);
    rest_ = rest_.subspan(size);
    return bytes;
}
