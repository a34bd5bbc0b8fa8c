#pragma once

#include <string>

// A fresh directory that the test works in; removed with everything in it at
// the end. While `enter()` is in effect it is also the current directory.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    // Makes this the current directory until the TempDir goes.
    void enter();

private:
    std::string m_path;
    std::string m_previous;
};

// Whole-file helpers for fixtures.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
