#include "book/ContactIndex.h"

#include <algorithm>
#include <cstdint>

namespace book {

template <typename TextOf>
ContactFields ContactFields::build(TextOf textOf)
{
    std::array<std::string_view, kContactFieldCount> texts;
    std::size_t total = 1; // the space of the key
    for (int i = 0; i < kContactFieldCount; ++i) {
        texts[i] = textOf(i).substr(0, kContactLayout[i].capacity);
        total += texts[i].size();
    }
    ContactFields fields;
    fields.m_text.reserve(total);
    auto append = [&fields, &texts](Field f) {
        const auto i = static_cast<std::size_t>(f);
        fields.m_begin[i] = static_cast<std::uint16_t>(fields.m_text.size());
        fields.m_length[i] = static_cast<std::uint8_t>(texts[i].size());
        fields.m_text += texts[i];
    };
    append(Field::LastName);
    fields.m_text += ' ';
    append(Field::FirstName);
    fields.m_keyLength = static_cast<std::uint8_t>(fields.m_text.size());
    for (int i = 0; i < kContactFieldCount; ++i) {
        const auto f = static_cast<Field>(i);
        if (f != Field::LastName && f != Field::FirstName) {
            append(f);
        }
    }
    return fields;
}

ContactFields ContactFields::fromRecord(const ContactRecord& record)
{
    return build([&record](int i) { return std::string_view(record.fields[i]); });
}

ContactFields ContactFields::fromBytes(const unsigned char* record)
{
    return build([record](int i) {
        const FieldLayout& layout = kContactLayout[i];
        const int length = std::min<int>(record[layout.offset], layout.capacity);
        return std::string_view(reinterpret_cast<const char*>(record + layout.offset + 1), length);
    });
}

NodeImage NodeImage::fromRecord(std::int32_t recNo, const ContactRecord& record)
{
    return NodeImage{recNo, ContactFields::fromRecord(record)};
}

namespace {

constexpr std::size_t kSpareBlock = 64;

// Eight bytes of a key from `from` on, as a number that orders like the bytes.
std::uint64_t keyBytes(std::string_view key, std::size_t from)
{
    std::uint64_t bytes = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        bytes = (bytes << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    return bytes;
}

} // namespace

IndexNode* ContactIndex::newNode(NodeImage&& image)
{
    if (m_spare.empty()) {
        m_blocks.push_back(std::make_unique<IndexNode[]>(kSpareBlock));
        IndexNode* block = m_blocks.back().get();
        for (std::size_t i = kSpareBlock; i-- > 0;) {
            m_spare.push_back(block + i);
        }
    }
    IndexNode* node = m_spare.back();
    m_spare.pop_back();
    node->RecNo = image.RecNo;
    node->fields = std::move(image.fields);
    node->PrintHeight = 0;
    node->PrintColumn = 0;
    node->Next = nullptr;
    return node;
}

void ContactIndex::freeNode(IndexNode* node)
{
    *node = IndexNode{}; // lets go of its texts
    m_spare.push_back(node);
}

void ContactIndex::clear()
{
    m_head = nullptr;
    m_size = 0;
    m_spare.clear();
    m_blocks.clear();
}

IndexNode* ContactIndex::InsertNode(NodeImage image)
{
    IndexNode* node = newNode(std::move(image));
    // Strings compare as unsigned bytes, which is the key order.
    if (!m_head || !(m_head->Key() < node->Key())) {
        node->Next = m_head;
        m_head = node;
    } else {
        IndexNode* before = m_head;
        while (before->Next && before->Next->Key() < node->Key()) {
            before = before->Next;
        }
        node->Next = before->Next;
        before->Next = node;
    }
    ++m_size;
    return node;
}

IndexNode* ContactIndex::FindNode(std::string_view key) const
{
    for (IndexNode* node = m_head; node; node = node->Next) {
        if (node->Key() == key) {
            return node;
        }
    }
    return nullptr;
}

bool ContactIndex::remove(const IndexNode* node)
{
    IndexNode** link = &m_head;
    while (*link && *link != node) {
        link = &(*link)->Next;
    }
    if (!*link) {
        return false;
    }
    IndexNode* found = *link;
    *link = found->Next;
    --m_size;
    freeNode(found);
    return true;
}

void ContactIndex::assign(std::vector<NodeImage> images)
{
    clear();
    if (images.empty()) {
        return;
    }
    m_blocks.push_back(std::make_unique<IndexNode[]>(images.size()));
    IndexNode* block = m_blocks.back().get();

    // The first sixteen bytes of each key travel with it, so that most
    // comparisons of a large sort never leave the sort's own array.
    struct SortEntry {
        std::uint64_t head;
        std::uint64_t next;
        std::size_t readOrder;
    };
    std::vector<SortEntry> entries;
    entries.reserve(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        IndexNode& node = block[i];
        node.RecNo = images[i].RecNo;
        node.fields = std::move(images[i].fields);
        entries.push_back({keyBytes(node.Key(), 0), keyBytes(node.Key(), 8), i});
    }
    // Inserting one by one puts a node before every equal key, so among equal
    // keys the one read last comes first.
    std::sort(entries.begin(), entries.end(), [block](const SortEntry& a, const SortEntry& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        if (a.next != b.next) {
            return a.next < b.next;
        }
        const int order = block[a.readOrder].Key().compare(block[b.readOrder].Key());
        return order != 0 ? order < 0 : a.readOrder > b.readOrder;
    });
    // The nodes lie in reading order, so linking them in key order jumps
    // about the block: fetch each a few steps ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        if (i + kAhead < entries.size()) {
            __builtin_prefetch(&block[entries[i + kAhead].readOrder], 1);
        }
        block[entries[i].readOrder].Next = &block[entries[i + 1].readOrder];
    }
    m_head = &block[entries.front().readOrder];
    m_size = entries.size();
}

} // namespace book
