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
    std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    text += "END:VCARD\r\n";
    exchange::MemoryInput input(text);
    exchange::VCardReader reader(input);
    exchange::VCard card;
    EXPECT_EQ(reader.next(card), exchange::VCardReader::Next::Card) << text;
    return exchange::mapCard(card, {order});
}

book::ContactRecord recordOf(std::initializer_list<std::string_view> lines)
{
    auto contact = mapped(lines);
    EXPECT_TRUE(contact.has_value());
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
    for (const Case& c : cases) {
        const book::ContactRecord record = recordOf(c.lines);
        EXPECT_EQ(record[Field::LastName], c.last) << *c.lines.begin();
        EXPECT_EQ(record[Field::FirstName], c.first) << *c.lines.begin();
    }
}

TEST(CardMapping, ACardThatNamesNoOneGivesNoContact)
{
    EXPECT_FALSE(mapped({"TEL:555 0100", "EMAIL:x@example.org"}).has_value());
    EXPECT_FALSE(mapped({"N:@~;;;;", "FN: @~ "}).has_value());
    EXPECT_FALSE(mapped({"FN:\xEF\xBB\xBF\xE2\x80\x8B"}).has_value()) << "only characters that are dropped";
}

TEST(CardMapping, TheAddressPreferredThenHomeThenFirst)
{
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
    // The extended address and the street address are joined; a short ADR leaves the rest empty.
    const book::ContactRecord record = recordOf({"N:A;;;;", "ADR:PO Box 7;Bldg B;1 Main St;Town"});
    EXPECT_EQ(record[Field::Address1], "Bldg B, 1 Main St");
    EXPECT_EQ(record[Field::City], "Town");
    EXPECT_EQ(record[Field::Country], "");
}

TEST(CardMapping, PhonesGoToTheirFieldOrTheNextFreeOne)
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
        {"a fax at work or home is a fax",
         {"N:A;;;;", "TEL;TYPE=work,fax:WF", "TEL;TYPE=home,fax:HF"},
         {"", "", "WF", "HF"},
         ""},
        {"no type, a pager, a voice line",
         {"N:A;;;;", "TEL:N", "TEL;TYPE=pager:P", "TEL;TYPE=voice:V"},
         {"P", "V", "", "N"},
         ""},
        {"a second home number moves on",
         {"N:A;;;;", "TEL;TYPE=home:H1", "TEL;TYPE=home:H2", "TEL;TYPE=home:H3"},
         {"H1", "H2", "H3", ""},
         ""},
        {"a taken cell wraps round to the first field",
         {"N:A;;;;", "TEL;TYPE=cell:C1", "TEL;TYPE=cell:C2"},
         {"C2", "", "", "C1"},
         ""},
        {"the preferred number chooses first",
         {"N:A;;;;", "TEL;TYPE=home:H1", "TEL;TYPE=home,pref:H2"},
         {"H2", "H1", "", ""},
         ""},
        {"a fifth number goes to the remarks",
         {"N:A;;;;", "TEL;TYPE=home:1", "TEL;TYPE=home:2", "TEL;TYPE=home:3", "TEL;TYPE=home:4",
          "TEL;TYPE=home:5", "NOTE:Note"},
         {"1", "2", "3", "4"},
         "Note\r\nPhone: 5"},
        {"an empty number is no number",
         {"N:A;;;;", "TEL;TYPE=home:", "TEL;TYPE=home:H"},
         {"H", "", "", ""},
         ""},
    };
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
    EXPECT_EQ(record[Field::Email], "preferred@example.org");
    EXPECT_EQ(record[Field::Comment],
              "E-mail: first@example.org\r\nE-mail: third@example.org\r\nURL: http://example.org");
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
        {"BDAY:--0624", DateOrder::DayMonth, "  -  -  ", "Birthday: 24-06"},
        {"BDAY:--06-24", DateOrder::MonthDay, "  -  -  ", "Birthday: 06-24"},
        {"BDAY:1961-02-30", DateOrder::DayMonth, "  -  -  ", "Birthday: 1961-02-30"},
        {"BDAY;VALUE=text:circa 1800", DateOrder::DayMonth, "  -  -  ", "Birthday: circa 1800"},
        {"X-ZVM97-BIRTH:31-02-  ", DateOrder::DayMonth, "31-02-  ", ""},
    };
    for (const Case& c : cases) {
        const auto contact = mapped({"N:A;;;;", c.bday}, c.order);
        ASSERT_TRUE(contact.has_value());
        EXPECT_EQ(contact->record[Field::Birth], c.birth) << c.bday;
        EXPECT_EQ(contact->record[Field::Comment], c.comment) << c.bday;
    }
}

TEST(CardMapping, TheFirstCategoryIsTheStatus)
{
    EXPECT_EQ(recordOf({"N:A;;;;", "CATEGORIES:,Client\\, VIP,Friend"})[Field::Filter], "Client, VIP");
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
    const std::string note(190, 'n');
    auto contact = mapped({"N:A;;;;", "NOTE:" + note, "EMAIL:a@x.org", "EMAIL:b@x.org", "URL:u"});
    ASSERT_TRUE(contact.has_value());
    // 190 + CR LF + "URL: u" = 198 fits; an e-mail line would not.
    EXPECT_EQ(contact->record[Field::Comment], note + "\r\nURL: u");
    EXPECT_EQ(contact->fit, (FitCounts{0, 0, 1}));

    contact = mapped({"N:A;;;;", "NOTE:" + std::string(250, 'n'), "URL:u"});
    EXPECT_EQ(contact->record[Field::Comment], std::string(200, 'n'));
    EXPECT_EQ(contact->fit, (FitCounts{1, 0, 1}));

    // A cut never leaves half of a line break.
    contact = mapped({"N:A;;;;", "NOTE:" + std::string(199, 'n') + "\\nmore"});
    EXPECT_EQ(contact->record[Field::Comment], std::string(199, 'n'));
    EXPECT_EQ(contact->fit.shortenedFields, 1u);

    contact = mapped({"N:A;;;;", "NOTE:first\\nsecond", "NOTE:third"});
    EXPECT_EQ(contact->record[Field::Comment], "first\r\nsecond\r\nthird");
}
