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
    for (const Case& c : cases) {
        book::ContactRecord other = anne();
        other[c.field] = c.text;
        EXPECT_EQ(exchange::isSameContact(ContactTexts::of(original), ContactTexts::of(other)), c.same)
            << c.what;
    }
}

TEST(Duplicates, ThePhonesMayBeInOtherFields)
{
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
    filter.add(ContactTexts::of(a));
    EXPECT_FALSE(filter.contains(ContactTexts::of(b)));
}
