/*
 * Creates a private directory under the system temporary path, can make it the working directory,
 * and on destruction restores the previous one and deletes the whole tree; free functions read,
 * write and test for whole files.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zvm-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created path.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    if (!m_previous.empty()) {
        // Leaves the directory before deleting it, so the process is not left in a removed
        // directory.
        std::filesystem::current_path(m_previous);
    }
    // The error_code overloads keep the destructor from throwing.
    std::error_code ignored;
    // Make read-only leftovers removable again.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

void TempDir::enter()
{
    // A second enter keeps the first saved directory, which is the one restored.
    if (m_previous.empty()) {
        m_previous = std::filesystem::current_path().string();
    }
    std::filesystem::current_path(m_path);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}
