/*
 * Wraps another InputSource and hands out its bytes, turning UTF-16 into UTF-8 on the way. The
 * first read pulls raw blocks until two bytes are held, and detect() picks the encoding from them.
 * After that, read() either passes bytes straight through or asks convert() to turn held bytes
 * into whole UTF-8 characters, calling readRaw() for another block when nothing could be converted
 * yet. m_pending carries bytes between calls, such as half of a surrogate pair or an odd last
 * byte, and m_rawDone marks that the source has given its last block.
 */
#include "exchange/TextInput.h"

#include "exchange/Utf8.h"

#include <cstring>

namespace exchange {
namespace {

// The size of each block readRaw asks of the wrapped source; m_pending grows by at most this much
// per call.
constexpr std::size_t kRawBlock = 64 * 1024;

} // namespace

book::IoStatus TextInput::readRaw(bool& atEnd)
{
    // Appends up to one block to m_pending. atEnd reports that the source is done, either from an
    // earlier call or because this read failed or returned nothing; once done, the source is not
    // read again.
    atEnd = m_rawDone;
    if (m_rawDone) {
        return std::nullopt;
    }
    const std::size_t before = m_pending.size();
    // m_pending is grown first so the source writes directly after the held bytes, then it is
    // shrunk back to what actually arrived.
    m_pending.resize(before + kRawBlock);
    std::size_t got = 0;
    auto error = m_raw.read(m_pending.data() + before, kRawBlock, got);
    m_pending.resize(before + got);
    m_rawBytes += got;
    // A zero-byte read is taken as the end of the source, the same as an error.
    if (error || got == 0) {
        m_rawDone = true;
        atEnd = true;
    }
    return error;
}

void TextInput::detect()
{
    const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(m_pending[i]); };
    // Pass-through is assumed until a rule below says otherwise; with fewer than two bytes, as in
    // an empty or one-byte file, nothing more is decided.
    m_encoding = Encoding::AsIs;
    if (m_pending.size() < 2) {
        return;
    }
    if (byte(0) == 0xFF && byte(1) == 0xFE) {
        m_encoding = Encoding::Utf16LittleEndian;
        // The byte-order mark is dropped so it never reaches the output.
        m_pending.erase(0, 2);
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        m_encoding = Encoding::Utf16BigEndian;
        m_pending.erase(0, 2);
    } else if (byte(0) != 0 && byte(1) == 0) {
        m_encoding = Encoding::Utf16LittleEndian;
    } else if (byte(0) == 0 && byte(1) != 0) {
        m_encoding = Encoding::Utf16BigEndian;
    }
}

std::size_t TextInput::convert(char* buffer, std::size_t capacity, bool atEnd)
{
    const bool little = m_encoding == Encoding::Utf16LittleEndian;
    const auto unitAt = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(m_pending[i]);
        const auto b = static_cast<unsigned char>(m_pending[i + 1]);
        return static_cast<char32_t>(little ? (a | (b << 8)) : ((a << 8) | b));
    };
    std::string out;
    std::size_t used = 0;
    // The loop stops while at least 4 bytes of room remain, so any one character still fits in
    // capacity; output is gathered locally and copied at the end.
    while (used + 2 <= m_pending.size() && out.size() + 4 <= capacity) {
        char32_t ch = unitAt(used);
        std::size_t length = 2;
        // A high surrogate needs the next unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        if (ch >= 0xD800 && ch <= 0xDBFF) {
            if (used + 4 > m_pending.size()) {
                if (!atEnd) {
                    break; // its partner is in the next block
                }
                // At the end of input, an unpaired high surrogate becomes U+FFFD and only its own
                // two bytes are consumed.
                ch = utf8::kReplacement;
            } else if (const char32_t low = unitAt(used + 2); low >= 0xDC00 && low <= 0xDFFF) {
                ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
                length = 4;
            } else {
                ch = utf8::kReplacement;
            }
        } else if (ch >= 0xDC00 && ch <= 0xDFFF) {
            // A low surrogate with no high one before it is replaced as well.
            ch = utf8::kReplacement;
        }
        utf8::append(out, ch);
        used += length;
    }
    // An odd byte count leaves one byte that cannot form a unit; at the end it becomes U+FFFD,
    // which needs 3 bytes of room.
    if (atEnd && used + 1 == m_pending.size() && out.size() + 3 <= capacity) {
        utf8::append(out, utf8::kReplacement); // a lone last byte
        ++used;
    }
    // Only converted bytes are removed; anything left waits for the next call.
    m_pending.erase(0, used);
    std::memcpy(buffer, out.data(), out.size());
    return out.size();
}

book::IoStatus TextInput::read(char* buffer, std::size_t capacity, std::size_t& got)
{
    got = 0;
    bool atEnd = false;
    // Detection happens once. A read error before two bytes arrive returns without detecting, so
    // the next call tries again.
    if (m_encoding == Encoding::Unknown) {
        while (m_pending.size() < 2 && !atEnd) {
            if (auto error = readRaw(atEnd)) {
                return error;
            }
        }
        detect();
    }
    if (m_encoding == Encoding::AsIs) {
        // Once the held bytes are used up, pass-through reads go straight into the caller's buffer
        // without passing through m_pending.
        if (m_pending.empty()) {
            std::size_t n = 0;
            auto error = m_raw.read(buffer, capacity, n);
            m_rawBytes += n;
            got = n;
            return error;
        }
        got = std::min(capacity, m_pending.size());
        std::memcpy(buffer, m_pending.data(), got);
        m_pending.erase(0, got);
        return std::nullopt;
    }
    // convert gives nothing when the held bytes are under two or only part of a character. Another
    // raw block is then read and conversion retried, until something comes out or the source is
    // done with nothing held; got 0 then means the end.
    for (;;) {
        got = convert(buffer, capacity, m_rawDone);
        if (got > 0 || (m_rawDone && m_pending.empty())) {
            return std::nullopt;
        }
        if (auto error = readRaw(atEnd)) {
            return error;
        }
    }
}

} // namespace exchange
