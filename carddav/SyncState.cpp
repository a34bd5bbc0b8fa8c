/*
 * Writes the sync state as a line-based text file and reads it back with a strict parser that
 * turns any departure from the format into a damaged file. encodeSyncState escapes each text so
 * that a space or line feed never splits a line. Each card is written raw behind its byte count.
 * The file ends with a contact count and a hash of every earlier byte. loadSyncState reads the
 * whole file before parsing and maps a missing file, a read error and a failed parse to separate
 * outcomes. saveSyncState writes through SafeFileWriter, committing only after the whole write
 * succeeded.
 */
#include "carddav/SyncState.h"

#include "exchange/InputSource.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string_view>

namespace carddav {
namespace {

// A first line other than this one makes the file damaged.
constexpr std::string_view kMagic = "ZVM97 SYNC STATE 1";
// A card larger than this is not one the state file ever held.
constexpr std::size_t kMaxCard = std::size_t{64} << 20;

// 64-bit FNV-1a: each byte is xored in, then the hash is multiplied, wrapping modulo 2^64.
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// "-" is itself escaped, to "%2D", so a written "-" can only mean an empty text. For example, "a
// b-" becomes "a%20b%2D".
void appendEscaped(std::string& out, std::string_view text)
{
    if (text.empty()) {
        out += '-';
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '%' || c == '-') {
            // Upper-case hex only, because hexDigit accepts nothing else.
            const char code[] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
            out.append(code, sizeof code);
        } else {
            out += c;
        }
    }
}

// "key text" and a line feed, the text escaped.
void appendValueLine(std::string& out, std::string_view key, std::string_view text)
{
    out += key;
    out += ' ';
    appendEscaped(out, text);
    out += '\n';
}

template <typename Number> void appendNumber(std::string& out, Number value, int base = 10)
{
    // 24 characters hold any 64-bit value in base 10 or base 16.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value, base);
    out.append(text, end.ptr);
}

// A lower-case digit gives -1, so a hand-edited "%2d" makes the file damaged.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> unescaped(std::string_view text)
{
    if (text == "-") {
        return std::string();
    }
    std::size_t at = text.find('%');
    if (at == std::string_view::npos) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    // Copies the text between escapes and decodes each "%XY". For example, "a%2Db" gives "a-b".
    for (std::size_t from = 0;; at = text.find('%', from)) {
        out.append(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) {
            return out;
        }
        // Both digits must lie inside the text: a trailing "%4" gives nullopt.
        const int high = at + 2 < text.size() ? hexDigit(text[at + 1]) : -1;
        const int low = at + 2 < text.size() ? hexDigit(text[at + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        from = at + 3;
    }
}

template <typename Number> std::optional<Number> number(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x", "" and "+5" are all rejected.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Reads the file's lines and blocks in order; any surprise makes it damaged.
class StateParser {
public:
    explicit StateParser(std::string_view bytes) : m_bytes(bytes) {}

    std::optional<SyncState> parse()
    {
        SyncState state;
        if (line() != kMagic) {
            return std::nullopt;
        }
        auto book = value("book");
        auto user = value("user");
        auto token = value("token");
        if (!book || !user || !token) {
            return std::nullopt;
        }
        state.addressBook = std::move(*book);
        state.user = std::move(*user);
        state.syncToken = std::move(*token);
        for (;;) {
            // Where the line starts, so the hash covers exactly the bytes before the end line.
            const std::size_t lineStart = m_at;
            const Words words = split(line());
            if (words.size() == 3 && words[0] == "end") {
                const auto count = number<std::size_t>(words[1]);
                std::uint64_t hash = 0;
                const auto [end, error] =
                    std::from_chars(words[2].data(), words[2].data() + words[2].size(), hash, 16);
                const bool hashRead = error == std::errc() && end == words[2].data() + words[2].size();
                // Damaged when the count or the hash disagrees, when any byte follows the end
                // line, or when a record or href repeats.
                if (!count || *count != state.contacts.size() || !hashRead ||
                    hash != fnv1a(m_bytes.substr(0, lineStart)) || m_at != m_bytes.size() ||
                    !eachOnce(state.contacts)) {
                    return std::nullopt;
                }
                return state;
            }
            if (words.size() != 4 || words[0] != "contact") {
                return std::nullopt;
            }
            SyncedContact contact;
            const auto recNo = number<std::int32_t>(words[1]);
            auto href = unescaped(words[2]);
            auto etag = unescaped(words[3]);
            // The record number must be at least 1 and the href non-empty, but the ETag may be
            // empty.
            if (!recNo || *recNo < 1 || !href || href->empty() || !etag) {
                return std::nullopt;
            }
            contact.recNo = *recNo;
            contact.href = std::move(*href);
            contact.etag = std::move(*etag);
            if (!contactFields(contact.contact) || !card(contact.card)) {
                return std::nullopt;
            }
            state.contacts.push_back(std::move(contact));
        }
    }

private:
    std::string_view line()
    {
        // A last line without its line feed comes back empty and consumes the rest. This is why an
        // end line missing its line feed fails as an unknown line.
        const std::size_t end = m_at < m_bytes.size() ? m_bytes.find('\n', m_at) : std::string_view::npos;
        if (end == std::string_view::npos) {
            m_at = m_bytes.size();
            return {};
        }
        const std::string_view text = m_bytes.substr(m_at, end - m_at);
        m_at = end + 1;
        return text;
    }

    // The words of a line, split at each space; a line of more words than
    // any line of the file has counts one word more than those.
    struct Words {
        static constexpr std::size_t kMost = 4;
        std::array<std::string_view, kMost> words;
        std::size_t count = 0;

        std::size_t size() const { return count; }
        std::string_view operator[](std::size_t i) const { return words[i]; }
    };

    static Words split(std::string_view text)
    {
        Words words;
        for (std::size_t at = 0;;) {
            // Once a fifth word would start, the count becomes 5, so every check of 2, 3 or 4
            // words fails.
            if (words.count == Words::kMost) {
                ++words.count;
                return words;
            }
            const std::size_t end = text.find(' ', at);
            words.words[words.count++] =
                text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
            if (end == std::string_view::npos) {
                return words;
            }
            at = end + 1;
        }
    }

    // No two contacts in one record or on one card.
    static bool eachOnce(const std::vector<SyncedContact>& contacts)
    {
        std::vector<std::int32_t> records;
        std::vector<std::string_view> hrefs;
        records.reserve(contacts.size());
        hrefs.reserve(contacts.size());
        for (const SyncedContact& contact : contacts) {
            records.push_back(contact.recNo);
            hrefs.push_back(contact.href);
        }
        std::sort(records.begin(), records.end());
        std::sort(hrefs.begin(), hrefs.end());
        return std::adjacent_find(records.begin(), records.end()) == records.end() &&
               std::adjacent_find(hrefs.begin(), hrefs.end()) == hrefs.end();
    }

    std::optional<std::string> value(std::string_view key)
    {
        const Words words = split(line());
        if (words.size() != 2 || words[0] != key) {
            return std::nullopt;
        }
        return unescaped(words[1]);
    }

    // Reads field lines until a card line, then rewinds so card() reads that line. No field lines
    // at all is allowed. A repeated field number keeps the later text, and a text longer than its
    // field's capacity is damage.
    bool contactFields(book::ContactRecord& contact)
    {
        for (;;) {
            const std::size_t start = m_at;
            const Words words = split(line());
            if (words.size() == 2 && words[0] == "card") {
                m_at = start;
                return true;
            }
            if (words.size() != 3 || words[0] != "field") {
                return false;
            }
            const auto field = number<int>(words[1]);
            auto text = unescaped(words[2]);
            if (!field || *field < 0 || *field >= book::kContactFieldCount || !text ||
                text->size() > static_cast<std::size_t>(book::capacityOf(static_cast<book::Field>(*field)))) {
                return false;
            }
            contact.fields[static_cast<std::size_t>(*field)] = std::move(*text);
        }
    }

    bool card(std::string& card)
    {
        const Words words = split(line());
        const auto length = words.size() == 2 ? number<std::size_t>(words[1]) : std::nullopt;
        // The card's bytes must be followed by a line feed at exactly length bytes on. m_at never
        // passes the end, so the subtraction cannot wrap.
        if (!length || *length > kMaxCard || m_bytes.size() - m_at < *length + 1 ||
            m_bytes[m_at + *length] != '\n') {
            return false;
        }
        // Card bytes are taken raw and may hold line feeds and spaces.
        card.assign(m_bytes.substr(m_at, *length));
        m_at += *length + 1;
        return true;
    }

    std::string_view m_bytes;
    std::size_t m_at = 0;
};

} // namespace

std::string stateFileFor(const std::string& bookPath)
{
    // For example, "/home/a/ZVM97.NAM" gives "/home/a/ZVM97.SYN". A path without '/' gives a bare
    // "ZVM97.SYN".
    const std::size_t slash = bookPath.rfind('/');
    return (slash == std::string::npos ? std::string() : bookPath.substr(0, slash + 1)) + "ZVM97.SYN";
}

std::string encodeSyncState(const SyncState& state)
{
    // A size estimate only, to avoid regrowing the string.
    std::size_t size = 256;
    for (const SyncedContact& contact : state.contacts) {
        size += contact.card.size() + 256;
    }
    std::string out;
    out.reserve(size);
    out += kMagic;
    out += '\n';
    appendValueLine(out, "book", state.addressBook);
    appendValueLine(out, "user", state.user);
    appendValueLine(out, "token", state.syncToken);
    for (const SyncedContact& contact : state.contacts) {
        out += "contact ";
        appendNumber(out, contact.recNo);
        out += ' ';
        appendEscaped(out, contact.href);
        out += ' ';
        appendEscaped(out, contact.etag);
        out += '\n';
        for (int i = 0; i < book::kContactFieldCount; ++i) {
            const std::string& text = contact.contact.fields[static_cast<std::size_t>(i)];
            // Empty fields are not written; a contact with none goes straight to its card line.
            if (!text.empty()) {
                out += "field ";
                appendNumber(out, i);
                out += ' ';
                appendEscaped(out, text);
                out += '\n';
            }
        }
        out += "card ";
        appendNumber(out, contact.card.size());
        out += '\n';
        // Written unescaped: its byte count lets the parser skip it.
        out += contact.card;
        out += '\n';
    }
    // Hashes every byte written so far, the same span the parser hashes before the end line.
    const std::uint64_t hash = fnv1a(out);
    out += "end ";
    appendNumber(out, state.contacts.size());
    out += ' ';
    // to_chars writes lower-case hex, which the parser's base-16 from_chars reads back.
    appendNumber(out, hash, 16);
    out += '\n';
    return out;
}

LoadedState loadSyncState(const std::string& path, book::FileSystem& fs)
{
    LoadedState loaded;
    exchange::FileInput input(fs);
    if (book::IoStatus error = input.open(path)) {
        // Only a file that does not exist is Missing; any other open error is Failed and carries
        // that error.
        if (error->code == ENOENT) {
            loaded.outcome = LoadedState::Outcome::Missing;
        } else {
            loaded.outcome = LoadedState::Outcome::Failed;
            loaded.error = std::move(error);
        }
        return loaded;
    }
    std::string bytes;
    // A negative size is clamped to zero before reserving.
    bytes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(input.size(), 0)));
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        if (book::IoStatus error = input.read(buffer, sizeof buffer, got)) {
            loaded.outcome = LoadedState::Outcome::Failed;
            loaded.error = std::move(error);
            return loaded;
        }
        // A read of zero bytes marks the end of the file.
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    std::optional<SyncState> state = StateParser(bytes).parse();
    if (!state) {
        // Damaged carries no error; the state stays empty.
        loaded.outcome = LoadedState::Outcome::Damaged;
        return loaded;
    }
    loaded.outcome = LoadedState::Outcome::Loaded;
    loaded.state = std::move(*state);
    return loaded;
}

book::SaveResult saveSyncState(const std::string& path, const SyncState& state, book::FileSystem& fs)
{
    book::SafeFileWriter file(fs);
    book::SaveResult opened = file.open(path, book::ExistingFile::Replace);
    if (!opened.done()) {
        return opened;
    }
    if (book::IoStatus error = file.write(encodeSyncState(state))) {
        // On a failed write the old file is kept and the new one abandoned.
        file.abandon();
        return {book::SaveOutcome::Failed, error};
    }
    return file.commit();
}

} // namespace carddav
