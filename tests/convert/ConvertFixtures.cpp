/*
 * Counts open descriptors via /proc/self/fd, so tests can check that none leak.
 */
#include "ConvertFixtures.h"

#include <filesystem>

namespace convertfixtures {

int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

} // namespace convertfixtures
