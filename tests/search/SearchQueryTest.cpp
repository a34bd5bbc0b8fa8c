/*
 * Tests the search texts step by step: folded turns Windows-1252 text into a lower-case key
 * without accents, nationalDigits gives the national form of a number written with an
 * international code, and SearchQuery::parse splits what is typed into words, each with its folded
 * text and its digits. ContactMatcher takes a query and checks a contact's fields, matching when
 * every word lies inside a single field, numbers also by their digits alone. narrows compares a
 * query with a wider one, word by word.
 */
#include "search/SearchQuery.h"
#include "SearchContacts.h"
#include "search/SearchFolding.h"

#include <gtest/gtest.h>

using book::Field;
using search::ContactMatcher;
using search::SearchQuery;
using searchtest::contact;
using searchtest::Filled;

TEST(SearchFolding, CaseAndAccentsFoldAway)
{
    struct Case {
        const char* text; // Windows-1252
        const char* key;
    } cases[] = {
        {"\xC9ric", "eric"},
        {"FRAN\xC7OIS", "francois"},
        {"L\xE9vesque-C\xF4t\xE9", "levesque-cote"},
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE5", "aaaaaaaa"},
        {"\xD8sterg\xE5rd", "ostergard"},
        {"\x8C"
         "uvre \x9C"
         "uf",
         "oeuvre oeuf"},
        {"\xC6sop \xE6on", "aesop aeon"},
        {"Bahnhofstra\xDF"
         "e",
         "bahnhofstrasse"},
        {"\x8A"
         "koda \x8E"
         "i\x9E"
         "ek \x9F"
         "ves",
         "skoda zizek yves"},
        {"\xDE"
         "ora",
         "thora"},
        {"m\xB2 1\xAA", "m2 1a"},
        {"\x80 12, 50% @ \xAB"
         "x\xBB",
         "\x80 12, 50% @ \xAB"
         "x\xBB"}, // signs stay
    };
    for (const Case& c : cases) {
        // Compares the whole key, so a character that folds to two letters shows up as a longer
        // key, as in the cases whose keys are longer than their texts.
        EXPECT_EQ(search::folded(c.text), c.key) << c.text;
    }
}

TEST(SearchFolding, InternationalNumbersInTheirNationalForm)
{
    struct Case {
        const char* phone;
        const char* national;
    } cases[] = {
        {"+33 4 72 00 00 00", "0472000000"},
        {"+33472000000", "0472000000"},
        {"0033 (0)4 72 00 00 00", "00472000000"}, // as written: the (0) stays
        {"+44 20 7946 0000", "02079460000"},
        {"+352 26 12 34", "0261234"}, // a three-digit code
        {"+7 495 123 45 67", "84951234567"},
        {"+1 514 555 1234", ""}, // its digits hold the national form already
        {"04 72 00 00 00", ""},
        {"+33", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The code after + is dropped and a national prefix put before the rest: "+33 4 72 00 00
        // 00" gives 0 then 472000000; with 0033 written out the code becomes 0 and the (0) digit
        // stays, giving 00472000000; the +7 case takes 8 instead of 0; no code, or nothing after
        // it, gives an empty text.
        EXPECT_EQ(search::nationalDigits(c.phone), c.national) << c.phone;
    }
}

TEST(SearchQuery, WordsAreFoldedAndNumberPiecesKeepTheirDigits)
{
    // Space and tab both split, and leading or trailing blanks make no empty words; each expected
    // Word pairs the folded word with its digits, so "4-72" keeps 472 while "a.b" has none.
    const SearchQuery query = SearchQuery::parse("  \xC9ric\t+33 (514) 4-72  a.b ");
    const std::vector<SearchQuery::Word> expected = {
        {"eric", ""}, {"+33", "33"}, {"(514)", "514"}, {"4-72", "472"}, {"a.b", ""},
    };
    EXPECT_EQ(query.words(), expected);
    // A query of blanks only has no words at all.
    EXPECT_TRUE(SearchQuery::parse(" \t ").empty());
}

TEST(SearchQuery, MatchesWhenEveryWordIsInSomeField)
{
    // Fills every field once, so the cases show which fields are searched and how.
    const Filled anne = {
        {Field::LastName, "Martin"},
        {Field::FirstName, "Anne-\xC9lise"},
        {Field::Organisation, "Soci\xE9t\xE9 G\xE9n\xE9rale"},
        {Field::Address1, "12, rue de la Paix"},
        {Field::City, "Montr\xE9"
                      "al"},
        {Field::Zip, "H2X 1Y4"},
        {Field::State, "Qu\xE9"
                       "bec"},
        {Field::Country, "Canada"},
        {Field::Phone1, "04 72 00 00 00"},
        {Field::Phone2, "+33 4 78 11 22 33"},
        {Field::Phone3, "514-555-1234 poste 12"},
        {Field::Cell, "(438) 555-9876"},
        {Field::Email, "anne.martin@example.org"},
        {Field::Comment, "Code de la porte : 4512\r\nAime le th\xE9"},
        {Field::Birth, "12-05-80"},
        {Field::Filter, "Coll\xE8gue"},
    };
    struct Case {
        const char* typed;
        bool found;
    } cases[] = {
        {"martin", true},
        {"ELISE", true},
        {"\xE9lise anne", true},
        {"societe", true},
        {"rue paix", true},
        {"montreal", true},
        {"h2x", true},
        {"quebec", true},
        {"canada", true},
        {"example.org", true},
        {"porte", true},
        {"th\xC9", true},
        {"collegue", true},
        {"0472", true}, // the digits of a spaced number
        {"04 72", true},
        {"0478", true}, // the national form of "+33 4 78 ..."
        {"+33 4 78", true},
        {"5551234", true},
        {"(514) 555", true},
        {"438-555", true},
        {"poste", true},
        {"4512", true},         // a number in the comments
        {"martin lyon", false}, // every word must be found
        {"martinanne", false},  // not across two fields
        {"0000514", false},     // nor across two numbers
        {"1205", false},        // the date is not searched
        {"12-05", false},
        {"generale12", false}, // nor across two fields after the names
        {"+", true},           // a sign alone is looked for as it is, here in a number
        {"/", false},
        {"xyz", false},
    };
    // The same contact with a character that folds to two (œ): its fields
    // are folded one by one instead of its text at once.
    book::NodeImage withLigature = contact(2, anne);
    book::ContactRecord record;
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        // Copies each field of the image already built into a record, so only the added comment
        // line differs between the two nodes and every case must answer the same for both.
        record.fields[i] = withLigature.fields[static_cast<Field>(i)];
    }
    record[Field::Comment] += "\r\nMan\x9C"
                              "uvres";
    withLigature = book::NodeImage::fromRecord(2, record);

    book::ContactIndex index;
    for (const book::IndexNode* node : {index.InsertNode(contact(1, anne)), index.InsertNode(withLigature)}) {
        for (const Case& c : cases) {
            // Each case is parsed anew and matched alone against the node's fields.
            const SearchQuery query = SearchQuery::parse(c.typed);
            EXPECT_EQ(ContactMatcher(query).matches(node->fields), c.found)
                << c.typed << " in " << node->RecNo;
        }
        EXPECT_TRUE(ContactMatcher(SearchQuery{}).matches(node->fields)) << "no word matches every contact";
        // Only the second node holds the line with the ligature.
        EXPECT_EQ(ContactMatcher(SearchQuery::parse("manoeuvres")).matches(node->fields), node->RecNo == 2);
    }
}

TEST(SearchQuery, AWordIsFoundWhereverItLiesInTheContactsText)
{
    // The word moves through the text a byte at a time, across the first
    // bytes folded alone; after it, or not, a character that folds to two.
    for (const bool ligature : {false, true}) {
        // Up to 30 leading q bytes push the word one byte further each time.
        for (int before = 0; before <= 30; ++before) {
            SCOPED_TRACE(testing::Message() << before << (ligature ? " with a ligature" : ""));
            book::ContactIndex index;
            const book::IndexNode* node =
                index.InsertNode(contact(1, {{Field::LastName, "A"},
                                             {Field::FirstName, ""},
                                             {Field::Organisation, std::string(50, 'o')},
                                             {Field::Address1, std::string(before, 'q') + "Str\xE0"
                                                                                          "ddle"},
                                             {Field::City, "Zed"},
                                             {Field::Comment, ligature ? "C\x9Cur" : "Coeur"}}));
            for (const auto& [typed, found] :
                 {std::pair{"stradd", true}, std::pair{"straddle", true}, std::pair{"a straddle zed", true},
                  std::pair{"straddle coeur", true}, std::pair{"straddlezed", false},
                  std::pair{"straddle lyon", false}}) {
                // "straddlezed" fails because it would span Address1 and City, while "a straddle
                // zed" passes with each word in its own field.
                EXPECT_EQ(ContactMatcher(SearchQuery::parse(typed)).matches(node->fields), found) << typed;
            }
        }
    }
}

TEST(SearchQuery, NarrowsWhenEachWordOfTheWiderOneIsPartOfAWord)
{
    struct Case {
        const char* wider;
        const char* query;
        bool narrows;
    } cases[] = {
        {"du", "dup", true},        {"dup", "du", false},    {"du", "du pont", true},
        {"du pont", "pont", false}, {"a b", "ab", true},     {"pont du", "dupont", true},
        {"4", "+4", true},          {"04", "04 72", true},   {"+", "+3", false}, // "33" has no +
        {"-", "a-b", true},         {"\xC9r", "eric", true}, {"", "eric", true},
    };
    for (const Case& c : cases) {
        // narrows is called on the narrower query with the wider one as argument; the case with
        // the accented wider word shows the wider word is folded before comparing.
        EXPECT_EQ(SearchQuery::parse(c.query).narrows(SearchQuery::parse(c.wider)), c.narrows)
            << '"' << c.wider << "\" to \"" << c.query << '"';
    }
}
