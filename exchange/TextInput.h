#pragma once

#include "exchange/InputSource.h"

#include <cstdint>
#include <string>

namespace exchange {

// The bytes of a text file with UTF-16 turned into UTF-8. A file is UTF-16
// when it starts with a UTF-16 byte-order mark (which is dropped), or when
// one of its first two bytes is zero and the other is not; any other file
// passes through as it is.
class TextInput : public InputSource {
public:
    explicit TextInput(InputSource& raw) : m_raw(raw) {}
    book::IoStatus read(char* buffer, std::size_t capacity, std::size_t& got) override;
    bool grew() const override { return m_raw.grew(); }

    // Bytes taken from the file itself, for showing progress.
    std::uint64_t rawBytesRead() const { return m_rawBytes; }

private:
    enum class Encoding { Unknown, AsIs, Utf16LittleEndian, Utf16BigEndian };

    book::IoStatus readRaw(bool& atEnd);
    void detect();
    // Converts whole characters from the front of m_pending into `buffer`.
    std::size_t convert(char* buffer, std::size_t capacity, bool atEnd);

    InputSource& m_raw;
    Encoding m_encoding = Encoding::Unknown;
    std::string m_pending; // read from the file, not yet handed out
    std::uint64_t m_rawBytes = 0;
    bool m_rawDone = false;
};

} // namespace exchange
