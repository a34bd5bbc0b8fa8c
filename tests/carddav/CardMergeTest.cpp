// Contacts and cards: what a contact gives as a card comes back the same, and
// a card edited here keeps what the book cannot hold.
#include "carddav/CardMerge.h"
#include "carddav/CardLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using book::Field;
using carddav::CardOptions;

namespace {

book::ContactRecord contact(std::initializer_list<std::pair<Field, std::string>> fields)
{
    // Every contact starts with the blank birthday; a Birth in the list replaces it, since later
    // assignments win.
    book::ContactRecord record;
    record[Field::Birth] = std::string(book::kBlankBirth);
    for (const auto& [field, text] : fields) {
        record[field] = text;
    }
    return record;
}

std::vector<std::string> linesOf(const std::string& card)
{
    std::vector<std::string> lines;
    const std::optional<carddav::CardLines> split = carddav::splitCard(card);
    // value() throws when the card cannot be split, which fails the test. The texts are whole
    // lines with folding undone, and BEGIN, VERSION and END are not among them.
    for (const carddav::CardLine& line : split.value().lines) {
        lines.push_back(line.text);
    }
    return lines;
}

bool hasLine(const std::string& card, const std::string& line)
{
    const std::vector<std::string> lines = linesOf(card);
    // A line matches only when it is equal as a whole, parameters included.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A card as a phone writes it: more than the book holds.
const std::string kPhoneCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "PRODID:-//Phone//EN\r\n"
    "N:Dupont;Anne;Marie;;\r\n"
    "FN:Anne Marie Dupont\r\n"
    "NICKNAME:Nanou\r\n"
    "ORG:Acme;Sales\r\n"
    "TEL;TYPE=CELL;TYPE=pref:+33 6 12 34 56 78\r\n"
    "TEL;TYPE=HOME:01 23 45 67 89\r\n"
    "TEL;TYPE=WORK:01 98 76 54 32\r\n"
    "TEL;TYPE=WORK,FAX:01 98 76 54 33\r\n"
    "TEL;TYPE=OTHER:05 55 55 55 55\r\n"
    "EMAIL;TYPE=INTERNET;TYPE=pref:anne@example.org\r\n"
    "EMAIL;TYPE=INTERNET;TYPE=WORK:anne.dupont@acme.example\r\n"
    "ADR;TYPE=HOME:;;1 rue de la Paix;Paris;;75001;France\r\n"
    "ADR;TYPE=WORK:;;2 avenue du Travail;Lyon;;69001;France\r\n"
    "URL:https://anne.example.org\r\n"
    "BDAY:1961-06-24\r\n"
    "NOTE:Likes tea\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBA\r\n"
    " QEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/\r\n"
    "X-SOCIALPROFILE;TYPE=twitter:https://twitter.example/anne\r\n"
    "UID:1234-abcd\r\n"
    "REV:2024-01-01T00:00:00Z\r\n"
    "END:VCARD\r\n";

// The PHOTO line as splitCard gives it: the phone card's folded line joined, with its
// continuation's leading space dropped.
const std::string kPhoto =
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBA"
    "QEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJDRENDg8QEBEQCgwSExIQEw8QEBD/";

} // namespace

TEST(CardMerge, EveryContactComesBackFromItsOwnCardInBothVersions)
{
    // Texts that need escaping in a card (semicolons, commas, quotes, line breaks, a backslash),
    // bytes above 127, a date that does not exist, and a fax number with no other phone.
    const std::vector<book::ContactRecord> contacts = {
        contact({{Field::LastName, "Martin"}}),
        contact({{Field::LastName, "M\xE9nard"},
                 {Field::FirstName, "\xC9lodie"},
                 {Field::Organisation, "Caf\xE9; \"Le Bon\", Paris"},
                 {Field::Address1, "3 place \xE0 l'\x80uro"},
                 {Field::City, "Nantes"},
                 {Field::Zip, "44000"},
                 {Field::State, "Loire-Atlantique"},
                 {Field::Country, "France"},
                 {Field::Phone1, "02 40 00 00 01"},
                 {Field::Phone2, "02 40 00 00 02"},
                 {Field::Phone3, "02 40 00 00 03"},
                 {Field::Cell, "06 00 00 00 04"},
                 {Field::Email, "elodie@example.org"},
                 {Field::Comment, "first line\r\nsecond; with, marks\\ and a backslash"},
                 {Field::Birth, "24-06-61"},
                 {Field::Filter, "Friends, old"}}),
        contact({{Field::LastName, "Zola"}, {Field::Cell, "+33 6 99"}, {Field::Birth, "31-02-99"}}),
        contact({{Field::LastName, "Young"}, {Field::Phone3, "fax only"}, {Field::Email, "y@example.org"}}),
    };
    // Each contact goes through a 4.0 card and a 3.0 card with a given uid, and must come back
    // equal by sameContact.
    for (const exchange::VCardVersion version : {exchange::VCardVersion::V4, exchange::VCardVersion::V3}) {
        CardOptions options;
        options.version = version;
        for (const book::ContactRecord& c : contacts) {
            SCOPED_TRACE(c[Field::LastName] + (version == exchange::VCardVersion::V3 ? " 3.0" : " 4.0"));
            // An empty base card, so the card is written from the contact alone.
            const std::string card = carddav::cardForContact(c, {}, "uid-1", options);
            EXPECT_TRUE(hasLine(card, "UID:uid-1"));
            const auto back = carddav::contactOfCard(card, options);
            ASSERT_TRUE(back);
            EXPECT_TRUE(carddav::sameContact(*back, c)) << card;
        }
    }
}

TEST(CardMerge, AContactEditedHereKeepsWhatOnlyTheCardHolds)
{
    const CardOptions options;
    // Read into the book, the cell and the first work number take fields. The fifth number, of
    // kind OTHER, finds no field left and shows as a Phone: line of the remarks.
    const book::ContactRecord synced = carddav::contactOfCard(kPhoneCard, options).value();
    ASSERT_EQ(synced[Field::Cell], "+33 6 12 34 56 78");
    ASSERT_EQ(synced[Field::Phone2], "01 98 76 54 32");
    ASSERT_NE(synced[Field::Comment].find("Phone: 05 55 55 55 55"), std::string::npos)
        << "the fifth number shows in the remarks";

    struct Edit {
        const char* name;
        Field field;
        std::string text;
        std::vector<std::string> gone;  // lines of the card that go
        std::vector<std::string> added; // lines that come
    };
    const std::vector<Edit> edits = {
        {"a number",
         Field::Phone2,
         "01 11 11 11 11",
         {"TEL;TYPE=WORK:01 98 76 54 32"},
         {"TEL;TYPE=WORK:01 11 11 11 11"}},
        {"a number removed", Field::Phone1, "", {"TEL;TYPE=HOME:01 23 45 67 89"}, {}},
        {"the e-mail",
         Field::Email,
         "anne@new.example",
         {"EMAIL;TYPE=INTERNET;TYPE=pref:anne@example.org"},
         {"EMAIL;TYPE=INTERNET;TYPE=pref:anne@new.example"}},
        {"the city",
         Field::City,
         "Marseille",
         {"ADR;TYPE=HOME:;;1 rue de la Paix;Paris;;75001;France"},
         {"ADR;TYPE=HOME:;;1 rue de la Paix;Marseille;;75001;France"}},
        {"the last name",
         Field::LastName,
         "Durand",
         {"N:Dupont;Anne;Marie;;", "FN:Anne Marie Dupont"},
         {"N:Durand;Anne;;;", "FN:Anne Durand"}},
        {"the remarks", Field::Comment, "", {"NOTE:Likes tea"}, {"NOTE:Likes coffee"}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        book::ContactRecord edited = synced;
        if (edit.field == Field::Comment) {
            // The user rewrites the first line; the lines showing the card's
            // further number, address and link stay as they were shown.
            std::string& remarks = edited[Field::Comment];
            remarks.replace(0, remarks.find("\r\n"), "Likes coffee");
        } else {
            edited[edit.field] = edit.text;
        }
        // Written over the phone card as base, so only the lines of the edited field may change.
        const std::string card = carddav::cardForContact(edited, kPhoneCard, {}, options);
        for (const std::string& line : edit.gone) {
            EXPECT_FALSE(hasLine(card, line)) << line << "\n" << card;
        }
        for (const std::string& line : edit.added) {
            EXPECT_TRUE(hasLine(card, line)) << line << "\n" << card;
        }
        // Lines the book has no field for must pass through each edit unchanged: nickname, photo,
        // the fifth number, the second e-mail and address, the link, the uid and the social
        // profile.
        for (const std::string& kept :
             {std::string("NICKNAME:Nanou"), kPhoto, std::string("TEL;TYPE=OTHER:05 55 55 55 55"),
              std::string("EMAIL;TYPE=INTERNET;TYPE=WORK:anne.dupont@acme.example"),
              std::string("ADR;TYPE=WORK:;;2 avenue du Travail;Lyon;;69001;France"),
              std::string("URL:https://anne.example.org"), std::string("UID:1234-abcd"),
              std::string("X-SOCIALPROFILE;TYPE=twitter:https://twitter.example/anne")}) {
            EXPECT_TRUE(hasLine(card, kept)) << kept;
        }
        EXPECT_FALSE(hasLine(card, "REV:2024-01-01T00:00:00Z")) << "the old revision no longer holds";
        EXPECT_EQ(card.find("Phone: 05"), std::string::npos) << "the remarks' extra lines stay out of NOTE";
        EXPECT_EQ(carddav::splitCard(card)->version, "3.0") << "the card keeps its version";
        const auto back = carddav::contactOfCard(card, options);
        ASSERT_TRUE(back);
        if (edit.field == Field::Phone1 && edit.text.empty()) {
            // The fifth number takes the field left free, and leaves the remarks.
            book::ContactRecord movedUp = edited;
            movedUp[Field::Phone1] = "05 55 55 55 55";
            std::string& remarks = movedUp[Field::Comment];
            remarks.erase(remarks.find("\r\nPhone: 05 55 55 55 55"),
                          std::string("\r\nPhone: 05 55 55 55 55").size());
            EXPECT_TRUE(carddav::sameContact(*back, movedUp)) << card;
        } else {
            EXPECT_TRUE(carddav::sameContact(*back, edited)) << card;
        }
    }
}

TEST(CardMerge, AValueEditedHereKeepsItsLineGroupKindAndPreferenceButNothingStale)
{
    struct Case {
        const char* name;
        std::string line;   // the card's line of the value
        Field field;        // edited here
        std::string text;   // to this
        std::string became; // the card's line then
    };
    // Each line carries something besides the value: a group prefix, a kind, a preference, a label
    // and position of the old address, or a VALUE=uri form. After the edit the group, kind and
    // preference stay, while LABEL, GEO and the tel: URI form, which describe the old value, go.
    const std::vector<Case> cases = {
        {"an address with its label and position",
         "item1.ADR;TYPE=work;PREF=1;LABEL=\"2 avenue du Travail\\nLyon\";GEO=\"geo:45.7,4.8\":;;2 avenue du "
         "Travail;Lyon;;69001;France",
         Field::City, "Villeurbanne",
         "item1.ADR;TYPE=work;PREF=1:;;2 avenue du Travail;Villeurbanne;;69001;France"},
        {"a number given as a URI", "TEL;VALUE=uri;TYPE=cell:tel:+33-6-12-34-56-78", Field::Cell, "+33 6 99",
         "TEL;TYPE=cell:+33 6 99"},
        {"a number of no kind", "TEL:01 23", Field::Phone1, "01 45", "TEL:01 45"},
        {"an e-mail address in a group", "item2.EMAIL;TYPE=INTERNET:bob@old.example", Field::Email,
         "bob@new.example", "item2.EMAIL;TYPE=INTERNET:bob@new.example"},
    };
    const CardOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 4.0 card holding the value line and a label line in group item2, a group that only the
        // e-mail case shares.
        const std::string base = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:u\r\nN:Baker;Bob;;;\r\nFN:Bob Baker\r\n" +
                                 c.line + "\r\nitem2.X-ABLabel:Club\r\nEND:VCARD\r\n";
        book::ContactRecord edited = carddav::contactOfCard(base, options).value();
        edited[c.field] = c.text;
        const std::string card = carddav::cardForContact(edited, base, {}, options);
        EXPECT_TRUE(hasLine(card, c.became)) << card;
        EXPECT_FALSE(hasLine(card, c.line)) << card;
        // The group's other line survives whether or not its group's value changed.
        EXPECT_TRUE(hasLine(card, "item2.X-ABLabel:Club")) << card;
        EXPECT_TRUE(carddav::sameContact(carddav::contactOfCard(card, options).value(), edited)) << card;
    }
}

TEST(CardMerge, ABirthdayEditedHereComesBackAsTheBookHoldsItWithTheCenturyTheCardKnew)
{
    const CardOptions options;
    // A card this program writes for a 61 birthday carries X-ZVM97-BIRTH-YEAR:61.
    const std::string ownCard = carddav::cardForContact(
        contact({{Field::LastName, "Martin"}, {Field::Birth, "24-06-61"}}), {}, "uid-1", options);
    ASSERT_TRUE(hasLine(ownCard, "X-ZVM97-BIRTH-YEAR:61")) << ownCard;
    struct Case {
        const char* name;
        const std::string& base;
        std::string birth;
        std::vector<std::string> lines; // the card's birthday lines then
    };
    // On the phone card, which gives the full year 1961, a changed day keeps the full date with
    // that century. A changed year gives a BDAY without a year plus the two-digit year on its own
    // line, and clearing drops every birthday line. On this program's card the date is written as
    // month and day without separators, beside the year line.
    const std::vector<Case> cases = {
        {"the day, on a card that knew the year", kPhoneCard, "25-06-61", {"BDAY:1961-06-25"}},
        {"the year, on a card that knew the year",
         kPhoneCard,
         "24-06-62",
         {"BDAY:--06-24", "X-ZVM97-BIRTH-YEAR:62"}},
        {"cleared, on a card that knew the year", kPhoneCard, std::string(book::kBlankBirth), {}},
        {"the date, on a card this program wrote",
         ownCard,
         "25-07-62",
         {"BDAY:--0725", "X-ZVM97-BIRTH-YEAR:62"}},
        {"cleared, on a card this program wrote", ownCard, std::string(book::kBlankBirth), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book::ContactRecord edited = carddav::contactOfCard(c.base, options).value();
        edited[Field::Birth] = c.birth;
        const std::string card = carddav::cardForContact(edited, c.base, {}, options);
        std::vector<std::string> birthLines;
        for (const std::string& line : linesOf(card)) {
            // Only the BDAY and X-ZVM97-BIRTH lines, kept in card order.
            if (line.starts_with("BDAY") || line.starts_with("X-ZVM97-BIRTH")) {
                birthLines.push_back(line);
            }
        }
        EXPECT_EQ(birthLines, c.lines) << card;
        // Whatever form was written, reading it back gives the birthday as set.
        EXPECT_EQ(carddav::contactOfCard(card, options).value()[Field::Birth], c.birth) << card;
    }
}

// A card whose numbers cannot stay where they are (two numbers of no kind,
// the first one cleared here: the second would move up) gets every field
// written anew; what the book cannot hold still stays, in its own properties.
TEST(CardMerge, ACardWhoseFieldsAreWrittenAnewKeepsWhatOnlyTheCardHolds)
{
    // Two TEL lines of no kind, a link, a nickname, and a birthday split into a BDAY without year
    // and a year line.
    const std::string base = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:u\r\nN:Baker;Bob;;;\r\nFN:Bob Baker\r\n"
                             "TEL:01\r\nTEL:02\r\nURL:https://bob.example\r\nNICKNAME:Bo\r\n"
                             "BDAY:--0624\r\nX-ZVM97-BIRTH-YEAR:61\r\nNOTE:Likes tea\r\nEND:VCARD\r\n";
    const CardOptions options;
    book::ContactRecord edited = carddav::contactOfCard(base, options).value();
    ASSERT_EQ(edited[Field::Phone2], "02");
    // Reading shows the link and the nickname as remark lines below the note.
    ASSERT_EQ(edited[Field::Comment], "Likes tea\r\nURL: https://bob.example\r\nNickname: Bo");
    edited[Field::Phone1] = "";
    edited[Field::Birth] = "24-06-62";
    const std::string card = carddav::cardForContact(edited, base, {}, options);
    for (const std::string& line : {std::string("URL:https://bob.example"), std::string("NICKNAME:Bo"),
                                    std::string("NOTE:Likes tea"), std::string("X-ZVM97-BIRTH-YEAR:62")}) {
        EXPECT_TRUE(hasLine(card, line)) << line << "\n" << card;
    }
    // The year line must now read 62; the old one must not remain beside it.
    EXPECT_FALSE(hasLine(card, "X-ZVM97-BIRTH-YEAR:61")) << card;
    EXPECT_TRUE(carddav::sameContact(carddav::contactOfCard(card, options).value(), edited)) << card;
}

TEST(CardMerge, TheServersSideOfAConflictIsACopyMarkedInItsRemarks)
{
    const CardOptions options;
    // The copy gets the new uid, and the mark goes first in NOTE, escaped as the card requires: \;
    // for the semicolon and \n before the old note.
    const std::string copy = carddav::markedCopy(kPhoneCard, "Kept from the server; both changed", "uid-2");
    EXPECT_TRUE(hasLine(copy, "UID:uid-2"));
    EXPECT_FALSE(hasLine(copy, "UID:1234-abcd"));
    EXPECT_TRUE(hasLine(copy, "NOTE:Kept from the server\\; both changed\\nLikes tea"));
    EXPECT_TRUE(hasLine(copy, kPhoto));
    EXPECT_EQ(carddav::uidOfCard(copy), "uid-2");
    const auto marked = carddav::contactOfCard(copy, options);
    ASSERT_TRUE(marked);
    // rfind at 0 is a prefix test: the remarks start with the mark, a CRLF and the old note, and
    // more remark lines may follow.
    EXPECT_EQ(marked->fields[static_cast<int>(Field::Comment)].rfind(
                  "Kept from the server; both changed\r\nLikes tea", 0),
              0u);

    // A card with no NOTE gets one holding only the mark.
    const std::string bare = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob\r\nN:Bob;;;;\r\nEND:VCARD\r\n";
    EXPECT_TRUE(hasLine(carddav::markedCopy(bare, "Mark", "u"), "NOTE:Mark"));
}

TEST(CardLines, FoldedLinesAreJoinedAndFoldedAgain)
{
    // Junk before BEGIN, LF line ends, a group prefix, and a note folded twice, once with two
    // leading spaces and once with a tab.
    const std::string text =
        "junk\nBEGIN:VCARD\nVERSION:4.0\nitem1.TEL;TYPE=cell:1\nNOTE:a long\n  note\n\tends\nEND:VCARD\n";
    const auto card = carddav::splitCard(text);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->version, "4.0");
    ASSERT_EQ(card->lines.size(), 2u);
    // The name comes without its item1 group prefix.
    EXPECT_EQ(card->lines[0].name, "TEL");
    // Each continuation loses one leading space or tab, so "a long" + " note" + "ends" gives "a
    // long noteends".
    EXPECT_EQ(card->lines[1].text, "NOTE:a long noteends");
    // A card without END:VCARD gives no result.
    EXPECT_FALSE(carddav::splitCard("BEGIN:VCARD\r\nFN:cut short\r\n"));
    // Joined back, every line ends in CRLF, BEGIN, VERSION and END are written around the lines,
    // and the junk is gone.
    const std::string joined = carddav::joinCard(*card);
    EXPECT_EQ(joined,
              "BEGIN:VCARD\r\nVERSION:4.0\r\nitem1.TEL;TYPE=cell:1\r\nNOTE:a long noteends\r\nEND:VCARD\r\n");
}
