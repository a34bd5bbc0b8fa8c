#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The settings store's file in the Windows registry export format REGEDIT4:
// a "REGEDIT4" first line, one "[HKEY_...\path]" section per key, and under
// it one line per value: "Name"="text", "Name"=dword:0000002a or
// "Name"=hex(N):..,.. (continued on the next line after a trailing "\").
// Everything here is Windows-1252 bytes, as regedit writes such a file.
namespace settings::regedit4 {

// The registry's value types, as the hex(N) form numbers them.
enum ValueType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

struct Value {
    std::string name; // empty for the key's default value, written @
    std::uint32_t type = REG_NONE;
    // The data as the registry hands it out: a REG_SZ ends with its zero byte.
    std::string data;
    // The value as it stands in the file, line ends removed; a value read
    // from the file is written back exactly so.
    std::vector<std::string> lines;
};

struct Comment {
    std::string line;
};

using Item = std::variant<Value, Comment>;

struct Section {
    std::string path; // as written between the brackets, root included
    std::vector<Item> items;
};

struct Document {
    std::vector<std::string> preamble; // comments before the first key
    std::vector<Section> sections;
};

// Why a file is not a settings file: the line (1-based) and what is wrong.
struct ParseError {
    int line;
    std::string reason;
};

struct ParseResult {
    Document document;
    std::optional<ParseError> error;
};

// Reads a file's bytes; an empty file is an empty store. Lines may end in
// CR LF or LF.
ParseResult parse(std::string_view bytes);

// The file's bytes, CR LF line ends, sections separated by a blank line as
// regedit writes them.
std::string serialise(const Document& document);

// The value lines for a 32-bit integer and for a text. A text holding a line
// break cannot stand between quotes and is written as hex(1) bytes instead.
Value dwordValue(std::string name, std::uint32_t number);
Value stringValue(std::string name, std::string_view text);

// Key paths are compared without regard to case, as the registry does;
// `path` is the full path with its root, segments separated by "\".
bool samePath(std::string_view a, std::string_view b);
bool sameName(std::string_view a, std::string_view b);

// True when the key exists: it has a section, or a key below it has one.
bool keyExists(const Document& document, std::string_view path);

// Adds a section for every level of `path` below its root that does not
// exist yet; true when something was added.
bool ensureKey(Document& document, std::string_view path);

// The value in force for the key (the last one of that name), or null.
const Value* findValue(const Document& document, std::string_view path, std::string_view name);

// Replaces the value of that name in place, or adds it at the end of the
// key's section (which is made when the key has none).
void setValue(Document& document, std::string_view path, Value value);

} // namespace settings::regedit4
