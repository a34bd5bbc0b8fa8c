/*
 * Exercises VCardReader, which pulls cards one at a time from an InputSource through next(). Each
 * call answers Card, a skip described by skipped(), End, or Failed described by error(). readAll
 * drives that loop and records the answers as a string of C and S, so most tests state a whole
 * file's outcome in one comparison. Input comes from memory, from a real file through FileInput,
 * from TricklingInput one byte per read, and from FailingInput, which turns into a read error
 * partway.
 */
#include "ExchangeFixtures.h"
#include "FaultyFileSystem.h"
#include "NonRegularFiles.h"
#include "TempDir.h"

#include "exchange/VCardReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using exchange::MemoryInput;
using exchange::SkippedCard;
using exchange::SkipReason;
using exchange::VCard;
using exchange::VCardProperty;
using exchange::VCardReader;
using fixtures::crlf;

namespace {

// Collects what one pass of readAll produced; failed is set only when next() answered Failed, and
// reading stops there.
struct ReadResult {
    std::vector<VCard> cards;
    std::vector<SkippedCard> skipped;
    std::string order; // "C" per card, "S" per skip, in the order met
    bool failed = false;
};

ReadResult readAll(exchange::InputSource& input)
{
    ReadResult result;
    VCardReader reader(input);
    // One VCard is reused for every call, so each returned card is copied into cards before the
    // next call refills it.
    VCard card;
    for (;;) {
        // Any answer other than End, Failed and Card is taken as a skip and recorded from
        // reader.skipped().
        const auto next = reader.next(card);
        if (next == VCardReader::Next::End) {
            break;
        }
        if (next == VCardReader::Next::Failed) {
            result.failed = true;
            break;
        }
        if (next == VCardReader::Next::Card) {
            result.cards.push_back(card);
            result.order += 'C';
        } else {
            result.skipped.push_back(reader.skipped());
            result.order += 'S';
        }
    }
    return result;
}

ReadResult readAll(std::string_view text)
{
    MemoryInput input(text);
    return readAll(input);
}

// Hands out its bytes one at a time, so that every line end and every
// folding falls on a block boundary somewhere.
class TricklingInput : public exchange::InputSource {
public:
    explicit TricklingInput(std::string_view bytes) : m_bytes(bytes) {}
    book::IoStatus read(char* buffer, std::size_t capacity, std::size_t& got) override
    {
        // No error is ever returned; got drops to 0 once the bytes run out or capacity is 0, which
        // marks the end of input.
        got = (capacity > 0 && m_position < m_bytes.size()) ? 1 : 0;
        if (got) {
            buffer[0] = m_bytes[m_position++];
        }
        return std::nullopt;
    }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// Fails once `failAt` bytes have been handed out.
class FailingInput : public exchange::InputSource {
public:
    FailingInput(std::string_view bytes, std::size_t failAt) : m_bytes(bytes), m_failAt(failAt) {}
    book::IoStatus read(char* buffer, std::size_t capacity, std::size_t& got) override
    {
        // From failAt on, every read fails with EIO on the path cards.vcf, both of which
        // AReadFailureStopsTheReaderWithTheError checks.
        if (m_position >= m_failAt) {
            got = 0;
            return book::IoError{book::IoOperation::Read, "cards.vcf", EIO};
        }
        // A read never runs past failAt nor past the bytes held; if failAt lies beyond them, input
        // just ends without an error.
        got = std::min({capacity, m_failAt - m_position, m_bytes.size() - m_position});
        std::memcpy(buffer, m_bytes.data() + m_position, got);
        m_position += got;
        return std::nullopt;
    }

private:
    std::string_view m_bytes;
    std::size_t m_failAt;
    std::size_t m_position = 0;
};

const VCardProperty& only(const VCard& card, std::string_view name)
{
    const VCardProperty* found = card.first(name);
    EXPECT_NE(found, nullptr) << name;
    // When the property is missing, the failure is recorded and an empty static property is
    // returned, so the test goes on without dereferencing null.
    static const VCardProperty none;
    return found ? *found : none;
}

std::vector<std::string> namesOf(const VCard& card)
{
    std::vector<std::string> names;
    for (const VCardProperty& p : card.properties) {
        names.push_back(p.name);
    }
    return names;
}

} // namespace

TEST(VCardReader, EveryLineEndAndAByteOrderMarkReadAlike)
{
    // Written with LF; the CR, CR LF, byte-order-mark and unterminated copies below derive from
    // it, so all five differ only in line ends and the mark.
    const std::string lf = "BEGIN:VCARD\nVERSION:3.0\nN:Dupont;Anne;;;\nNOTE:one\\ntwo\nEND:VCARD\n";
    std::string cr = lf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    std::string crLf;
    for (char c : lf) {
        crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::string bom = "\xEF\xBB\xBF" + crLf;
    std::string noFinalLineEnd = crLf.substr(0, crLf.size() - 2);
    for (const std::string& text : {lf, cr, crLf, bom, noFinalLineEnd}) {
        const ReadResult result = readAll(text);
        ASSERT_EQ(result.order, "C") << text;
        // BEGIN and END are not listed as properties, while VERSION is, besides filling
        // card.version.
        EXPECT_EQ(namesOf(result.cards[0]), (std::vector<std::string>{"VERSION", "N", "NOTE"}));
        EXPECT_EQ(only(result.cards[0], "NOTE").text(), "one\ntwo");
        EXPECT_EQ(result.cards[0].version, "3.0");
    }
}

TEST(VCardReader, FoldedLinesAreUnfolded)
{
    // In 3.0 a continuation line loses only its first blank or tab: the tab ending "once and"
    // stays, and the tab opening the next line goes. A fold may even split a parameter, as
    // TYPE=home shows.
    const ReadResult result = readAll(crlf({
        "BEGIN:VCARD",
        "VERSION:3.0",
        "NOTE:This note was fol",
        " ded once and\t",
        "\tagain with a tab",
        "ADR;TYPE=ho",
        " me:;;1 Main St;Town;;;", // folded inside the parameters
        "END:VCARD",
        "BEGIN:VCARD",
        "VERSION:2.1",
        "NOTE:Version 2.1 folds",
        " at a blank, which stays",
        "END:VCARD",
    }));
    ASSERT_EQ(result.order, "CC");
    EXPECT_EQ(only(result.cards[0], "NOTE").text(), "This note was folded once and\tagain with a tab");
    EXPECT_TRUE(only(result.cards[0], "ADR").hasType("home"));
    EXPECT_EQ(only(result.cards[0], "ADR").components()[2], "1 Main St");
    // In 2.1 the blank that opens a continuation line is kept, so "folds" and " at" join with one
    // space.
    EXPECT_EQ(only(result.cards[1], "NOTE").text(), "Version 2.1 folds at a blank, which stays");
}

TEST(VCardReader, EscapesAreUndoneByWhatTheyProtect)
{
    const ReadResult result = readAll(crlf({
        "BEGIN:VCARD",
        "VERSION:3.0",
        R"(N:O\;Brien;Jean\, Jr.;;;)",
        R"(NOTE:Line one\nLine two\NLine three\, with \\ and \; and \"quotes\" \: C:\Temp)",
        R"(CATEGORIES:Friends\, old,Work)",
        "END:VCARD",
    }));
    ASSERT_EQ(result.order, "C");
    const VCard& card = result.cards[0];
    // N splits only at unescaped semicolons, so escaped ones stay inside a component: five
    // components, the last three empty. \N is undone like \n.
    EXPECT_EQ(only(card, "N").components(), (std::vector<std::string>{"O;Brien", "Jean, Jr.", "", "", ""}));
    // A backslash before any other character goes, as liberal readers have it.
    EXPECT_EQ(only(card, "NOTE").text(),
              "Line one\nLine two\nLine three, with \\ and ; and \"quotes\" : C:Temp");
    // CATEGORIES likewise splits only at unescaped commas.
    EXPECT_EQ(only(card, "CATEGORIES").listValues(), (std::vector<std::string>{"Friends, old", "Work"}));
}

TEST(VCardReader, ParametersInEveryShape)
{
    // Each TEL gives types a different way: a comma list, a quoted comma list, repeated lower-case
    // parameters, and bare 2.1 words.
    const ReadResult result = readAll(crlf({
        "BEGIN:VCARD",
        "VERSION:3.0",
        "TEL;TYPE=work,voice:1",
        "TEL;TYPE=\"home,fax\":2",
        "tel;type=CELL;type=pref:3",
        "TEL;WORK;VOICE:4",
        "item1.EMAIL;type=INTERNET:a@example.org",
        "EMAIL;PREF=2:b@example.org",
        "ADR;LABEL=\"1 Main St; Town: Here, there\";TYPE=home:;;1 Main St;Town;;;",
        "END:VCARD",
    }));
    ASSERT_EQ(result.order, "C");
    const auto& p = result.cards[0].properties;
    // VERSION is p[0], so the seven lines after it are p[1] to p[7].
    ASSERT_EQ(p.size(), 8u);
    EXPECT_TRUE(p[1].hasType("work") && p[1].hasType("VOICE"));
    EXPECT_TRUE(p[2].hasType("home") && p[2].hasType("fax"));
    EXPECT_EQ(p[3].name, "TEL") << "names are upper-cased";
    EXPECT_TRUE(p[3].hasType("cell"));
    // type=pref counts as preference 1.
    EXPECT_EQ(p[3].preference(), 1);
    EXPECT_TRUE(p[4].hasType("work") && p[4].hasType("voice"));
    // A property with no preference reports 101, above the 1 and 2 given explicitly.
    EXPECT_EQ(p[4].preference(), 101);
    EXPECT_EQ(p[5].group, "item1");
    EXPECT_EQ(p[5].name, "EMAIL");
    EXPECT_EQ(p[5].value, "a@example.org");
    EXPECT_EQ(p[6].preference(), 2);
    ASSERT_NE(p[7].parameter("LABEL"), nullptr);
    // Inside quotes, semicolon, colon and comma are kept, so LABEL has one value and the property
    // value starts only after the closing quote.
    EXPECT_EQ(p[7].parameter("LABEL")->values, (std::vector<std::string>{"1 Main St; Town: Here, there"}));
    EXPECT_TRUE(p[7].hasType("home"));
    EXPECT_EQ(p[7].value, ";;1 Main St;Town;;;");
}

TEST(VCardReader, QuotedPrintableWithSoftLineBreaksAndCharsets)
{
    // The NOTE line ends in a soft break, so the next physical line joins it with no line end
    // between. The line after that starts with a blank, is also joined and keeps the blank, hence
    // two spaces after "mot".
    const ReadResult result = readAll(crlf({
        "BEGIN:VCARD",
        "VERSION:2.1",
        "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Lef=C3=A8vre;=C3=89lodie;;;",
        "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Premi=C3=A8re ligne=0D=0ADeuxi=",
        "=C3=A8me ligne, longue, coup=C3=A9e au milieu d'un mot =",
        " et suivie d'un blanc",
        "FN;CHARSET=Windows-1252;QUOTED-PRINTABLE:J=FCrgen M=FCller",
        "ORG;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Caf=E9 =3D Bar",
        "TITLE;ENCODING=QUOTED-PRINTABLE:Broken =ZZ stays",
        "END:VCARD",
    }));
    ASSERT_EQ(result.order, "C");
    const VCard& card = result.cards[0];
    EXPECT_EQ(only(card, "N").components()[0], "Lef\u00E8vre");
    EXPECT_EQ(only(card, "N").components()[1], "\u00C9lodie");
    // Encoded CR LF pairs come out as real line ends in the text.
    EXPECT_EQ(only(card, "NOTE").text(),
              "Premi\u00E8re ligne\r\nDeuxi\u00E8me ligne, longue, coup\u00E9e au milieu d'un mot  et suivie "
              "d'un blanc");
    // A bare QUOTED-PRINTABLE parameter works as the encoding, and the Windows-1252 charset turns
    // byte FC into ü.
    EXPECT_EQ(only(card, "FN").text(), "J\u00FCrgen M\u00FCller");
    // =3D decodes to a plain equals sign.
    EXPECT_EQ(only(card, "ORG").text(), "Caf\u00E9 = Bar");
    // An equals sign not followed by two hex digits is kept as written.
    EXPECT_EQ(only(card, "TITLE").text(), "Broken =ZZ stays");
}

TEST(VCardReader, AStrayEqualsSignDoesNotSwallowTheEndOfTheCard)
{
    // Read as quoted-printable, the trailing = would be a soft break pulling END:VCARD into the
    // note; the reader still ends the card there and reads the next one.
    const ReadResult result = readAll(crlf({
        "BEGIN:VCARD",
        "VERSION:2.1",
        "NOTE;ENCODING=QUOTED-PRINTABLE:ends with =",
        "END:VCARD",
        "BEGIN:VCARD",
        "VERSION:2.1",
        "N:Next;;;;",
        "END:VCARD",
    }));
    ASSERT_EQ(result.order, "CC");
    EXPECT_EQ(only(result.cards[1], "N").components()[0], "Next");
}

TEST(VCardReader, TextWithoutACharsetIsUtf8UnlessItCannotBe)
{
    // N is valid UTF-8 and kept as is. The NOTE bytes E9 and 80 are not, so that value is read as
    // single bytes, in which 80 is the euro sign. The literal is split after \x80 because a hex
    // escape would otherwise take in the 5.
    const ReadResult result = readAll(crlf({
        "BEGIN:VCARD",
        "VERSION:3.0",
        "N:Gro\xC3\x9F;Zo\xC3\xAB;;;",
        "NOTE:Old exporter: caf\xE9 \x80"
        "5",
        "END:VCARD",
    }));
    ASSERT_EQ(result.order, "C");
    EXPECT_EQ(only(result.cards[0], "N").components()[0], "Gro\u00DF");
    EXPECT_EQ(only(result.cards[0], "NOTE").text(), "Old exporter: caf\u00E9 \u20AC5");
}

TEST(VCardReader, BinaryValuesAreReadPastAndNotKept)
{
    std::string base64;
    for (int i = 0; base64.size() < 100 * 1024; ++i) {
        base64 += "/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDA";
    }
    std::vector<std::string> folded = {"BEGIN:VCARD", "VERSION:3.0", "N:Folded;;;;"};
    folded.push_back("PHOTO;ENCODING=b;TYPE=JPEG:" + base64.substr(0, 50));
    // The first fifty characters go on the PHOTO line, then 74 per continuation line, so each
    // folded line is 75 bytes with its blank.
    for (std::size_t i = 50; i < base64.size(); i += 74) {
        folded.push_back(" " + base64.substr(i, 74));
    }
    folded.insert(folded.end(), {"TEL:1", "END:VCARD"});
    std::string text;
    for (const std::string& line : folded) {
        text += line + "\r\n";
    }
    // vCard 2.1 as some phones write it: base64 lines unindented, then a blank line.
    text +=
        crlf({"BEGIN:VCARD", "VERSION:2.1", "N:Unindented;;;;", "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ",
              "SkZJRgABAQEASABIAAD", "2wBDAAMCAgMCAgMDAwMEAwME", "", "TEL:2", "END:VCARD"});
    // One line, longer than any line the reader holds.
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:OneLine;;;;\r\nLOGO;ENCODING=b:" +
            std::string(VCardReader::kMaxLineBytes + 10, 'A') + "\r\nTEL:3\r\nEND:VCARD\r\n";
    // All three pictures are dropped whatever their layout, and the TEL after each is still read,
    // so the reader found where each binary value ended.
    const ReadResult result = readAll(text);
    ASSERT_EQ(result.order, "CCC");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(namesOf(result.cards[i]), (std::vector<std::string>{"VERSION", "N", "TEL"})) << i;
        EXPECT_EQ(only(result.cards[i], "TEL").value, std::to_string(i + 1));
    }
}

TEST(VCardReader, ReadingInTinyBlocksGivesTheSameCards)
{
    // The text mixes a byte-order mark, a 2.1 soft break, a fold and, in the second card, bare CR
    // line ends, so one-byte reads split each of them.
    const std::string text = crlf({
                                 "\xEF\xBB\xBF"
                                 "BEGIN:VCARD",
                                 "VERSION:2.1",
                                 "NOTE;ENCODING=QUOTED-PRINTABLE:soft=",
                                 "break",
                                 "FN:fol",
                                 " ded",
                                 "END:VCARD",
                             }) +
                             "BEGIN:VCARD\rVERSION:3.0\rN:Cr;;;;\rEND:VCARD\r";
    TricklingInput trickle(text);
    const ReadResult slow = readAll(trickle);
    const ReadResult fast = readAll(text);
    ASSERT_EQ(slow.order, "CC");
    ASSERT_EQ(fast.order, "CC");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(slow.cards[i].properties.size(), fast.cards[i].properties.size());
        for (std::size_t k = 0; k < slow.cards[i].properties.size(); ++k) {
            // Both ways of reading must give the same property values in the same order.
            EXPECT_EQ(slow.cards[i].properties[k].value, fast.cards[i].properties[k].value);
        }
    }
    EXPECT_EQ(only(slow.cards[0], "NOTE").text(), "softbreak");
    EXPECT_EQ(only(slow.cards[0], "FN").text(), "fol ded") << "2.1 keeps the folding blank";
}

TEST(VCardReader, BrokenCardsAreReportedByPositionAndTheRestRead)
{
    struct Case {
        const char* name;
        std::string text;
        std::string order;
        SkippedCard skipped;  // of the first skip
        const char* lastName; // of the last card read
    } cases[] = {
        {"no END before the next BEGIN",
         crlf({"BEGIN:VCARD", "N:One;;;;", "END:VCARD", "BEGIN:VCARD", "N:Two;;;;", "BEGIN:VCARD",
               "N:Three;;;;", "END:VCARD"}),
         "CSC",
         {SkipReason::MissingEnd, 2, 4, 6},
         "Three"},
        {"the file ends inside a card",
         crlf({"BEGIN:VCARD", "N:One;;;;", "END:VCARD", "", "BEGIN:VCARD", "N:Two;;;;"}),
         "CS",
         {SkipReason::UnfinishedCard, 2, 5, 6},
         "One"},
        {"text between cards",
         crlf({"BEGIN:VCARD", "N:One;;;;", "END:VCARD", "garbage", "N:Lost;;;;", "END:VCARD", "BEGIN:VCARD",
               "N:Two;;;;", "END:VCARD"}),
         "CSC",
         {SkipReason::TextOutsideCard, 0, 4, 4},
         "Two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = readAll(c.text);
        ASSERT_EQ(result.order, c.order);
        EXPECT_EQ(result.skipped[0].reason, c.skipped.reason);
        EXPECT_EQ(result.skipped[0].ordinal, c.skipped.ordinal);
        EXPECT_EQ(result.skipped[0].line, c.skipped.line);
        EXPECT_EQ(result.skipped[0].faultLine, c.skipped.faultLine);
        // Every case starts with a good card named One.
        EXPECT_EQ(only(result.cards.front(), "N").components()[0], "One");
        EXPECT_EQ(only(result.cards.back(), "N").components()[0], c.lastName);
    }
}

TEST(VCardReader, AnAgentsNestedCardIsPassedOver)
{
    const ReadResult result = readAll(crlf({
        "BEGIN:VCARD",
        "VERSION:2.1",
        "N:Boss;;;;",
        "AGENT:",
        "BEGIN:VCARD",
        "VERSION:2.1",
        "N:Assistant;;;;",
        "END:VCARD",
        "TEL:1",
        "END:VCARD",
    }));
    // The nested card's END closes only the nested card, so TEL after it still belongs to the
    // outer card, which is the only one returned.
    ASSERT_EQ(result.order, "C");
    EXPECT_EQ(only(result.cards[0], "N").components()[0], "Boss");
    EXPECT_EQ(only(result.cards[0], "TEL").value, "1");
}

TEST(VCardReader, CaretsInVersion4ParametersAreDecoded)
{
    const ReadResult result = readAll(crlf({
        "BEGIN:VCARD",
        "VERSION:4.0",
        "ADR;LABEL=\"Rue ^'Haute^'^nBruxelles ^^\":;;Rue Haute;Bruxelles;;;",
        "END:VCARD",
    }));
    ASSERT_EQ(result.order, "C");
    // ^' gives a double quote, ^n a line end and ^^ a caret.
    EXPECT_EQ(only(result.cards[0], "ADR").parameter("LABEL")->values[0], "Rue \"Haute\"\nBruxelles ^");
}

TEST(VCardReader, AReadFailureStopsTheReaderWithTheError)
{
    const std::string text =
        crlf({"BEGIN:VCARD", "N:One;;;;", "END:VCARD", "BEGIN:VCARD", "N:Two;;;;", "END:VCARD"});
    // Failing five bytes before the end lands inside the second card's END line, so the first card
    // comes back whole and the second call fails.
    FailingInput input(text, text.size() - 5);
    VCardReader reader(input);
    VCard card;
    EXPECT_EQ(reader.next(card), VCardReader::Next::Card);
    EXPECT_EQ(reader.next(card), VCardReader::Next::Failed);
    ASSERT_TRUE(reader.error().has_value());
    EXPECT_EQ(reader.error()->code, EIO);
    EXPECT_EQ(reader.error()->path, "cards.vcf");
}

namespace {

// Encodes each UTF-16 unit as two bytes in the chosen order, after an optional byte-order mark; a
// surrogate pair passes as its two units.
std::string utf16(std::u16string_view text, bool littleEndian, bool withMark)
{
    std::string bytes;
    if (withMark) {
        bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    }
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

} // namespace

TEST(VCardReader, Utf16FilesAreReadAsText)
{
    // The emoji needs a surrogate pair, so decoding must join two units into one character.
    const std::u16string card = u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\u00FCller;Zo\u00EB;;;\r\n"
                                u"NOTE:\U0001F600 and \u20AC\r\nEND:VCARD\r\n";
    struct Case {
        const char* what;
        bool littleEndian;
        bool withMark;
    } cases[] = {
        {"little-endian with a mark", true, true},
        {"big-endian with a mark", false, true},
        {"little-endian without one", true, false},
        {"big-endian without one", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = utf16(card, c.littleEndian, c.withMark);
        TricklingInput trickle(bytes);
        // Each encoding is read both from memory and one byte at a time, so a unit split across
        // reads must decode alike. Without a mark, the byte order must still be found.
        for (const ReadResult& result : {readAll(bytes), readAll(trickle)}) {
            ASSERT_EQ(result.order, "C");
            EXPECT_EQ(only(result.cards[0], "N").components()[0], "M\u00FCller");
            EXPECT_EQ(only(result.cards[0], "NOTE").text(), "\U0001F600 and \u20AC");
        }
    }
}

TEST(FileInput, OnlyARegularFileIsRead)
{
    TempDir dir;
    for (const nonregular::Case& c : nonregular::allKinds()) {
        const std::string path = dir.file(std::string("cards-") + c.name);
        // A kind this system cannot create is skipped.
        if (!nonregular::make(c.kind, path)) {
            continue;
        }
        exchange::FileInput input;
        // open returns an IoStatus that is empty on success; for anything but a regular file it
        // carries kNotRegularFile.
        const book::IoStatus error = input.open(path);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->code, book::kNotRegularFile) << c.name;
    }
    const std::string missing = dir.file("missing.vcf");
    exchange::FileInput input;
    const book::IoStatus error = input.open(missing);
    ASSERT_TRUE(error.has_value());
    // A missing file reports the system's ENOENT.
    EXPECT_EQ(error->code, ENOENT);
}

TEST(FileInput, AReadErrorPartwayReachesTheReader)
{
    TempDir dir;
    const std::string path = dir.file("cards.vcf");
    std::string text;
    // The checks below require the injected fault to fall partway through these 3000 cards: some
    // are read, then next() answers Failed.
    for (int i = 0; i < 3000; ++i) {
        text += crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Name" + std::to_string(i) + ";;;;", "END:VCARD"});
    }
    writeFile(path, text);
    FaultyFileSystem fs;
    exchange::FileInput input(fs);
    // open succeeds, and size() reports the file's full length before any reading.
    ASSERT_FALSE(input.open(path));
    EXPECT_EQ(input.size(), static_cast<std::int64_t>(text.size()));
    fs.inject({.at = 2, .error = EIO, .calls = {FaultyFileSystem::Call::Read}});
    const ReadResult result = readAll(input);
    EXPECT_TRUE(result.failed);
    EXPECT_GT(result.cards.size(), 0u);
    EXPECT_LT(result.cards.size(), 3000u);
}

TEST(VCardReader, ALineNotUnderstoodIsPassedOverAndCountedAndItsCardKept)
{
    struct Case {
        const char* what;
        const char* line;
    } cases[] = {
        {"a name with a slash, as older KDE exports write", "X-messaging/xmpp-All:one@test.org"},
        {"a bare name without a colon", "FN"},
        {"text without a colon", "this line has no colon"},
        {"an unclosed quote in a parameter", "ADR;LABEL=\"1 Main St:;;1 Main St;;;;"},
        {"a value that should have been folded", "line break here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult result = readAll(crlf({"BEGIN:VCARD", "VERSION:3.0", "N:One;;;;", c.line, "TEL:1",
                                                "END:VCARD", "BEGIN:VCARD", "N:Two;;;;", "END:VCARD"}));
        ASSERT_EQ(result.order, "CC");
        EXPECT_EQ(namesOf(result.cards[0]), (std::vector<std::string>{"VERSION", "N", "TEL"}));
        // The lost line is counted on its own card only; the next card's losses start from zero.
        EXPECT_EQ(result.cards[0].losses, (exchange::ReadLosses{.linesNotUnderstood = 1}));
        EXPECT_EQ(result.cards[1].losses, exchange::ReadLosses{});
    }
}

TEST(VCardReader, ALineTooLongToHoldIsCutAndItsCardKept)
{
    // "NOTE:" and the x's leave room for one byte of the two-byte "é", which
    // goes whole.
    const std::string xs(VCardReader::kMaxLineBytes - 6, 'x');
    const ReadResult result = readAll(crlf({"BEGIN:VCARD", "N:One;;;;"}) + "NOTE:" + xs +
                                      "\xC3\xA9\xC3\xA9\r\n" + crlf({"TEL:1", "END:VCARD"}));
    ASSERT_EQ(result.order, "C");
    EXPECT_EQ(namesOf(result.cards[0]), (std::vector<std::string>{"N", "NOTE", "TEL"}));
    const std::string& kept = only(result.cards[0], "NOTE").value;
    EXPECT_EQ(kept.size(), xs.size());
    EXPECT_TRUE(kept == xs);
}

TEST(VCardReader, AnUnknownBase64ValueIsCountedAsBinaryAndNeverHeld)
{
    // Outlook's vCard 2.1: a 1.2 MB picture under a name of its own, folded,
    // then a blank line; and the same unfolded, on one line.
    std::string base64;
    while (base64.size() < 1200 * 1024) {
        base64 += "/9j/4AAQSkZJRgABAQEAYABgAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0a";
    }
    std::string folded;
    // Each continuation line starts with two blanks and carries 76 base64 characters; the blank
    // line after them ends the value.
    for (std::size_t i = 0; i < base64.size(); i += 76) {
        folded += "  " + base64.substr(i, 76) + "\r\n";
    }
    const std::string text =
        crlf({"BEGIN:VCARD", "VERSION:2.1", "N:Folded;;;;", "X-MS-CARDPICTURE;TYPE=JPEG;ENCODING=BASE64:"}) +
        folded + crlf({"", "TEL;WORK;VOICE:1", "END:VCARD"}) +
        crlf({"BEGIN:VCARD", "VERSION:3.0", "N:OneLine;;;;"}) +
        "X-MS-CARDPICTURE;ENCODING=b;TYPE=JPEG:" + base64 + "\r\n" +
        crlf({"TEL:2", "X-CUSTOM;VALUE=binary:AAAA", "END:VCARD"});
    const ReadResult result = readAll(text);
    ASSERT_EQ(result.order, "CC");
    EXPECT_EQ(namesOf(result.cards[0]), (std::vector<std::string>{"VERSION", "N", "TEL"}));
    EXPECT_EQ(namesOf(result.cards[1]), (std::vector<std::string>{"VERSION", "N", "TEL"}));
    // An unknown base64 value is counted once, however many lines it spans.
    EXPECT_EQ(result.cards[0].losses, (exchange::ReadLosses{.binaryValues = 1}));
    // The second card counts two: the one-line picture and X-CUSTOM, which VALUE=binary marks as
    // binary without an ENCODING parameter.
    EXPECT_EQ(result.cards[1].losses, (exchange::ReadLosses{.binaryValues = 2}));
}

TEST(VCardReader, AByteOrderMarkAtTheStartOfAnyLineIsDropped)
{
    // Three files joined with cat, each with its own mark.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string text = bom + crlf({"BEGIN:VCARD", "VERSION:3.0", "N:One;;;;", "END:VCARD"}) + bom +
                             crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Two;;;;", "END:VCARD"}) + bom +
                             crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Three;;;;", "END:VCARD"});
    const ReadResult result = readAll(text);
    ASSERT_EQ(result.order, "CCC");
    EXPECT_EQ(only(result.cards[1], "N").components()[0], "Two");
    EXPECT_EQ(result.cards[1].line, 5u);
}

namespace {

// One card of 300,000 properties, numbers and names of their own by turns,
// an e-mail address after them; then a small card.
constexpr std::size_t kHugeCardLines = 300000;

std::string hugeCard()
{
    std::string text = crlf({"BEGIN:VCARD", "VERSION:3.0", "N:Huge;;;;"});
    text.reserve(kHugeCardLines * 16);
    for (std::size_t i = 0; i < kHugeCardLines; ++i) {
        // Even i gives an X- line with a name of its own, odd i a TEL, so 150,000 of each.
        text += i % 2 ? "TEL:" + std::to_string(i) + "\r\n" : "X-" + std::to_string(i) + ":v\r\n";
    }
    // The EMAIL after all of them shows that the caps drop extra values without cutting the card
    // short.
    return text + crlf({"EMAIL:huge@example.org", "END:VCARD", "BEGIN:VCARD", "N:Small;;;;", "END:VCARD"});
}

bool onlyNumbersAndNames(std::string_view name)
{
    return name == "N" || name == "TEL" || name == "EMAIL";
}

} // namespace

TEST(VCardReader, ACardOfMillionsOfLinesIsHeldInBoundedMemory)
{
    const std::string text = hugeCard();
    MemoryInput input(text);
    VCardReader reader(input);
    VCard card;
    ASSERT_EQ(reader.next(card), VCardReader::Next::Card);
    std::size_t numbers = 0;
    std::size_t bytes = 0;
    for (const VCardProperty& p : card.properties) {
        numbers += p.name == "TEL";
        // Each property's struct size plus its name and value bytes is the measure compared
        // against kMaxCardBytes.
        bytes += sizeof p + p.name.size() + p.value.size();
    }
    // Of 150,000 TEL values, only kMaxPropertiesPerName are kept.
    EXPECT_EQ(numbers, VCardReader::kMaxPropertiesPerName);
    EXPECT_LE(bytes, VCardReader::kMaxCardBytes);
    // In this card every property line is either kept or counted as dropped: VERSION, N, EMAIL and
    // the 300,000 generated lines.
    EXPECT_EQ(card.properties.size() + card.losses.valuesDropped, kHugeCardLines + 3);
    EXPECT_EQ(card.version, "3.0");
    ASSERT_EQ(reader.next(card), VCardReader::Next::Card);
    EXPECT_EQ(card.properties.size(), 1u);
    // Losses are counted per card, so the small card after the huge one starts clear.
    EXPECT_EQ(card.losses, exchange::ReadLosses{});
}

TEST(VCardReader, PropertiesNoOneAsksForAreNeitherKeptNorCounted)
{
    const std::string text = hugeCard();
    MemoryInput input(text);
    // Only properties whose name the filter accepts are kept.
    VCardReader reader(input, &onlyNumbersAndNames);
    VCard card;
    ASSERT_EQ(reader.next(card), VCardReader::Next::Card);
    // N, EMAIL and the capped TEL values; VERSION fails the filter and is not kept as a property.
    EXPECT_EQ(namesOf(card).size(), 2 + VCardReader::kMaxPropertiesPerName);
    EXPECT_EQ(card.version, "3.0") << "the version is read all the same";
    ASSERT_NE(card.first("EMAIL"), nullptr);
    // X- lines refused by the filter are not counted at all; only TEL values past the cap are. The
    // expected figure, 150,000 less 100, takes that cap to be 100.
    EXPECT_EQ(card.losses, (exchange::ReadLosses{.valuesDropped = kHugeCardLines / 2 - 100}));
}
