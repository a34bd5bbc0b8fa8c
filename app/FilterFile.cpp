#include "app/FilterFile.h"

#include <fstream>

namespace app {

FilterLines readFilterLines(const std::string& path)
{
    FilterLines lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int slot = 0;
    while (slot < kFilterSlots && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines[slot++] = line;
        }
    }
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
