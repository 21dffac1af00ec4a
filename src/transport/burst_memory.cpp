/*
 * Remembers the highest count and calls `malloc_trim` once the count has fallen far enough below
 * it.
 */
#include "transport/burst_memory.hpp"

#include <malloc.h>

#include <algorithm>

void BurstMemory::count(std::size_t now) {
    peak_ = std::max(peak_, now);
    // With a least peak of 100 and a fraction of 4, a peak of 200 is trimmed at 50; that becomes
    // the peak, and nothing more happens until it has grown to 100 again.
    if (peak_ < least_peak_ || now > peak_ / fraction_) return;
    malloc_trim(0);
    peak_ = now;
}
