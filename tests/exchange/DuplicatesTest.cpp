/*
 * Tests how two contacts are judged the same and when an incoming card counts as a duplicate. Each
 * table starts from anne() and changes one field per case, so a case shows that field's effect
 * alone. isSameContact is checked directly. DuplicateFilter is filled with add and asked through
 * contains, which holds a card a duplicate when it is the same contact as some added entry and
 * brings nothing that entry lacks; bringsNothingNew checks that for a single pair.
 */
#include "ExchangeFixtures.h"

#include "book/ContactIndex.h"
#include "exchange/Duplicates.h"

#include <gtest/gtest.h>

using book::Field;
using exchange::ContactTexts;
using fixtures::imported;

namespace {

book::ContactRecord anne()
{
    // Two phones, so cases can add one, drop one or move them between fields.
    return imported({{Field::LastName, "Dupont"},
                     {Field::FirstName, "Anne"},
                     {Field::Phone1, "111"},
                     {Field::Cell, "222"},
                     {Field::Email, "anne@example.org"},
                     {Field::City, "Lyon"}});
}

} // namespace

TEST(Duplicates, SameNamesPhonesAndEmailMakeTheSameContact)
{
    struct Case {
        const char* what;
        Field field;
        const char* text;
        bool same;
    } cases[] = {
        {"another city", Field::City, "Paris", true},
        {"other remarks", Field::Comment, "Met in 2001", true},
        {"another first name", Field::FirstName, "Annie", false},
        {"another last name", Field::LastName, "Dupond", false},
        {"a name differing in case", Field::LastName, "DUPONT", false},
        {"another e-mail", Field::Email, "anne@example.com", false},
        {"a phone more", Field::Phone2, "333", false},
        {"a phone less", Field::Cell, "", false},
    };
    const book::ContactRecord original = anne();
    // City and remarks do not matter. Names compare exactly, case included. The e-mail and the
    // whole set of phones must match, so one phone more or less makes another contact.
    for (const Case& c : cases) {
        book::ContactRecord other = anne();
        other[c.field] = c.text;
        EXPECT_EQ(exchange::isSameContact(ContactTexts::of(original), ContactTexts::of(other)), c.same)
            << c.what;
    }
}

TEST(Duplicates, ThePhonesMayBeInOtherFields)
{
    // The same numbers, 111 and 222, now sit in Phone3 and Phone1 instead of Phone1 and Cell:
    // phones compare as a set, not field by field.
    book::ContactRecord moved = anne();
    moved[Field::Phone1] = "222";
    moved[Field::Cell] = "";
    moved[Field::Phone3] = "111";
    EXPECT_TRUE(exchange::isSameContact(ContactTexts::of(anne()), ContactTexts::of(moved)));
}

TEST(Duplicates, TheFilterKnowsTheBooksContactsFromTheIndex)
{
    book::ContactIndex index;
    index.InsertNode(book::NodeImage::fromRecord(1, anne()));
    exchange::DuplicateFilter filter;
    // The filter is filled from the index's nodes, as it would be from the book's contacts.
    for (const book::IndexNode* node : index.nodes()) {
        filter.add(ContactTexts::of(node->fields));
    }
    EXPECT_TRUE(filter.contains(ContactTexts::of(anne())));
    book::ContactRecord other = anne();
    other[Field::FirstName] = "Paul";
    EXPECT_FALSE(filter.contains(ContactTexts::of(other)));
    // Texts that would run together if simply joined are told apart.
    book::ContactRecord a = imported({{Field::LastName, "Ab"}, {Field::FirstName, "c"}});
    book::ContactRecord b = imported({{Field::LastName, "A"}, {Field::FirstName, "bc"}});
    // "Ab" with "c" and "A" with "bc" would both read "Abc" if simply joined.
    filter.add(ContactTexts::of(a));
    EXPECT_FALSE(filter.contains(ContactTexts::of(b)));
}

TEST(Duplicates, ACardIsADuplicateOnlyWhenItBringsNothingTheBookLacks)
{
    struct Case {
        const char* what;
        Field field;
        const char* text;
        bool duplicate;
    } cases[] = {
        {"the same contact", Field::City, "Lyon", true},
        {"an empty field the book fills", Field::City, "", true},
        {"a blank date field", Field::Birth, "  -  -  ", true},
        {"an address the book lacks", Field::Address1, "12 rue Haute", false},
        {"another city", Field::City, "Paris", false},
        {"remarks the book lacks", Field::Comment, "Met in 2001", false},
        {"a birthday the book lacks", Field::Birth, "24-06-61", false},
        {"an organisation the book lacks", Field::Organisation, "Acme", false},
        {"a status the book lacks", Field::Filter, "Amis", false},
        {"another person", Field::FirstName, "Annie", false},
    };
    exchange::DuplicateFilter filter;
    filter.add(ContactTexts::of(anne()));
    // Card fields that are empty, blank dates such as "  -  -  ", or equal to the book's bring
    // nothing. Any other text makes the card new, even in City or Comment, which isSameContact
    // ignores. With anne() alone in the filter, contains and bringsNothingNew must agree on every
    // case.
    for (const Case& c : cases) {
        book::ContactRecord card = anne();
        card[c.field] = c.text;
        EXPECT_EQ(filter.contains(ContactTexts::of(card)), c.duplicate) << c.what;
        EXPECT_EQ(exchange::bringsNothingNew(ContactTexts::of(card), ContactTexts::of(anne())), c.duplicate)
            << c.what;
    }
}

TEST(Duplicates, ACardThatBringsNothingToOneOfTwoNamesakesIsADuplicate)
{
    book::ContactRecord inParis = anne();
    inParis[Field::City] = "Paris";
    book::ContactRecord withAddress = anne();
    withAddress[Field::Address1] = "12 rue Haute";
    withAddress[Field::City] = "";
    exchange::DuplicateFilter filter;
    filter.add(ContactTexts::of(inParis));
    filter.add(ContactTexts::of(withAddress));
    EXPECT_TRUE(filter.contains(ContactTexts::of(withAddress)));
    book::ContactRecord noCity = anne();
    noCity[Field::City] = "";
    // noCity brings nothing to either entry: its city is empty, and it only lacks the address that
    // withAddress holds.
    EXPECT_TRUE(filter.contains(ContactTexts::of(noCity)));
    EXPECT_FALSE(filter.contains(ContactTexts::of(anne()))) << "Lyon is in neither";
    // Both namesakes stay as separate entries; the second add did not replace the first.
    EXPECT_EQ(filter.size(), 2u);
}
