#pragma once

#include "book/ContactRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace book {

// How the sixteen displayed fields, FirstName through Filter, lie in a
// contact's text: the key (LastName, one space, FirstName) first, then the
// others in file order. Each field is cut to its capacity.
class FieldLengths {
public:
    // Inline: the birthday notice and the search read a field of every
    // contact, and a call per field shows in their time.
    std::size_t offsetOf(Field f) const
    {
        if (f == Field::LastName) {
            return 0;
        }
        if (f == Field::FirstName) {
            return lengthOf(Field::LastName) + 1u;
        }
        std::size_t offset = keyLength();
        for (auto j = static_cast<std::size_t>(Field::Organisation); j < static_cast<std::size_t>(f); ++j) {
            offset += m_length[j];
        }
        return offset;
    }
    std::size_t lengthOf(Field f) const { return m_length[static_cast<std::size_t>(f)]; }
    std::size_t keyLength() const { return lengthOf(Field::LastName) + 1 + lengthOf(Field::FirstName); }
    std::size_t total() const;

    // Lays out the sixteen texts, given by field number, into `into`, which
    // holds total() bytes; the texts are cut to their capacities first.
    template <typename TextOf> static FieldLengths measure(TextOf textOf);
    template <typename TextOf> void copy(TextOf textOf, char* into) const;

    bool operator==(const FieldLengths&) const = default;

private:
    std::array<std::uint8_t, kContactFieldCount> m_length{};
};

// A contact's sixteen displayed fields and its key, owning their text.
class ContactFields {
public:
    std::string_view operator[](Field f) const
    {
        return std::string_view(m_text).substr(m_lengths.offsetOf(f), m_lengths.lengthOf(f));
    }
    // The contact's list entry text, also its index key: LastName, one
    // space, FirstName, as stored (both names fit, so neither is ever cut).
    std::string_view key() const { return std::string_view(m_text).substr(0, m_lengths.keyLength()); }
    const FieldLengths& lengths() const { return m_lengths; }
    const std::string& text() const { return m_text; }

    static ContactFields fromRecord(const ContactRecord& record);
    // From the bytes of a contact record, its length bytes cut to capacity.
    static ContactFields fromBytes(const unsigned char* record);

    bool operator==(const ContactFields&) const = default;

private:
    std::string m_text;
    FieldLengths m_lengths;
};

// A node's fields: the same layout, over text the index keeps.
class NodeFields {
public:
    std::string_view operator[](Field f) const
    {
        return {m_text + m_lengths.offsetOf(f), m_lengths.lengthOf(f)};
    }
    std::string_view key() const { return {m_text, m_lengths.keyLength()}; }
    // The sixteen fields' text, laid out as `lengths()` tells.
    std::string_view text() const { return {m_text, m_lengths.total()}; }
    const FieldLengths& lengths() const { return m_lengths; }

private:
    friend class ContactIndex;
    const char* m_text = "";
    FieldLengths m_lengths;
};

// What InsertNode copies into a new node.
struct NodeImage {
    std::int32_t RecNo = 0;
    ContactFields fields;

    std::string_view Key() const { return fields.key(); }

    static NodeImage fromRecord(std::int32_t recNo, const ContactRecord& record);
};

struct IndexNode {
    std::int32_t RecNo = 0;
    // Working values of the printed layouts.
    std::int32_t PrintHeight = 0;
    std::int32_t PrintColumn = 0;
    // When it was inserted: among equal keys the later one comes first.
    std::uint32_t Inserted = 0;
    IndexNode* Next = nullptr;
    NodeFields fields;

    std::string_view Key() const { return fields.key(); }
};

// True when `a` comes before `b` in the index: ascending byte-wise order of
// Key, and among equal keys the node inserted last first.
bool indexOrderLess(const IndexNode& a, const IndexNode& b);

// The in-memory copy of every live contact: a singly linked list in ascending
// byte-wise order of Key, among equal keys the node inserted last first. The
// index owns its nodes and their texts; a freed node's memory is kept for the
// next insert. Beside the list it keeps the nodes in the same order in an
// array, so that finding a key or a node's neighbours takes a binary search
// instead of a walk.
class ContactIndex {
public:
    ContactIndex();
    ~ContactIndex();
    // The moved-from index is left empty.
    ContactIndex(ContactIndex&& other);
    ContactIndex& operator=(ContactIndex&& other);
    ContactIndex(const ContactIndex&) = delete;
    ContactIndex& operator=(const ContactIndex&) = delete;

    // The most contacts an index holds.
    static constexpr std::size_t kMaxContacts = 0x7FFFFFFE;

    IndexNode* head() const { return m_order.empty() ? nullptr : m_order.front(); }
    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    // Every node, in index order.
    std::span<IndexNode* const> nodes() const { return m_order; }

    IndexNode* InsertNode(const NodeImage& image);
    // The first node whose Key equals `key` exactly, or null.
    IndexNode* FindNode(std::string_view key) const;
    // `node` when it is one of this index's nodes, else null.
    IndexNode* find(const IndexNode* node) const;
    // Replaces the fields of `node` by `fields` of the same key.
    void replaceFields(IndexNode& node, const ContactFields& fields);
    // Unlinks and frees `node`; false when it is not in the index.
    bool remove(const IndexNode* node);
    void clear();

    // Fills an empty index with many contacts at once, in the order they are
    // read, in O(n log n); the result equals inserting them one by one.
    class Filling {
    public:
        // `expected` is how many contacts at most will be added.
        Filling(ContactIndex& index, std::size_t expected);
        void add(std::int32_t recNo, const unsigned char* recordBytes);
        void add(const NodeImage& image);
        // Orders and links the nodes added.
        void finish();

    private:
        ContactIndex& m_index;
    };
    void assign(const std::vector<NodeImage>& images);

    // Inserts many contacts into an index that may already hold others; the
    // result equals InsertNode on each in turn, but the index's array of
    // nodes is merged with the new ones once instead of being moved for each.
    //
    //     ContactIndex::Insertion insertion(index);
    //     insertion.add(image); // for each contact
    //     insertion.finish();
    //
    // The nodes added join the index at finish(); until then no lookup sees
    // them. An insertion dropped unfinished frees them.
    class Insertion {
    public:
        explicit Insertion(ContactIndex& index) : m_index(index) {}
        ~Insertion();
        Insertion(const Insertion&) = delete;
        Insertion& operator=(const Insertion&) = delete;

        const IndexNode& add(const NodeImage& image);
        // Orders the nodes added among the index's own and links them.
        void finish();

        // The nodes added and not yet finished, in the order they were added.
        std::span<IndexNode* const> added() const { return m_added; }

    private:
        ContactIndex& m_index;
        std::vector<IndexNode*> m_added;
    };
    // The same for images at hand, in their order.
    void InsertNodes(std::span<const NodeImage> images);

private:
    class TextStore;
    IndexNode* newNode();
    void freeNode(IndexNode* node);
    // A new node holding a copy of `image`, counted as the latest inserted.
    IndexNode* nodeFor(const NodeImage& image);
    template <typename TextOf> void fill(IndexNode& node, const FieldLengths& lengths, TextOf textOf);
    // Where `node` is in m_order, or m_order.size().
    std::size_t positionOf(const IndexNode* node) const;
    void sortAndLink();

    std::vector<IndexNode*> m_order;
    // Nodes are made in blocks: a large book loads into one block, in file order.
    std::vector<std::unique_ptr<IndexNode[]>> m_blocks;
    IndexNode* m_fresh = nullptr; // the unused rest of the last block
    IndexNode* m_freshEnd = nullptr;
    std::vector<IndexNode*> m_spare; // freed nodes, used first
    std::unique_ptr<TextStore> m_texts;
    std::uint32_t m_inserted = 0;
};

} // namespace book
