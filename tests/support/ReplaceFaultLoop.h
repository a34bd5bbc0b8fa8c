#pragma once

#include "book/FileSystem.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

// The fault loop for everything that replaces a whole file (the exports, the
// settings file): the replacement runs with a failure injected at the 1st,
// 2nd, 3rd ... call, in every shape FaultyFileSystem knows, once and from
// then on, until it gets through untouched. After each run the file holds its
// old contents or the new ones, whole; a failure is reported; only the
// writer's temporary file stays, and only when removing it failed as well.
namespace faultloop {

// What a replacement told its caller.
struct Report {
    bool failed = false;
    // The failure came after the new file took the name: forcing its folder
    // to the disk failed.
    bool inPlace = false;
};

struct Replacement {
    std::string what;
    std::string fileName;
    std::optional<std::string> old; // the file before; none: no file
    // Replaces the file at `path`, every call through `fs`.
    std::function<Report(book::FileSystem& fs, const std::string& path)> run;
    // Files the replacement leaves beside the file by design (a lock file).
    std::set<std::string> alsoThere;
};

// Runs the loop; counts in `seen` how often each outcome came up ("old file
// kept", "in place, folder not on disk", "temporary file left").
void replaceUnderFaults(const Replacement& replacement, std::map<std::string, int>& seen);

} // namespace faultloop
