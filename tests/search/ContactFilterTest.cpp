/*
 * Checks that ContactFilter, given every node of a ContactIndex through setAll, returns for each
 * query the same contacts in the same order as a ContactMatcher run over every node from scratch.
 * The fixture fills the index in SetUp and keeps one filter across a test's queries, so a filter
 * that reuses earlier results is compared after each step. Changes to the book reach the filter
 * only through changed, added and removed, which tests call next to the index's own updates.
 * takeAll hands back the whole list and leaves the filter empty, and heldBytes shows what its kept
 * lists cost.
 */
#include "search/ContactFilter.h"
#include "SearchContacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using book::Field;
using search::ContactFilter;
using search::SearchQuery;
using searchtest::contact;

namespace {

using Nodes = std::vector<const book::IndexNode*>;

// Wraps the index's own order, so the filter keeps its lists in the order everyone() returns.
bool listLess(const book::IndexNode& a, const book::IndexNode& b)
{
    return book::indexOrderLess(a, b);
}

// A few contacts in list order, and the filter over them.
class ContactFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        add(contact(1,
                    {{Field::LastName, "Dupont"}, {Field::City, "Lyon"}, {Field::Phone1, "04 72 00 00 00"}}));
        add(contact(
            2, {{Field::LastName, "Dupuis"}, {Field::City, "Paris"}, {Field::Phone1, "+33 4 72 10 20 30"}}));
        add(contact(3, {{Field::LastName, "Durand"}, {Field::Comment, "du pont des Arts"}}));
        add(contact(4, {{Field::LastName, "Martin"}, {Field::Cell, "33 12"}}));
        add(contact(5, {{Field::LastName, "\xC9"
                                          "douard"},
                        {Field::Email, "ed+33@example.org"}}));
        // Called after all five inserts, so the filter starts from the full list in index order.
        filter.setAll(everyone());
    }

    void add(const book::NodeImage& image) { index.InsertNode(image); }
    Nodes everyone() const { return {index.nodes().begin(), index.nodes().end()}; }
    // The contacts `typed` finds, looked for one by one.
    Nodes found(const std::string& typed) const
    {
        // The reference result: a fresh matcher over every node, sharing nothing with filter.
        const SearchQuery query = SearchQuery::parse(typed);
        search::ContactMatcher matcher(query);
        Nodes out;
        for (const book::IndexNode* node : index.nodes()) {
            if (matcher.matches(node->fields)) {
                out.push_back(node);
            }
        }
        return out;
    }
    static std::vector<std::string> names(const Nodes& nodes)
    {
        std::vector<std::string> out;
        for (const book::IndexNode* node : nodes) {
            // Compared by last name, so a failure prints readable lists.
            out.emplace_back(node->fields[Field::LastName]);
        }
        return out;
    }

    book::ContactIndex index;
    ContactFilter filter{listLess};
};

} // namespace

TEST_F(ContactFilterTest, EachKeyFindsWhatASearchFromScratchFinds)
{
    // Typed, extended, cut back and changed, as a user does.
    const std::vector<std::string> typing = {
        "d",
        "du",
        "dup",
        "dupo",
        "dup",
        "du",
        "du p",
        "du pa",
        "",
        "+",
        "+3",
        "+33",
        "33",
        "3",
        "0472",
        "047",
        "e",
        "ed",
        "\xC9"
        "d",
        "x",
        "",
    };
    // One filter takes the whole sequence in turn, so a step that narrows may search only the
    // previous matches, while cutting back, as from "dup" to "du", must search wider again; each
    // result must still equal a search from scratch.
    for (const std::string& typed : typing) {
        EXPECT_EQ(names(filter.filter(SearchQuery::parse(typed))), names(found(typed)))
            << '"' << typed << '"';
    }
}

TEST_F(ContactFilterTest, ChangedContactsAreSearchedAgain)
{
    ASSERT_EQ(names(filter.filter(SearchQuery::parse("lyo"))), std::vector<std::string>{"Dupont"});
    // Martin moves to Lyon: the next letter finds him, though he was not among the matches.
    book::IndexNode* martin = index.FindNode("Martin ");
    ASSERT_NE(martin, nullptr);
    index.replaceFields(*martin, contact(4, {{Field::LastName, "Martin"}, {Field::City, "Lyon"}}).fields);
    // Without this the filter could narrow "lyo" to "lyon" within its old matches and miss contact
    // 4, which matched nothing before.
    filter.changed();
    EXPECT_EQ(names(filter.filter(SearchQuery::parse("lyon"))),
              (std::vector<std::string>{"Dupont", "Martin"}));
}

TEST_F(ContactFilterTest, ContactsAddedAndRemovedKeepTheWholeListInOrder)
{
    // Leaves a narrowed result in the filter, so the add and the remove land while a search is
    // going on.
    filter.filter(SearchQuery::parse("du"));
    const book::IndexNode* added = index.InsertNode(contact(6, {{Field::LastName, "Dumas"}}));
    filter.added(*added);
    EXPECT_TRUE(filter.matches(*added));
    const book::IndexNode* dupuis = index.FindNode("Dupuis ");
    // The filter is told while the node still exists; the index removes it only afterwards.
    filter.removed(*dupuis);
    index.remove(dupuis);
    // The whole list holds the added contact in its place and no longer the removed one, in the
    // index's order.
    EXPECT_EQ(filter.all(), everyone());
    EXPECT_EQ(names(filter.filter(SearchQuery::parse("dup"))), std::vector<std::string>{"Dupont"});
    // Returns the whole list and keeps nothing behind.
    EXPECT_EQ(filter.takeAll(), everyone());
    EXPECT_TRUE(filter.all().empty());
}

// A search keeps its lists while it goes on, and ending it frees them: the
// memory it took is the book's again.
TEST_F(ContactFilterTest, EndingTheSearchFreesItsLists)
{
    filter.filter(SearchQuery::parse("d"));
    filter.filter(SearchQuery::parse("du"));
    EXPECT_GT(filter.heldBytes(), 0u);
    EXPECT_EQ(filter.takeAll(), everyone());
    EXPECT_EQ(filter.heldBytes(), 0u);
}

// A long list is searched in two halves at once: what they find together is
// what a search of one contact after the other finds, in list order.
TEST(ContactFilterLongList, FindsWhatASearchOfEachContactFinds)
{
    book::ContactIndex index;
    book::ContactIndex::Filling filling(index, 30000);
    for (int i = 1; i <= 30000; ++i) {
        // The multiply and modulo give names out of the order of adding: i = 1 gives Name7919, i =
        // 2 gives Name15838.
        filling.add(contact(i, {{Field::LastName, "Name" + std::to_string(i * 7919 % 30011)},
                                {Field::Phone1, "04 72 " + std::to_string(i)}}));
    }
    filling.finish();
    const Nodes everyone(index.nodes().begin(), index.nodes().end());
    ContactFilter filter{listLess};
    filter.setAll(everyone);
    for (const char* typed : {"name1", "72 99", "name2 04"}) {
        const SearchQuery query = SearchQuery::parse(typed);
        search::ContactMatcher matcher(query);
        Nodes expected;
        std::copy_if(everyone.begin(), everyone.end(), std::back_inserter(expected),
                     [&matcher](const book::IndexNode* node) { return matcher.matches(node->fields); });
        // Makes sure each query hits enough contacts for the comparison to exercise the split
        // search.
        ASSERT_GT(expected.size(), 100u) << typed;
        // Resets before each query, since none of the three narrows the one before it.
        filter.changed();
        EXPECT_EQ(filter.filter(query), expected) << typed;
    }
}
