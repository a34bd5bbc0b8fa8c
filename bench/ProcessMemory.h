#pragma once

// This process's memory, from /proc/self/status, in kilobytes; -1 when the
// figure cannot be read.
namespace bench {

// The memory resident now (VmRSS).
long residentKilobytes();
// The peak resident memory of this process image (VmHWM): unlike the rusage
// figure it does not carry over the parent's peak across exec.
long peakResidentKilobytes();

} // namespace bench
