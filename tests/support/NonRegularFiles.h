#pragma once

#include <string>
#include <vector>

// Names that are not regular files: what a data file must never be taken for.
namespace nonregular {

enum class Kind {
    Fifo,
    Directory,
    CharacterDevice, // a symbolic link to /dev/null
    ZeroDevice,      // a symbolic link to /dev/zero
    BlockDevice,     // a block device node, where this process may make one
};

struct Case {
    Kind kind;
    const char* name;
};

// Every kind, named for test output.
std::vector<Case> allKinds();

// Makes `path` a thing of `kind`; false when this machine does not let the
// test make one (a block device needs the right to make device nodes).
bool make(Kind kind, const std::string& path);

} // namespace nonregular
