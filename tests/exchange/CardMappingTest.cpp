/*
 * Tests how one parsed vCard becomes a contact record: which property names the contact, where
 * addresses, numbers, e-mails, birthdays and categories are filed, and what goes to the remarks.
 * It also checks how texts are fitted to the record and how each change is counted. Each case
 * builds a 3.0 card from property lines, reads it with VCardReader and maps it with a date order.
 * A card with nothing to name it maps to no contact.
 */
#include "ExchangeFixtures.h"

#include "exchange/CardMapping.h"
#include "exchange/VCardReader.h"

#include <gtest/gtest.h>

using book::Field;
using exchange::DateOrder;
using exchange::FitCounts;
using exchange::MappedContact;
using fixtures::crlf;
using fixtures::imported;
using fixtures::win;
using namespace std::literals;

namespace {

// The contact of a 3.0 card with these property lines.
std::optional<MappedContact> mapped(std::initializer_list<std::string_view> lines,
                                    DateOrder order = DateOrder::DayMonth)
{
    // Every property line gets a CRLF, between the fixed BEGIN, VERSION and END lines.
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    text += "END:VCARD\r\n";
    exchange::MemoryInput input(text);
    exchange::VCardReader reader(input);
    exchange::VCard card;
    // The reader must yield a card; on failure the card's text is printed.
    EXPECT_EQ(reader.next(card), exchange::VCardReader::Next::Card) << text;
    // Empty when the card names no one.
    return exchange::mapCard(card, {order});
}

book::ContactRecord recordOf(std::initializer_list<std::string_view> lines)
{
    auto contact = mapped(lines);
    EXPECT_TRUE(contact.has_value());
    // With no contact, the failure is recorded and an empty record is returned, so the caller's
    // field checks still run.
    return contact ? contact->record : book::ContactRecord{};
}

} // namespace

TEST(CardMapping, TheNameComesFromNThenFnThenTheGivenNameThenOrg)
{
    struct Case {
        std::initializer_list<std::string_view> lines;
        const char* last;
        const char* first;
    } cases[] = {
        {{"N:Dupont;Anne;;;", "FN:Someone Else"}, "Dupont", "Anne"},
        {{"N:;;;;", "FN:Anne Marie Dupont"}, "Dupont", "Anne Marie"},
        {{"FN:Dupont, Anne"}, "Dupont", "Anne"},
        {{"FN:  Madonna  "}, "Madonna", ""},
        {{"N:;Anne;;;"}, "Anne", ""},
        {{"N: ;Anne;;;", "ORG:Acme"}, "Anne", ""},
        {{"ORG:Acme;Sales"}, "Acme", ""},
        {{"N:@~;Anne;;;", "FN:Anne Real"}, "Real", "Anne"}, // the deleted-slot mark is no name
        {{"N:Line\\nBreak;;;;"}, "Line, Break", ""},
        // A component's list of names is one name.
        {{"N:Public;John,Quinlan;;;"}, "Public", "John Quinlan"},
        {{"N:Garcia,Lopez;Maria,,Jose;;;"}, "Garcia Lopez", "Maria Jose"},
        {{"N:Dupont;Jean\\, Jr.;;;"}, "Dupont", "Jean, Jr."},
        // A name of characters the code page drops is no name once stored.
        {{"N:\xE2\x80\x8B;Anne;;;", "ORG:Acme"}, "Anne", ""},
        {{"FN:\xEF\xBB\xBF\x01", "ORG:Acme"}, "Acme", ""},
    };
    // From the cases: with an empty N, FN "Anne Marie Dupont" gives last name Dupont, first names
    // Anne Marie; "Dupont, Anne" splits at the comma; a lone given name or organisation becomes
    // the last name. List items in an N component are joined with a space and empty items skipped,
    // so "Maria,,Jose" gives "Maria Jose".
    for (const Case& c : cases) {
        const std::optional<MappedContact> contact = mapped(c.lines);
        ASSERT_TRUE(contact) << *c.lines.begin();
        EXPECT_EQ(contact->record[Field::LastName], c.last) << *c.lines.begin();
        EXPECT_EQ(contact->record[Field::FirstName], c.first) << *c.lines.begin();
        // A name property named the card, not a fallback.
        EXPECT_FALSE(contact->namedAfterWhatItHas) << *c.lines.begin();
    }
}

TEST(CardMapping, ACardThatNamesNoOneIsNamedAfterWhatItHas)
{
    struct Case {
        std::initializer_list<std::string_view> lines;
        const char* last;
        const char* comment;
    } cases[] = {
        {{"NICKNAME:Bibi,Bib", "EMAIL:b@example.org", "TEL:1"}, "Bibi", ""},
        {{"EMAIL:second@example.org", "EMAIL;TYPE=pref:first@example.org", "TEL:1"},
         "first@example.org",
         "E-mail: second@example.org"},
        {{"TEL;TYPE=cell:+1 555 0100"}, "+1 555 0100", ""},
        {{"IMPP:xmpp:one@test.org"}, "xmpp:one@test.org", "IM: xmpp:one@test.org"},
        {{"URL:https://example.org"}, "https://example.org", "URL: https://example.org"},
        {{"ADR;TYPE=home:;;1 Main St;Town;;;"}, "1 Main St, Town", ""},
        {{"TITLE:Caretaker"}, "Caretaker", "Title: Caretaker"},
        {{"NOTE:  Met at the fair\\nin May"}, "Met at the fair", "  Met at the fair\r\nin May"},
        {{"NICKNAME:\xE2\x80\x8B", "EMAIL:z@example.org"}, "z@example.org", ""},
    };
    // From the cases: a fallback name is the first nickname, the preferred e-mail, the number, the
    // IM, the URL, the joined address, the title or the note's first line without its leading
    // blanks. Some of these values are also noted in the remarks, and the note's \n becomes CRLF
    // there.
    for (const Case& c : cases) {
        const std::optional<MappedContact> contact = mapped(c.lines);
        ASSERT_TRUE(contact) << *c.lines.begin();
        EXPECT_EQ(contact->record[Field::LastName], c.last) << *c.lines.begin();
        EXPECT_EQ(contact->record[Field::FirstName], "") << *c.lines.begin();
        EXPECT_EQ(contact->record[Field::Comment], c.comment) << *c.lines.begin();
        EXPECT_TRUE(contact->namedAfterWhatItHas) << *c.lines.begin();
    }
    // What named the card is still filed in its own field.
    const book::ContactRecord record = recordOf({"EMAIL:x@example.org", "TEL:555"});
    EXPECT_EQ(record[Field::Email], "x@example.org");
    EXPECT_EQ(record[Field::Phone1], "555");
}

TEST(CardMapping, ACardThatHoldsNothingToNameItByGivesNoContact)
{
    // No contact from an empty card, from one with only a birthday and a category, from the
    // deleted-slot mark, or from characters that are all dropped.
    EXPECT_FALSE(mapped({}).has_value());
    EXPECT_FALSE(mapped({"BDAY:1961-06-24", "CATEGORIES:Friends"}).has_value());
    EXPECT_FALSE(mapped({"N:@~;;;;", "FN: @~ "}).has_value());
    EXPECT_FALSE(mapped({"FN:\xEF\xBB\xBF\xE2\x80\x8B"}).has_value()) << "only characters that are dropped";
}

TEST(CardMapping, TheAddressPreferredThenHomeThenFirst)
{
    // The preferred address wins over home and over the first; PREF=1 beats PREF=2, and a blank
    // street does not count even when preferred.
    EXPECT_EQ(recordOf({"N:A;;;;", "ADR;TYPE=work:;;Work St;;;;", "ADR;TYPE=home:;;Home St;;;;",
                        "ADR;TYPE=work,pref:;;Preferred St;;;;"})[Field::Address1],
              "Preferred St");
    EXPECT_EQ(
        recordOf({"N:A;;;;", "ADR;TYPE=work:;;Work St;;;;", "ADR;TYPE=home:;;Home St;;;;"})[Field::Address1],
        "Home St");
    EXPECT_EQ(recordOf({"N:A;;;;", "ADR;TYPE=work:;;First St;;;;",
                        "ADR;TYPE=postal:;;Second St;;;;"})[Field::Address1],
              "First St");
    EXPECT_EQ(recordOf({"N:A;;;;", "ADR;PREF=2:;;Two;;;;", "ADR;PREF=1:;;One;;;;"})[Field::Address1], "One");
    EXPECT_EQ(recordOf({"N:A;;;;", "ADR;TYPE=home,pref:;; ;;;;", "ADR:;;Real St;;;;"})[Field::Address1],
              "Real St");
    // The post office box, the extended address and the street address are
    // joined; a short ADR leaves the rest empty.
    const book::ContactRecord record = recordOf({"N:A;;;;", "ADR:PO Box 7;Bldg B;1 Main St;Town"});
    EXPECT_EQ(record[Field::Address1], "PO Box 7, Bldg B, 1 Main St");
    EXPECT_EQ(record[Field::City], "Town");
    EXPECT_EQ(record[Field::Country], "");
}

TEST(CardMapping, EachNumberGoesToItsOwnKindsFieldOrToTheRemarks)
{
    struct Case {
        const char* what;
        std::initializer_list<std::string_view> lines;
        std::array<const char*, 4> phones; // Phone1, Phone2, Phone3, Cell
        const char* comment;
    } cases[] = {
        {"one of each",
         {"N:A;;;;", "TEL;TYPE=cell:C", "TEL;TYPE=fax:F", "TEL;TYPE=work:W", "TEL;TYPE=home:H"},
         {"H", "W", "F", "C"},
         ""},
        {"a mobile never takes the free home field",
         {"N:A;;;;", "TEL;TYPE=cell:C1", "TEL;TYPE=cell:C2"},
         {"", "", "", "C1"},
         "Mobile: C2"},
        {"an untyped number never takes the free mobile field",
         {"N:A;;;;", "TEL:N1", "TEL;TYPE=voice:N2", "TEL;TYPE=pref:N3"},
         {"N3", "N1", "", ""},
         "Phone: N2"},
        {"typed numbers choose first, whatever their order",
         {"N:A;;;;", "TEL:N", "TEL;TYPE=home:H"},
         {"H", "N", "", ""},
         ""},
        {"a fax at work or home is a fax; a data line files as one too",
         {"N:A;;;;", "TEL;TYPE=work,fax:WF", "TEL;TYPE=home,fax:HF", "TEL;TYPE=modem:M"},
         {"", "", "WF", ""},
         "Fax: HF\r\nData phone: M"},
        {"a mobile at work is a mobile",
         {"N:A;;;;", "TEL;TYPE=work,cell:WC", "TEL;TYPE=iphone:I"},
         {"", "", "", "WC"},
         "Mobile: I"},
        {"kinds without a field of their own",
         {"N:A;;;;", "TEL;TYPE=pager:P", "TEL;TYPE=car:CA", "TEL;TYPE=video:V", "TEL;TYPE=textphone:T"},
         {"", "", "", ""},
         "Pager: P\r\nCar phone: CA\r\nVideo phone: V\r\nText phone: T"},
        {"a second home number",
         {"N:A;;;;", "TEL;TYPE=home:H1", "TEL;TYPE=home:H2"},
         {"H1", "", "", ""},
         "Home phone: H2"},
        {"the preferred number chooses first",
         {"N:A;;;;", "TEL;TYPE=work:W1", "TEL;TYPE=work,pref:W2"},
         {"", "W2", "", ""},
         "Work phone: W1"},
        {"after the remarks",
         {"N:A;;;;", "TEL;TYPE=home:1", "TEL;TYPE=home:2", "NOTE:Note"},
         {"1", "", "", ""},
         "Note\r\nHome phone: 2"},
        {"an empty number is no number",
         {"N:A;;;;", "TEL;TYPE=home:", "TEL;TYPE=home:H"},
         {"H", "", "", ""},
         ""},
    };
    // Home, work, fax and mobile numbers fill Phone1, Phone2, Phone3 and Cell. A number that finds
    // no free field is noted in the remarks under its kind, after any note.
    for (const Case& c : cases) {
        const book::ContactRecord record = recordOf(c.lines);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(record[Field::Phone1], c.phones[0]);
        EXPECT_EQ(record[Field::Phone2], c.phones[1]);
        EXPECT_EQ(record[Field::Phone3], c.phones[2]);
        EXPECT_EQ(record[Field::Cell], c.phones[3]);
        EXPECT_EQ(record[Field::Comment], c.comment);
    }
}

TEST(CardMapping, ThePreferredEmailIsKeptAndTheOthersNoted)
{
    const book::ContactRecord record =
        recordOf({"N:A;;;;", "EMAIL:first@example.org", "EMAIL;TYPE=pref:preferred@example.org",
                  "EMAIL:third@example.org", "URL:http://example.org"});
    // The preferred e-mail is filed; the others and the URL go to the remarks in card order.
    EXPECT_EQ(record[Field::Email], "preferred@example.org");
    EXPECT_EQ(record[Field::Comment], "E-mail: first@example.org\r\nE-mail: third@example.org\r\nURL: "
                                      "http://example.org");
}

TEST(CardMapping, BirthdaysInTheUsersOrder)
{
    struct Case {
        const char* bday;
        DateOrder order;
        const char* birth;
        const char* comment;
    } cases[] = {
        {"BDAY:1961-06-24", DateOrder::DayMonth, "24-06-61", ""},
        {"BDAY:1961-06-24", DateOrder::MonthDay, "06-24-61", ""},
        {"BDAY:20050102", DateOrder::DayMonth, "02-01-05", ""},
        {"BDAY:1999-12-31T23:59:59Z", DateOrder::DayMonth, "31-12-99", ""},
        {"BDAY;VALUE=date:2000-02-29", DateOrder::DayMonth, "29-02-00", ""},
        {"BDAY:--0624", DateOrder::DayMonth, "24-06-  ", ""},
        {"BDAY:--06-24", DateOrder::MonthDay, "06-24-  ", ""},
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-12-17", DateOrder::DayMonth, "17-12-  ", ""},
        {"BDAY:--0229", DateOrder::DayMonth, "29-02-  ", ""},
        {"BDAY:--0230", DateOrder::DayMonth, "  -  -  ", "Birthday: --0230"},
        {"BDAY:1961-02-30", DateOrder::DayMonth, "  -  -  ", "Birthday: 1961-02-30"},
        {"BDAY;VALUE=text:circa 1800", DateOrder::DayMonth, "  -  -  ", "Birthday: circa 1800"},
        {"X-ZVM97-BIRTH:31-02-  ", DateOrder::DayMonth, "31-02-  ", ""},
    };
    // A full date keeps two year digits in the chosen order: 1961-06-24 gives 24-06-61. A date
    // that does not exist, such as --0230 or 1961-02-30, or a text leaves the field blank and goes
    // to the remarks. X-ZVM97-BIRTH is stored as it stands, even 31-02.
    for (const Case& c : cases) {
        const auto contact = mapped({"N:A;;;;", c.bday}, c.order);
        ASSERT_TRUE(contact.has_value());
        EXPECT_EQ(contact->record[Field::Birth], c.birth) << c.bday;
        EXPECT_EQ(contact->record[Field::Comment], c.comment) << c.bday;
    }
}

TEST(CardMapping, TheFirstCategoryIsTheStatus)
{
    // The first non-empty category becomes the status; its escaped comma stays inside it.
    EXPECT_EQ(recordOf({"N:A;;;;", "CATEGORIES:,Client\\, VIP,Friend"})[Field::Filter], "Client, VIP");
    // An empty CATEGORIES line is skipped in favour of the next.
    EXPECT_EQ(recordOf({"N:A;;;;", "CATEGORIES:", "CATEGORIES:Family"})[Field::Filter], "Family");
}

TEST(CardMapping, TextsAreFittedAndEveryChangeCounted)
{
    struct Case {
        const char* what;
        std::initializer_list<std::string_view> lines;
        Field field;
        std::string stored;
        FitCounts fit;
    } cases[] = {
        {"a name over capacity is cut",
         {"N:Abcdefghijklmnopqrstuvwxyz0123456789;;;;"},
         Field::LastName,
         "Abcdefghijklmnopqrstuvwxyz0123",
         {1, 0, 0}},
        {"exactly at capacity is not",
         {"N:Abcdefghijklmnopqrstuvwxyz0123;;;;"},
         Field::LastName,
         "Abcdefghijklmnopqrstuvwxyz0123",
         {0, 0, 0}},
        {"a character outside the code page",
         {"N:\xC5\x81ukasiewicz;Jan;;;"},
         Field::LastName,
         "?ukasiewicz",
         {0, 1, 0}},
        {"an emoji with its variation selector",
         {"N:A;Joy \xE2\x9D\xA4\xEF\xB8\x8F;;;"},
         Field::FirstName,
         "Joy ?",
         {0, 1, 0}},
        {"the euro sign and curly quotes fit",
         {"ORG:\xE2\x80\x9C"
          "Caf\xC3\xA9 \xE2\x82\xAC"
          "\xE2\x80\x9D"},
         Field::Organisation,
         win("“Café €”"),
         {0, 0, 0}},
        {"a decomposed accent is composed",
         {"N:Le\xCC\x81vesque;;;;"},
         Field::LastName,
         win("Lévesque"),
         {0, 0, 0}},
        {"an accent the code page cannot compose",
         {"N:Nguye\xCC\xA3\xCC\x82n;;;;"},
         Field::LastName,
         "Nguye??n",
         {0, 2, 0}},
        // Control characters no field can hold are dropped and counted.
        {"a NUL in a name", {"N:Nu\0ll;;;;"sv}, Field::LastName, "Null", {.droppedCharacters = 1}},
        {"a NUL in a number",
         {"N:A;;;;", "TEL;TYPE=home:12\0 34"sv},
         Field::Phone1,
         "12 34",
         {.droppedCharacters = 1}},
        {"controls in the remarks, line breaks and tabs kept",
         {"N:A;;;;", "NOTE:x\0y\x1B[0m\\n\tz\x7F"sv},
         Field::Comment,
         "xy[0m\r\n\tz",
         {.droppedCharacters = 3}},
        {"a control before an accent",
         {"N:A;;;;", "ORG:e\x01\xCC\x81"},
         Field::Organisation,
         "e?",
         {.replacedCharacters = 1, .droppedCharacters = 1}},
        {"only what is kept is counted",
         {"N:Abcdefghijklmnopqrstuvwxyz0123\xC5\x81\xC5\x81;;;;"},
         Field::LastName,
         "Abcdefghijklmnopqrstuvwxyz0123",
         {1, 0, 0}},
    };
    // The last name holds 30 characters, so a 36-character name is cut to 30 and counts as one
    // shortened field. Ł becomes '?', and an emoji with its selector a single '?'. NUL, ESC and
    // DEL are dropped while tabs and line breaks stay. Two Ł past the 30th character are cut away
    // and not counted as replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto contact = mapped(c.lines);
        ASSERT_TRUE(contact.has_value());
        EXPECT_EQ(contact->record[c.field], c.stored);
        EXPECT_EQ(contact->fit, c.fit);
    }
}

TEST(CardMapping, TheRemarksTakeWhatFitsAndCountTheRest)
{
    // The remarks hold 200 characters.
    const std::string note(190, 'n');
    auto contact = mapped({"N:A;;;;", "NOTE:" + note, "EMAIL:a@x.org", "EMAIL:b@x.org", "URL:u"});
    ASSERT_TRUE(contact.has_value());
    // 190 + CR LF + "URL: u" = 198 fits; an e-mail line would not.
    EXPECT_EQ(contact->record[Field::Comment], note + "\r\nURL: u");
    EXPECT_EQ(contact->fit, (FitCounts{0, 0, 1}));

    // 250 characters are cut to 200, counting one shortened field, and the URL no longer fits.
    contact = mapped({"N:A;;;;", "NOTE:" + std::string(250, 'n'), "URL:u"});
    EXPECT_EQ(contact->record[Field::Comment], std::string(200, 'n'));
    EXPECT_EQ(contact->fit, (FitCounts{1, 0, 1}));

    // A cut never leaves half of a line break.
    contact = mapped({"N:A;;;;", "NOTE:" + std::string(199, 'n') + "\\nmore"});
    EXPECT_EQ(contact->record[Field::Comment], std::string(199, 'n'));
    EXPECT_EQ(contact->fit.shortenedFields, 1u);

    // Several notes are joined with CR LF.
    contact = mapped({"N:A;;;;", "NOTE:first\\nsecond", "NOTE:third"});
    EXPECT_EQ(contact->record[Field::Comment], "first\r\nsecond\r\nthird");
}

TEST(CardMapping, ValuesWithoutAFieldAreNotedInTheRemarks)
{
    const auto contact = mapped({
        "N:Schmidt;Lena;;;",
        "NICKNAME:Leni,Lenchen",
        "TITLE:Chief",
        "ROLE:Buyer",
        "ORG:Acme;Sales;East",
        "ADR;TYPE=home:;;1 Home St;Town;;;",
        "ADR;TYPE=work:;;2 Work Rd;City;;;",
        "ADR:PO 3;;;;;;",
        "IMPP:xmpp:lena@test.org",
        "X-JABBER:lena@jabber.test",
        "ANNIVERSARY:20010915",
        "URL:http://lena.test",
    });
    // Only the first ORG component is filed, and only the home address; ANNIVERSARY is written as
    // 2001-09-15 in the remarks.
    ASSERT_TRUE(contact.has_value());
    EXPECT_EQ(contact->record[Field::Organisation], "Acme");
    EXPECT_EQ(contact->record[Field::Address1], "1 Home St");
    EXPECT_EQ(contact->record[Field::Comment], "Work address: 2 Work Rd, City\r\n"
                                               "Address: PO 3\r\n"
                                               "IM: xmpp:lena@test.org\r\n"
                                               "Jabber: lena@jabber.test\r\n"
                                               "URL: http://lena.test\r\n"
                                               "Anniversary: 2001-09-15\r\n"
                                               "Nickname: Leni, Lenchen\r\n"
                                               "Title: Chief\r\n"
                                               "Role: Buyer");
    // "Department: Sales, East" finds no room: it is counted.
    EXPECT_EQ(contact->fit, (FitCounts{.leftOut = 1}));
}
