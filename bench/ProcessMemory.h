#pragma once

#include <cstddef>

// This process's memory, from /proc/self/status, in kilobytes; -1 when the
// figure cannot be read.
namespace bench {

// The memory resident now (VmRSS).
long residentKilobytes();
// The peak resident memory of this process image (VmHWM): unlike the rusage
// figure it does not carry over the parent's peak across exec.
long peakResidentKilobytes();
// Lowers the peak resident memory to what is resident now, so that
// peakResidentKilobytes() then gives the peak of what follows; false when
// the system does not allow it.
bool resetPeakResident();

// The bytes the allocator has handed out and not had back: the main arena's
// blocks in use and every block mapped on its own. Unlike the resident
// memory it does not count what was freed but kept for later.
std::size_t heapInUseBytes();
// Gives the pages the allocator holds free back to the system, so that the
// resident memory counts only what is in use before a measure begins.
void trimHeap();

} // namespace bench
