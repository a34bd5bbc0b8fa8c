/*
 * Turns each contact, from a record or from its raw bytes, into one packed text (LastName, a space
 * and FirstName, then the later fields) and keeps index nodes over those texts in two matching
 * forms: the sorted array m_order and a Next-linked list in the same order. Nodes come from the
 * spare list or from blocks, and texts come from TextStore pieces, which are never freed one by
 * one. InsertNode binary-searches and splices one node. Filling appends unsorted nodes and sorts
 * once in finish(). Insertion sorts its own nodes and merges them into m_order. Every ordering
 * goes through indexOrderLess.
 */
#include "book/ContactIndex.h"

#include <algorithm>
#include <cstring>

namespace book {

namespace {

constexpr int kFirst = static_cast<int>(Field::FirstName);
constexpr int kLast = static_cast<int>(Field::LastName);
// Fields after the key, in file order: Organisation through Filter.
constexpr int kAfterKey = static_cast<int>(Field::Organisation);

// Each field is a length byte at layout.offset followed by its text; a length byte above the
// capacity is read as the capacity, so the view never runs past the field's room.
std::string_view recordField(const unsigned char* record, int i)
{
    const FieldLayout& layout = kContactLayout[i];
    const int length = std::min<int>(record[layout.offset], layout.capacity);
    return {reinterpret_cast<const char*>(record + layout.offset + 1), static_cast<std::size_t>(length)};
}

// Eight bytes of a key from `from` on, as a number that orders like the bytes.
std::uint64_t keyBytes(std::string_view key, std::size_t from)
{
    // Byte k of the eight lands in bits 56-8k, so comparing the numbers compares the bytes.
    // Positions past the key's end count as zero, so the key's length must still break ties.
    std::uint64_t bytes = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        bytes = (bytes << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    return bytes;
}

} // namespace

// ---- FieldLengths ----

std::size_t FieldLengths::total() const
{
    // The names are counted only through keyLength(), which also counts the one space, so the
    // result is at least 1.
    std::size_t total = keyLength();
    for (int j = kAfterKey; j < kContactFieldCount; ++j) {
        total += m_length[j];
    }
    return total;
}

template <typename TextOf> FieldLengths FieldLengths::measure(TextOf textOf)
{
    FieldLengths lengths;
    for (int i = 0; i < kContactFieldCount; ++i) {
        // The stored length is the text's length cut to capacity, and copy() moves exactly that
        // many bytes, so longer texts are cut here.
        lengths.m_length[i] = static_cast<std::uint8_t>(
            std::min<std::size_t>(std::string_view(textOf(i)).size(), kContactLayout[i].capacity));
    }
    return lengths;
}

template <typename TextOf> void FieldLengths::copy(TextOf textOf, char* into) const
{
    auto put = [&](int i) {
        std::memcpy(into, std::string_view(textOf(i)).data(), m_length[i]);
        into += m_length[i];
    };
    // The key goes first, in the order offsetOf() and keyLength() expect.
    put(kLast);
    *into++ = ' ';
    put(kFirst);
    for (int i = kAfterKey; i < kContactFieldCount; ++i) {
        put(i);
    }
}

// ---- ContactFields and NodeImage ----

ContactFields ContactFields::fromRecord(const ContactRecord& record)
{
    auto textOf = [&record](int i) -> std::string_view { return record.fields[i]; };
    ContactFields fields;
    fields.m_lengths = FieldLengths::measure(textOf);
    // The string is sized before copy() writes total() bytes through data().
    fields.m_text.resize(fields.m_lengths.total());
    fields.m_lengths.copy(textOf, fields.m_text.data());
    return fields;
}

ContactFields ContactFields::fromBytes(const unsigned char* record)
{
    auto textOf = [record](int i) { return recordField(record, i); };
    ContactFields fields;
    fields.m_lengths = FieldLengths::measure(textOf);
    fields.m_text.resize(fields.m_lengths.total());
    fields.m_lengths.copy(textOf, fields.m_text.data());
    return fields;
}

NodeImage NodeImage::fromRecord(std::int32_t recNo, const ContactRecord& record)
{
    return NodeImage{recNo, ContactFields::fromRecord(record)};
}

bool indexOrderLess(const IndexNode& a, const IndexNode& b)
{
    const int order = a.Key().compare(b.Key()); // unsigned bytes: the key order
    // Among equal keys the larger Inserted, the later insert, comes first.
    return order != 0 ? order < 0 : a.Inserted > b.Inserted;
}

// ---- ContactIndex ----

// The nodes' texts, packed one after another into large pieces. A text let go
// of (a deleted or changed contact) is not reused: it costs a few dozen bytes
// for the rest of the run.
class ContactIndex::TextStore {
public:
    char* allocate(std::size_t size)
    {
        // The unused rest of the current piece is abandoned. The first piece is 4096 bytes, since
        // the size doubles before its first use, and later pieces double up to 256 KiB. A text
        // larger than the piece size gets a piece of exactly its own size.
        if (size > static_cast<std::size_t>(m_end - m_next)) {
            // Pieces grow from small to large: a small book takes little memory.
            m_pieceSize = std::min(m_pieceSize * 2, kLargestPiece);
            const std::size_t piece = std::max(m_pieceSize, size);
            m_pieces.push_back(std::make_unique_for_overwrite<char[]>(piece));
            m_next = m_pieces.back().get();
            m_end = m_next + piece;
        }
        char* text = m_next;
        m_next += size;
        return text;
    }

private:
    static constexpr std::size_t kLargestPiece = 256 * 1024;
    std::size_t m_pieceSize = 2048;
    std::vector<std::unique_ptr<char[]>> m_pieces;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

ContactIndex::ContactIndex() : m_texts(std::make_unique<TextStore>()) {}
ContactIndex::~ContactIndex() = default;
// It delegates to the default constructor so that `this` has a TextStore of its own to swap to
// `other`.
ContactIndex::ContactIndex(ContactIndex&& other) : ContactIndex()
{
    *this = std::move(other);
}

ContactIndex& ContactIndex::operator=(ContactIndex&& other)
{
    if (this != &other) {
        m_order = std::move(other.m_order);
        m_blocks = std::move(other.m_blocks);
        // The raw node pointers stay valid, because the blocks they point into moved with
        // m_blocks.
        m_fresh = other.m_fresh;
        m_freshEnd = other.m_freshEnd;
        m_spare = std::move(other.m_spare);
        std::swap(m_texts, other.m_texts);
        m_inserted = other.m_inserted;
        // clear() also resets other's fresh pointers, which would otherwise hand out nodes from
        // blocks now owned by this index.
        other.clear();
    }
    return *this;
}

IndexNode* ContactIndex::newNode()
{
    IndexNode* node;
    if (!m_spare.empty()) {
        node = m_spare.back();
        m_spare.pop_back();
        *node = IndexNode{};
    } else {
        if (m_fresh == m_freshEnd) {
            constexpr std::size_t kBlock = 64;
            m_blocks.push_back(std::make_unique<IndexNode[]>(kBlock));
            m_fresh = m_blocks.back().get();
            m_freshEnd = m_fresh + kBlock;
        }
        // make_unique<IndexNode[]> value-initialises the block, so no reset is needed here.
        node = m_fresh++; // made empty with its block
    }
    return node;
}

void ContactIndex::freeNode(IndexNode* node)
{
    *node = IndexNode{};
    m_spare.push_back(node);
}

template <typename TextOf>
void ContactIndex::fill(IndexNode& node, const FieldLengths& lengths, TextOf textOf)
{
    // The text is copied straight from the source, without building a ContactFields first.
    char* text = m_texts->allocate(lengths.total());
    lengths.copy(textOf, text);
    node.fields.m_text = text;
    node.fields.m_lengths = lengths;
}

IndexNode* ContactIndex::nodeFor(const NodeImage& image)
{
    IndexNode* node = newNode();
    replaceFields(*node, image.fields);
    node->RecNo = image.RecNo;
    node->Inserted = ++m_inserted;
    return node;
}

// Every node and text handed out before this is freed, so any IndexNode pointer held elsewhere is
// left dangling.
void ContactIndex::clear()
{
    m_order.clear();
    m_order.shrink_to_fit();
    m_spare.clear();
    m_spare.shrink_to_fit();
    m_blocks.clear();
    m_fresh = m_freshEnd = nullptr;
    m_texts = std::make_unique<TextStore>();
    m_inserted = 0;
}

IndexNode* ContactIndex::InsertNode(const NodeImage& image)
{
    IndexNode* node = nodeFor(image);

    // Inserted last, it goes before every node of an equal key.
    const auto at =
        std::lower_bound(m_order.begin(), m_order.end(), node,
                         [](const IndexNode* a, const IndexNode* b) { return indexOrderLess(*a, *b); });
    const std::size_t position = static_cast<std::size_t>(at - m_order.begin());
    // The node is spliced between the node before `at` and the node at `at`, so the list and the
    // array stay in the same order. The insert then shifts the tail of the array.
    node->Next = position < m_order.size() ? m_order[position] : nullptr;
    if (position > 0) {
        m_order[position - 1]->Next = node;
    }
    m_order.insert(at, node);
    return node;
}

IndexNode* ContactIndex::FindNode(std::string_view key) const
{
    // A search by key alone lands on the first of the equal keys, which is the one inserted last.
    const auto at =
        std::lower_bound(m_order.begin(), m_order.end(), key,
                         [](const IndexNode* node, std::string_view k) { return node->Key() < k; });
    return at != m_order.end() && (*at)->Key() == key ? *at : nullptr;
}

std::size_t ContactIndex::positionOf(const IndexNode* node) const
{
    // A null node is reported as not found.
    if (!node) {
        return m_order.size();
    }
    // The search uses the node's own key and Inserted. The pointer check confirms the match, so a
    // node with the same key and Inserted from elsewhere is not taken, though that node is still
    // read to compare.
    const auto at =
        std::lower_bound(m_order.begin(), m_order.end(), node,
                         [](const IndexNode* a, const IndexNode* b) { return indexOrderLess(*a, *b); });
    return at != m_order.end() && *at == node ? static_cast<std::size_t>(at - m_order.begin())
                                              : m_order.size();
}

IndexNode* ContactIndex::find(const IndexNode* node) const
{
    const std::size_t position = positionOf(node);
    return position < m_order.size() ? m_order[position] : nullptr;
}

// The node keeps its place in m_order, so the order holds only while the key stays the same. The
// old text stays unused in the store.
void ContactIndex::replaceFields(IndexNode& node, const ContactFields& fields)
{
    const std::string& text = fields.text();
    char* copy = m_texts->allocate(text.size());
    std::memcpy(copy, text.data(), text.size());
    node.fields.m_text = copy;
    node.fields.m_lengths = fields.lengths();
}

bool ContactIndex::remove(const IndexNode* node)
{
    const std::size_t position = positionOf(node);
    if (position == m_order.size()) {
        return false;
    }
    IndexNode* found = m_order[position];
    if (position > 0) {
        // The predecessor skips over the node; removing the head needs no link change, since
        // head() reads m_order.
        m_order[position - 1]->Next = found->Next;
    }
    m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(position));
    freeNode(found);
    return true;
}

// ---- Filling ----

ContactIndex::Filling::Filling(ContactIndex& index, std::size_t expected) : m_index(index)
{
    // Filling starts by clearing the index, so nodes from before it are freed.
    m_index.clear();
    m_index.m_order.reserve(expected);
    if (expected > 0) {
        // One block for the whole book, handed out in file order.
        m_index.m_blocks.push_back(std::make_unique<IndexNode[]>(expected));
        m_index.m_fresh = m_index.m_blocks.back().get();
        m_index.m_freshEnd = m_index.m_fresh + expected;
    }
}

void ContactIndex::Filling::add(std::int32_t recNo, const unsigned char* recordBytes)
{
    auto textOf = [recordBytes](int i) { return recordField(recordBytes, i); };
    IndexNode* node = m_index.newNode();
    node->RecNo = recNo;
    node->Inserted = ++m_index.m_inserted;
    m_index.fill(*node, FieldLengths::measure(textOf), textOf);
    // Until finish() runs, m_order is unsorted and the Next links are unset, so lookups before it
    // give wrong results.
    m_index.m_order.push_back(node);
}

void ContactIndex::Filling::add(const NodeImage& image)
{
    IndexNode* node = m_index.nodeFor(image);
    m_index.m_order.push_back(node);
}

void ContactIndex::Filling::finish()
{
    m_index.sortAndLink();
}

namespace {

// The first 24 bytes of each key travel with it, with its length and its
// insertion, so that most comparisons of a large sort, ties included,
// never leave the sort's own array for the nodes.
constexpr std::size_t kCarried = 24;
struct SortEntry {
    std::array<std::uint64_t, kCarried / 8> bytes;
    IndexNode* node;
    std::uint32_t inserted;
    // Up to kCarried the value is the exact length; 25 stands for any longer key.
    std::uint8_t length; // the key's length, up to kCarried + 1 for "longer"
};

// `nodes` in index order.
std::vector<SortEntry> sortedEntries(std::span<IndexNode* const> nodes)
{
    std::vector<SortEntry> entries;
    entries.reserve(nodes.size());
    for (IndexNode* node : nodes) {
        const std::string_view key = node->Key();
        entries.push_back({{keyBytes(key, 0), keyBytes(key, 8), keyBytes(key, 16)},
                           node,
                           node->Inserted,
                           static_cast<std::uint8_t>(std::min(key.size(), kCarried + 1))});
    }
    std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
        for (std::size_t i = 0; i < a.bytes.size(); ++i) {
            if (a.bytes[i] != b.bytes[i]) {
                return a.bytes[i] < b.bytes[i];
            }
        }
        // With equal words, two keys that both fit differ only in length. The shorter one is then
        // a prefix of the longer one, which is how compare() orders them too, for example "a"
        // before "a\0".
        if (a.length <= kCarried && b.length <= kCarried) {
            // Both keys are whole in the entries: the shorter first, then the
            // one inserted last.
            return a.length != b.length ? a.length < b.length : a.inserted > b.inserted;
        }
        // For instance, lengths 30 and 24 with the same first 24 bytes fall back to the full
        // comparison, which puts the 24-byte key first.
        return indexOrderLess(*a.node, *b.node);
    });
    return entries;
}

} // namespace

void ContactIndex::sortAndLink()
{
    const std::vector<SortEntry> entries = sortedEntries(m_order);
    // The nodes lie in reading order, so linking them in key order jumps
    // about the block: fetch each a few steps ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + kAhead < entries.size()) {
            // The second argument, 1, hints that the node will be written, since its Next is set.
            __builtin_prefetch(entries[i + kAhead].node, 1);
        }
        m_order[i] = entries[i].node;
        entries[i].node->Next = i + 1 < entries.size() ? entries[i + 1].node : nullptr;
    }
}

void ContactIndex::assign(const std::vector<NodeImage>& images)
{
    Filling filling(*this, images.size());
    for (const NodeImage& image : images) {
        filling.add(image);
    }
    filling.finish();
}

// ---- Insertion ----

ContactIndex::Insertion::~Insertion()
{
    // Nodes that finish() has not taken go to the spare list. Their texts stay in the store.
    for (IndexNode* node : m_added) {
        m_index.freeNode(node);
    }
}

const IndexNode& ContactIndex::Insertion::add(const NodeImage& image)
{
    if (m_added.size() == m_added.capacity()) {
        // Were push_back to grow the vector and throw after nodeFor(), the node would sit in
        // neither m_order nor m_added and never be freed.
        m_added.reserve(std::max<std::size_t>(64, 2 * m_added.capacity())); // before a node is taken
    }
    IndexNode* node = m_index.nodeFor(image);
    m_added.push_back(node);
    return *node;
}

void ContactIndex::Insertion::finish()
{
    if (m_added.empty()) {
        return;
    }
    auto less = [](const IndexNode* a, const IndexNode* b) { return indexOrderLess(*a, *b); };
    std::vector<IndexNode*>& order = m_index.m_order;
    const std::size_t before = order.size();
    order.reserve(before + m_added.size());
    for (const SortEntry& entry : sortedEntries(m_added)) {
        order.push_back(entry.node);
    }
    m_added.clear();
    // The new nodes are appended in sorted order, so order[before] is the smallest of them.
    const IndexNode* first = order[before]; // the first new node in index order
    std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(before), order.end(), less);
    // Nodes before the first new one keep their links, but for the one just before it.
    std::size_t from =
        static_cast<std::size_t>(std::lower_bound(order.begin(), order.end(), first, less) - order.begin());
    // Old nodes before the first new one still have their old successors, since no new node lies
    // between them. For example, old A C E merged with new B D gives A B C D E; B sits at 1, so
    // relinking starts at A.
    from = from > 0 ? from - 1 : 0;
    for (std::size_t i = from; i < order.size(); ++i) {
        order[i]->Next = i + 1 < order.size() ? order[i + 1] : nullptr;
    }
}

void ContactIndex::InsertNodes(std::span<const NodeImage> images)
{
    Insertion insertion(*this);
    for (const NodeImage& image : images) {
        insertion.add(image);
    }
    insertion.finish();
}

} // namespace book
