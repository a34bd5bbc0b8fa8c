#pragma once

#include "book/IoError.h"
#include "exchange/InputSource.h"
#include "exchange/TextInput.h"
#include "exchange/VCard.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace exchange {

// Why a card, or text that belongs to no card, was passed over.
enum class SkipReason {
    MissingEnd,      // another BEGIN:VCARD came before this card's END:VCARD
    UnfinishedCard,  // the file ends inside the card
    TextOutsideCard, // lines between cards that belong to none
    NoName,          // a well-formed card that holds nothing to name a contact by
};

// A card that was skipped, by its position in the file.
struct SkippedCard {
    SkipReason reason = SkipReason::MissingEnd;
    std::size_t ordinal = 0;   // the card's number in the file, from 1; 0 for text outside any card
    std::size_t line = 0;      // the line the card (or the stray text) starts on, from 1
    std::size_t faultLine = 0; // the line at fault

    bool operator==(const SkippedCard&) const = default;
};

// Reads the cards of a vCard file (2.1, 3.0 or 4.0) one at a time, holding no
// more of the file than one card and one block of input.
//
// Lines end in CR LF, LF or CR; a UTF-8 byte-order mark at the start of a
// line is dropped (files joined with `cat` carry one per file), and a file in
// UTF-16 is read as such. Folded lines are unfolded (in 2.1 the folding blank
// stays, as that version folds only at a blank), and so are the soft line
// breaks of quoted-printable values. Binary values (PHOTO, LOGO, SOUND, KEY,
// and X- properties in base64) are read past without being kept, including
// the unindented base64 lines of 2.1 that end with a blank line, and counted.
// A card nested in an AGENT property is passed over.
//
// A line that is no property is passed over and counted; a line longer than
// kMaxLineBytes is cut to it. A card holds at most kMaxPropertiesPerName
// properties of one name and kMaxCardBytes in all: the properties beyond are
// counted, not kept, so a card of millions of lines takes no more memory than
// a useful one. Only a card whose BEGIN and END do not pair up is skipped and
// reported by its position; the cards after it are read as usual.
class VCardReader {
public:
    enum class Next {
        Card,    // `card` holds the next card
        Skipped, // a card or stray text was skipped: see skipped()
        End,     // no more cards
        Failed,  // the input could not be read: see error()
    };

    // The longest line held; a longer one is cut to it (a binary value is
    // never held at all).
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
    // More of one property than the mapping can use (four phone fields and
    // a remarks field of 200 bytes).
    static constexpr std::size_t kMaxPropertiesPerName = 100;
    // What the properties of one card may take, a few of the longest lines.
    static constexpr std::size_t kMaxCardBytes = std::size_t{4} << 20;
    // Parameters of one property, and values of one parameter, kept.
    static constexpr std::size_t kMaxParameters = 64;

    // Whether the properties of a name are wanted; the others are passed
    // over, neither kept nor counted.
    using PropertyFilter = bool (*)(std::string_view upperName);

    explicit VCardReader(InputSource& input, PropertyFilter wanted = nullptr);
    VCardReader(const VCardReader&) = delete;
    VCardReader& operator=(const VCardReader&) = delete;

    Next next(VCard& card);

    const SkippedCard& skipped() const { return m_skipped; }
    const book::IoStatus& error() const { return m_error; }
    // Bytes taken from the file so far, for showing progress.
    std::uint64_t bytesRead() const { return m_input.rawBytesRead(); }
    // Cards begun so far, skipped ones included.
    std::size_t cardsSeen() const { return m_cardCount; }
    // The file grew while it was read; what was added was not read.
    bool inputGrew() const { return m_input.grew(); }

private:
    enum class LineKind { End, Blank, Property, NotAProperty };

    // One unfolded content line and its parsed head.
    struct ContentLine {
        std::string text;
        std::size_t number = 0;
        bool binary = false;
        std::string group;
        std::string name;
        std::vector<VCardParameter> parameters;
        std::size_t valueStart = 0;

        std::string_view rawValue() const { return std::string_view(text).substr(valueStart); }
    };

    bool fill();
    int peekByte();
    // The first byte of the next physical line, or -1 at the end.
    int peekLineStart();
    // Reads one physical line without its line end into `line` (or past it
    // when `line` is null); false at the end of the input.
    bool readPhysicalLine(std::string* line);
    void holdPhysicalLine(std::string line, std::size_t number);

    LineKind readContentLine();
    void replayContentLine() { m_replay = true; }
    bool joinSoftLineBreak(bool& tooLong);
    bool parseHead(ContentLine& line) const;

    bool isBegin() const;
    bool isEnd() const;
    bool isBinaryValue(ContentLine& line) const;
    VCardProperty decodedProperty();
    // Whether the card may keep another property named `name`; false
    // once it holds kMaxPropertiesPerName of them.
    bool roomForAnother(const VCard& card, const std::string& name);
    void keep(VCard& card, VCardProperty property);
    Next skip(SkipReason reason, std::size_t ordinal, std::size_t line, std::size_t faultLine);
    void skipNestedCard();

    TextInput m_input;
    PropertyFilter m_wanted;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_inputDone = false;
    book::IoStatus m_error;

    std::size_t m_lineNumber = 0;
    bool m_physicalTooLong = false;
    bool m_holding = false;
    std::string m_heldLine;
    std::size_t m_heldNumber = 0;
    std::string m_continuation;

    ContentLine m_line;
    LineKind m_lastKind = LineKind::End;
    bool m_replay = false;

    std::string m_version;       // of the card being read
    std::size_t m_cardBytes = 0; // kept by the card being read
    // Properties of each name the card holds, counted only once it holds
    // kMaxPropertiesPerName in all.
    std::unordered_map<std::string, std::size_t> m_nameCounts;
    bool m_countingNames = false;
    std::size_t m_cardCount = 0;
    SkippedCard m_skipped;
};

} // namespace exchange
