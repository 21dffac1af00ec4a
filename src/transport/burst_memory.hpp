// When to give the memory of a burst back to the system. Freed blocks stay with the process,
// scattered among those in use, until it is told otherwise; a look through the heap costs a few
// milliseconds, so it is made only when a crowd has mostly gone: connections of a burst of
// callers, or the address groups of a flood of wrong answers.
#pragma once

#include <cstddef>

class BurstMemory {
public:
    /// Below `least_peak` things at once their memory is not worth a look. It goes back once
    /// their count has fallen to a `fraction` of its peak.
    BurstMemory(std::size_t least_peak, std::size_t fraction)
        : least_peak_(least_peak), fraction_(fraction) {}

    /// Says how many there are now: after a rise, to keep the peak; after a fall, to give the
    /// memory back if most of the crowd has gone, when the count becomes the new peak.
    void count(std::size_t now);

private:
    std::size_t least_peak_;
    std::size_t fraction_;
    std::size_t peak_ = 0;
};
