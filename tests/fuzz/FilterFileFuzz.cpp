// The status file's reader over any bytes: no crash, no hang, no sanitizer
// report; at most thirty lines, the filled ones first, none holding a line
// feed (a carriage return before CR LF is part of its line's text).
#include "MemoryFile.h"

#include "app/FilterFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryFile memory(data, size);
    if (!memory.ok()) {
        return 0;
    }
    const app::FilterLines lines = app::readFilterLines(memory.path());
    bool ended = false;
    for (const std::string& line : lines) {
        if (line.empty()) {
            ended = true; // the filled slots come first
            continue;
        }
        if (ended || line.find('\n') != std::string::npos) {
            std::abort();
        }
        const auto [french, english] = app::splitFilterLine(line);
        if (french.size() + english.size() > line.size()) {
            std::abort();
        }
    }
    return 0;
}
