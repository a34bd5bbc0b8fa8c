#include "app/FilterFile.h"

#include "book/PosixFile.h"

#include <fcntl.h>

namespace app {

namespace {
// Far more than a status takes; the rest of a longer line is dropped.
constexpr std::size_t kLongestLine = 1024;
} // namespace

FilterLines readFilterLines(const std::string& path, book::FileSystem& fs)
{
    FilterLines lines;
    // A FIFO or a device of that name is skipped like an unreadable file:
    // opened without waiting, and never read.
    book::IoStatus error;
    int fd = book::posix::openRegularFile(fs, path, O_RDONLY, false, error);
    if (fd < 0) {
        return lines;
    }
    std::string line;
    int slot = 0;
    unsigned char buffer[4096];
    off_t offset = 0;
    while (slot < kFilterSlots) {
        std::size_t got = 0;
        const bool failed =
            book::posix::readFully(fs, fd, path, buffer, sizeof buffer, offset, got).has_value();
        offset += static_cast<off_t>(got);
        const bool atEnd = failed || got < sizeof buffer;
        for (std::size_t i = 0; i < got && slot < kFilterSlots; ++i) {
            if (buffer[i] != '\n') {
                if (line.size() < kLongestLine) {
                    line += static_cast<char>(buffer[i]);
                }
                continue;
            }
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty()) {
                lines[slot++] = std::move(line);
            }
            line.clear();
        }
        if (atEnd) {
            break;
        }
    }
    // The last line needs no line end.
    if (slot < kFilterSlots) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines[slot] = std::move(line);
        }
    }
    book::posix::closeFile(fs, fd, path);
    return lines;
}

std::pair<std::string_view, std::string_view> splitFilterLine(std::string_view line)
{
    const auto comma = line.find(',');
    if (comma == std::string_view::npos) {
        return {std::string_view(), line};
    }
    return {line.substr(0, comma), line.substr(comma + 1)};
}

} // namespace app
