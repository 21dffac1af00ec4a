// A check of an Ogg Vorbis file before it is decoded. The decoder verifies no checksums and
// believes the lengths in the comment header, so a damaged file could crash it.
#pragma once

#include "base/bytes.hpp"

/// Whether every page up to the end of the stream is there and undamaged, and the comments lie
/// inside the file.
bool ogg_intact(ByteView file);
