/*
 * Reads the resident and peak memory from /proc/self/status, lowers the peak through
 * /proc/self/clear_refs, and asks glibc's allocator for its counts; every call reads afresh.
 */
#include "bench/ProcessMemory.h"

#include <malloc.h>

#include <fstream>
#include <string>
#include <string_view>

namespace bench {

namespace {

long statusKilobytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon must follow the name at once, so a longer name with the same prefix is passed
        // over; "VmRSS:   5120 kB" gives 5120.
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

} // namespace

long residentKilobytes()
{
    return statusKilobytes("VmRSS");
}

long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM");
}

bool resetPeakResident()
{
    // "5" resets the peak to the resident set (Linux 4.0 on).
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    // The stream's state after the flush tells whether the system took the write.
    return static_cast<bool>(clearRefs);
}

std::size_t heapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void trimHeap()
{
    malloc_trim(0);
}

} // namespace bench
