#pragma once

#include <string>
#include <string_view>

// The transfer encodings a vCard value may carry.
namespace exchange {

// "=XX" becomes the byte XX; an "=" not followed by two hex digits stays as
// it is. Soft line breaks are already gone when the reader hands a value over.
std::string decodeQuotedPrintable(std::string_view text);

// Base64; whitespace and characters outside the alphabet are passed over.
std::string decodeBase64(std::string_view text);

} // namespace exchange
