/*
 * Tests the in-memory contact index, a sorted chain of nodes reached from head() and through Next.
 * Each node's key is the last name, a space and the first name, each cut to its capacity. Single
 * inserts, bulk assign and InsertNodes, and the Insertion batch that joins the index only at
 * finish() are checked against WalkedList. WalkedList is a plain vector that puts each key before
 * the first key not less than it, so equal keys come newest first. Removal, reuse of freed nodes,
 * and agreement between nodes() and the Next chain are checked too.
 */
#include "book/ContactIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using book::ContactIndex;
using book::NodeImage;

namespace {

// Builds a node image the way the index gets one from a stored record, with only the two name
// fields set.
NodeImage image(std::int32_t recNo, const std::string& last, const std::string& first = {})
{
    book::ContactRecord record;
    record[book::Field::LastName] = last;
    record[book::Field::FirstName] = first;
    return NodeImage::fromRecord(recNo, record);
}

// (RecNo, Key) along the Next chain.
std::vector<std::pair<int, std::string>> chain(const ContactIndex& index)
{
    std::vector<std::pair<int, std::string>> out;
    // Follows Next from the head until null, so the result shows the linked order.
    for (auto* node = index.head(); node; node = node->Next) {
        out.emplace_back(node->RecNo, std::string(node->Key()));
    }
    return out;
}

} // namespace

TEST(EntryText, LastNameSpaceFirstNameWithNoTrimming)
{
    EXPECT_EQ(image(1, "Martin", "Anne").Key(), "Martin Anne");
    // An empty first name still leaves the separating space, so the key is "Martin " and not
    // "Martin".
    EXPECT_EQ(image(1, "Martin", "").Key(), "Martin ");
    // Leading and trailing spaces are kept exactly as typed.
    EXPECT_EQ(image(1, " de Vries", "Jan ").Key(), " de Vries Jan ");
    // With 40-character names, the last name is cut to 30 and the first to 30, giving a
    // 61-character key.
    EXPECT_EQ(image(1, std::string(40, 'L'), std::string(40, 'F')).Key(),
              std::string(30, 'L') + " " + std::string(30, 'F'))
        << "names are cut to their capacity first";
}

TEST(ContactFields, EveryFieldReadsBackAfterTheKey)
{
    book::ContactRecord record;
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        record.fields[i] = "field" + std::to_string(i);
    }
    // 250 characters, more than the Comment capacity of 200 that fromRecord cuts it to.
    record[book::Field::Comment] = std::string(250, 'c');
    const auto fields = book::ContactFields::fromRecord(record);
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        const auto f = static_cast<book::Field>(i);
        if (f != book::Field::Comment) {
            EXPECT_EQ(fields[f], record[f]) << i;
        }
    }
    EXPECT_EQ(fields[book::Field::Comment], std::string(200, 'c'));
    // Field 1 comes first in the key and field 0 second, so index 1 is the last name and index 0
    // the first name.
    EXPECT_EQ(fields.key(), "field1 field0");
}

TEST(ContactIndex, InsertKeepsByteWiseOrderAndPutsEqualKeysLastInsertedFirst)
{
    ContactIndex index;
    index.InsertNode(image(1, "martin", "Anne"));
    index.InsertNode(image(2, "Martin", "Anne"));
    index.InsertNode(image(3, "\xC9mile")); // É sorts after every ASCII letter
    index.InsertNode(image(4, "Dupont", "Marc"));
    index.InsertNode(image(5, "de Vries", "Jan"));
    index.InsertNode(image(6, "Martin", "Anne"));
    // In byte order upper-case letters come before lower-case, so "de Vries" falls between
    // "Martin" and "martin". Records 6 and 2 share a key, and 6, inserted later, comes first.
    const std::vector<std::pair<int, std::string>> expected = {
        {4, "Dupont Marc"},  {6, "Martin Anne"}, {2, "Martin Anne"},
        {5, "de Vries Jan"}, {1, "martin Anne"}, {3, "\xC9mile "},
    };
    EXPECT_EQ(chain(index), expected);
    EXPECT_EQ(index.size(), 6u);
    // FindNode returns the first node with an equal key in chain order, here record 6.
    EXPECT_EQ(index.FindNode("Martin Anne")->RecNo, 6);
    EXPECT_EQ(index.FindNode("Martin"), nullptr) << "keys match exactly, not as prefixes";
    EXPECT_EQ(index.FindNode("MARTIN Anne"), nullptr) << "case-sensitive";
}

TEST(ContactIndex, PrefixSortsBeforeLongerKey)
{
    ContactIndex index;
    index.InsertNode(image(1, "Ab", "c"));
    index.InsertNode(image(2, "Ab", ""));
    index.InsertNode(image(3, "A", ""));
    // "A " comes before "Ab " because a space (0x20) is less than 'b', and "Ab " comes before "Ab
    // c" because it is a prefix of it.
    EXPECT_EQ(chain(index), (std::vector<std::pair<int, std::string>>{{3, "A "}, {2, "Ab "}, {1, "Ab c"}}));
}

TEST(ContactIndex, RemoveUnlinksHeadMiddleAndTail)
{
    ContactIndex index;
    for (int i = 1; i <= 4; ++i) {
        // Keys "B ", "C ", "D " and "E " for records 1 to 4.
        index.InsertNode(image(i, std::string(1, static_cast<char>('A' + i))));
    }
    // Removes a middle node (C), then the head (B), then the tail (E), which leaves record 3's "D
    // ".
    EXPECT_TRUE(index.remove(index.FindNode("C ")));
    EXPECT_TRUE(index.remove(index.head()));
    EXPECT_TRUE(index.remove(index.FindNode("E ")));
    EXPECT_EQ(chain(index), (std::vector<std::pair<int, std::string>>{{3, "D "}}));
    // This node does not belong to the index, and remove must return false for it.
    const book::IndexNode stranger;
    EXPECT_FALSE(index.remove(&stranger));
    EXPECT_TRUE(index.remove(index.head()));
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.size(), 0u);
}

// The index as a plain linked list: every insert walks from the head past
// the keys that are less and goes in front of the first that is not, and every
// lookup walks from the head to the first equal key.
class WalkedList {
public:
    // Walks to the first key not less than the new one; inserting in front of it puts a duplicate
    // ahead of its older equals.
    void insert(int recNo, const std::string& key)
    {
        auto at = m_nodes.begin();
        while (at != m_nodes.end() && at->second < key) {
            ++at;
        }
        m_nodes.insert(at, {recNo, key});
    }
    // Returns the record number of the first equal key, or -1, to compare with FindNode's node.
    int find(const std::string& key) const
    {
        for (const auto& node : m_nodes) {
            if (node.second == key) {
                return node.first;
            }
        }
        return -1;
    }
    // Removes only the first equal key, the same node FindNode would return.
    void removeFirst(const std::string& key)
    {
        for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) {
            if (it->second == key) {
                m_nodes.erase(it);
                return;
            }
        }
    }
    const std::vector<std::pair<int, std::string>>& chain() const { return m_nodes; }

private:
    std::vector<std::pair<int, std::string>> m_nodes;
};

TEST(ContactIndex, BehavesAsTheWalkedListOnRandomBooks)
{
    // A fixed seed, so every run uses the same books and any failure repeats.
    std::mt19937 random(97);
    // Few distinct names, so that equal keys are common.
    const std::vector<std::string> names = {"Martin",   "martin", "Dupont", "de Vries",
                                            "\xC9mile", "Zoe",    "A",      "Ab"};
    auto randomImage = [&](int recNo) {
        // Both names come from the list, so there are at most 8 times 8, or 64, distinct keys.
        return image(recNo, names[random() % names.size()], names[random() % names.size()]);
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A book read from a file...
        std::vector<NodeImage> images;
        WalkedList walked;
        // Between 1 and 200 records per round.
        const int count = 1 + static_cast<int>(random() % 200);
        for (int i = 0; i < count; ++i) {
            images.push_back(randomImage(i + 1));
            walked.insert(i + 1, std::string(images.back().Key()));
        }
        ContactIndex index;
        // assign builds the whole index at once and must give the same chain as inserting the
        // records one by one from record 1 upward.
        index.assign(images);
        ASSERT_EQ(chain(index), walked.chain());

        // ...then edited: contacts added, found and deleted by name, and
        // added many at once, as an import adds them.
        int recNo = 1000;
        for (int step = 0; step < 100; ++step) {
            const NodeImage other = randomImage(++recNo);
            const std::string key(other.Key());
            // 0 finds and removes, 1 adds a batch, and 2 or 3 insert one node, so single inserts
            // are twice as common as either other step.
            const auto what = random() % 4;
            if (what == 0) {
                const book::IndexNode* node = index.FindNode(key);
                // Both sides must agree even when the key is absent, each giving -1.
                ASSERT_EQ(node ? node->RecNo : -1, walked.find(key));
                if (node) {
                    ASSERT_TRUE(index.remove(node));
                    walked.removeFirst(key);
                }
            } else if (what == 1) {
                // The Insertion collects nodes apart from the index, and finish() links them in.
                ContactIndex::Insertion insertion(index);
                // many can be 0, an empty batch, which finish must accept as well.
                const int many = static_cast<int>(random() % 40);
                for (int i = 0; i < many; ++i) {
                    const NodeImage added = i == 0 ? other : randomImage(++recNo);
                    insertion.add(added);
                    walked.insert(added.RecNo, std::string(added.Key()));
                }
                // added() holds every node collected so far, and finish empties it.
                ASSERT_EQ(insertion.added().size(), static_cast<std::size_t>(many));
                ASSERT_EQ(index.size() + insertion.added().size(), walked.chain().size())
                    << "the nodes join the index only when it is finished";
                insertion.finish();
                ASSERT_TRUE(insertion.added().empty());
                ASSERT_EQ(chain(index), walked.chain());
            } else {
                index.InsertNode(other);
                walked.insert(other.RecNo, key);
            }
        }
        ASSERT_EQ(chain(index), walked.chain());
        ASSERT_EQ(index.size(), walked.chain().size());
        // The array and the linked list agree.
        const auto nodes = index.nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            ASSERT_EQ(nodes[i]->Next, i + 1 < nodes.size() ? nodes[i + 1] : nullptr);
            ASSERT_EQ(index.find(nodes[i]), nodes[i]);
        }
    }
}

TEST(ContactIndex, NodesCarryTheSixteenFieldsAndZeroPrintValues)
{
    book::ContactRecord record;
    record[book::Field::LastName] = "Martin";
    record[book::Field::Cell] = "555-0100";
    record[book::Field::Filter] = "Friend";
    record[book::Field::Extra1] = "not copied";
    ContactIndex index;
    // Extra1 is set too; only the other fields are checked on the node.
    auto* node = index.InsertNode(NodeImage::fromRecord(7, record));
    EXPECT_EQ(node->fields[book::Field::Cell], "555-0100");
    EXPECT_EQ(node->fields[book::Field::Filter], "Friend");
    // A new node's print values start at zero.
    EXPECT_EQ(node->PrintHeight, 0);
    EXPECT_EQ(node->PrintColumn, 0);
    EXPECT_EQ(node->RecNo, 7);
}

TEST(ContactIndex, ALargeBookIsIndexedInKeyOrder)
{
    std::vector<NodeImage> images;
    std::mt19937 random(1);
    // 300000 records over at most 50000 distinct keys, so most keys repeat several times.
    for (int i = 0; i < 300000; ++i) {
        images.push_back(image(i + 1, "Name" + std::to_string(random() % 50000), "F"));
    }
    ContactIndex index;
    index.assign(images);
    ASSERT_EQ(index.size(), 300000u);
    std::size_t walked = 0;
    for (auto* node = index.head(); node; node = node->Next) {
        ++walked;
        if (node->Next) {
            // Each adjacent pair must be in non-decreasing key order; among equal keys the higher
            // record number comes first.
            ASSERT_LE(node->Key(), node->Next->Key());
            if (node->Key() == node->Next->Key()) {
                ASSERT_GT(node->RecNo, node->Next->RecNo) << "the one read last comes first";
            }
        }
    }
    EXPECT_EQ(walked, 300000u);
    index.clear();
    EXPECT_TRUE(index.empty());
}

TEST(ContactIndex, RemovedNodesAreReusedWithoutDisturbingTheOthers)
{
    ContactIndex index;
    // Three distinct keys, built in one call.
    index.assign({image(1, "B"), image(2, "D"), image(3, "F")});
    for (int round = 0; round < 100; ++round) {
        // Each round removes "D " and inserts it again, so the freed node is taken up by the next
        // insert and its print values must read zero again.
        ASSERT_TRUE(index.remove(index.FindNode("D ")));
        auto* node = index.InsertNode(image(2, "D"));
        EXPECT_EQ(node->PrintHeight, 0);
        EXPECT_EQ(node->PrintColumn, 0);
        index.InsertNode(image(100 + round, "Z"));
    }
    // The 3 original nodes plus one Z node per round for 100 rounds.
    EXPECT_EQ(index.size(), 103u);
    auto keys = chain(index);
    EXPECT_EQ(keys[0], (std::pair<int, std::string>{1, "B "}));
    EXPECT_EQ(keys[1], (std::pair<int, std::string>{2, "D "}));
    EXPECT_EQ(keys[2], (std::pair<int, std::string>{3, "F "}));
    // The Z records are 100 to 199; the last one, 199, sorts first among them, directly after F.
    EXPECT_EQ(keys[3].first, 199) << "the last Z inserted comes first among the Zs";
}

TEST(ContactIndex, ManyInsertedAtOnceGoWhereOneByOneWouldPutThem)
{
    // Equal keys in the index and among the new ones: each new one goes
    // before the older ones of its key, the last added first.
    ContactIndex index;
    index.InsertNode(image(1, "Martin", "Anne"));
    index.InsertNode(image(2, "Zola"));
    index.InsertNode(image(3, "Adams"));
    const std::vector<NodeImage> images = {image(4, "Martin", "Anne"), image(5, "Bernard"),
                                           image(6, "Martin", "Anne"), image(7, "Zz"), image(8, "A")};
    // InsertNodes must give the chain that inserting 4, 5, 6, 7 and 8 one by one would give: 6
    // before 4 before the existing 1, and 8 ahead of Adams because a space sorts before 'd'.
    index.InsertNodes(images);
    const std::vector<std::pair<int, std::string>> expected = {
        {8, "A "},          {3, "Adams "},      {5, "Bernard "}, {6, "Martin Anne"},
        {4, "Martin Anne"}, {1, "Martin Anne"}, {2, "Zola "},    {7, "Zz "},
    };
    EXPECT_EQ(chain(index), expected);
    EXPECT_EQ(index.FindNode("Martin Anne")->RecNo, 6);
    // An empty batch leaves the chain as it was.
    index.InsertNodes({});
    EXPECT_EQ(chain(index), expected);

    // Into an empty index, and the last node of the array linked to none.
    ContactIndex empty;
    empty.InsertNodes(images);
    EXPECT_EQ(empty.size(), images.size());
    // In an empty index, the last node of the array must end the chain with a null Next.
    EXPECT_EQ(empty.nodes().back()->Next, nullptr);
    EXPECT_EQ(empty.head()->RecNo, 8);
}

TEST(ContactIndex, AnInsertionDroppedUnfinishedLeavesTheIndexAsItWas)
{
    ContactIndex index;
    index.InsertNode(image(1, "Martin"));
    const auto before = chain(index);
    {
        // The Insertion is destroyed without finish(), and its nodes must not show up in the
        // index.
        ContactIndex::Insertion insertion(index);
        insertion.add(image(2, "Adams"));
        insertion.add(image(3, "Zola"));
        EXPECT_EQ(index.FindNode("Adams "), nullptr);
    }
    EXPECT_EQ(chain(index), before);
    EXPECT_EQ(index.size(), 1u);
    // The nodes it took are given back and used again.
    auto* reused = index.InsertNode(image(4, "Bernard"));
    EXPECT_EQ(reused->RecNo, 4);
    EXPECT_EQ(reused->PrintHeight, 0);
    EXPECT_EQ(chain(index), (std::vector<std::pair<int, std::string>>{{4, "Bernard "}, {1, "Martin "}}));
}
