/*
 * Converts a vCard value's bytes to UTF-8 according to its CHARSET parameter. decodeCharset()
 * handles UTF-8, ASCII and the Latin-1 family itself and hands other charsets to iconv, falling
 * back to reading the bytes as UTF-8, else Windows-1252, when iconv cannot open that conversion.
 */
#include "exchange/Charset.h"

#include "exchange/Ascii.h"
#include "exchange/Utf8.h"

#include <cerrno>
#include <iconv.h>

namespace exchange {
namespace {

bool named(std::string_view charset, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (ascii::equalsIgnoringCase(charset, name)) {
            return true;
        }
    }
    return false;
}

std::string utf8OrCp1252(std::string_view bytes)
{
    // Valid UTF-8 passes unchanged; anything else is read whole as Windows-1252, not byte by byte.
    if (utf8::isValid(bytes)) {
        return std::string(bytes);
    }
    return utf8::fromCp1252(bytes);
}

// Converts with iconv; false when iconv does not know the charset.
bool convertWithIconv(std::string_view bytes, std::string_view charset, std::string& out)
{
    const std::string from(charset);
    iconv_t cd = ::iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // iconv() takes non-const pointers, so the input is copied.
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        // Output is drained through a 4096-byte buffer; E2BIG only means the buffer filled, so the
        // loop runs again with a fresh one.
        const std::size_t done = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte sequence the charset does not allow: one replacement, then go on.
            utf8::append(out, utf8::kReplacement);
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(cd);
    return true;
}

} // namespace

std::string decodeCharset(std::string_view bytes, std::string_view charset)
{
    if (charset.empty() || named(charset, {"UTF-8", "UTF8"})) {
        return utf8OrCp1252(bytes);
    }
    // ASCII is a subset of UTF-8 and takes the same path, so stray high bytes are read as
    // Windows-1252.
    if (named(charset, {"US-ASCII", "ASCII"})) {
        return utf8OrCp1252(bytes);
    }
    if (named(charset, {"ISO-8859-1", "ISO8859-1", "LATIN1", "WINDOWS-1252", "CP1252"})) {
        return utf8::fromCp1252(bytes);
    }
    std::string out;
    if (convertWithIconv(bytes, charset, out)) {
        return out;
    }
    return utf8OrCp1252(bytes);
}

} // namespace exchange
