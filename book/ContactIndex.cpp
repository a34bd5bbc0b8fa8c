#include "ContactIndex.h"

#include "ShortString.h"

#include <algorithm>

namespace book {

ContactFields ContactFields::fromRecord(const ContactRecord& record)
{
    ContactFields fields;
    for (int i = 0; i < kContactFieldCount; ++i) {
        fields.values[i] = record.fields[i].substr(0, kContactLayout[i].capacity);
    }
    return fields;
}

std::string entryText(std::string_view lastName, std::string_view firstName)
{
    std::string text(lastName);
    text += ' ';
    text.resize(std::min<std::size_t>(text.size(), 31));
    text += firstName;
    text.resize(std::min<std::size_t>(text.size(), 61));
    return text;
}

NodeImage NodeImage::fromRecord(std::int32_t recNo, const ContactRecord& record)
{
    NodeImage image;
    image.RecNo = recNo;
    image.fields = ContactFields::fromRecord(record);
    image.Key = entryText(image.fields[Field::LastName], image.fields[Field::FirstName]);
    return image;
}

NodeImage NodeImage::fromBytes(std::int32_t recNo, const unsigned char* record)
{
    NodeImage image;
    image.RecNo = recNo;
    for (int i = 0; i < kContactFieldCount; ++i) {
        image.fields.values[i] = readShortString(record, kContactLayout[i].offset, kContactLayout[i].capacity);
    }
    image.Key = entryText(image.fields[Field::LastName], image.fields[Field::FirstName]);
    return image;
}

namespace {

std::unique_ptr<IndexNode> makeNode(NodeImage&& image)
{
    auto node = std::make_unique<IndexNode>();
    node->RecNo = image.RecNo;
    node->Key = std::move(image.Key);
    node->fields = std::move(image.fields);
    return node;
}

} // namespace

ContactIndex::~ContactIndex()
{
    clear();
}

void ContactIndex::clear()
{
    // Freed one by one: a recursive chain of destructors would overflow the
    // stack on a large book.
    while (m_head) {
        m_head = std::move(m_head->Next);
    }
    m_size = 0;
}

IndexNode* ContactIndex::InsertNode(NodeImage image)
{
    auto node = makeNode(std::move(image));
    IndexNode* inserted = node.get();
    // std::string compares as unsigned bytes, which is the key order.
    if (!m_head || !(m_head->Key < inserted->Key)) {
        node->Next = std::move(m_head);
        m_head = std::move(node);
    } else {
        IndexNode* before = m_head.get();
        while (before->Next && before->Next->Key < inserted->Key) {
            before = before->Next.get();
        }
        node->Next = std::move(before->Next);
        before->Next = std::move(node);
    }
    ++m_size;
    return inserted;
}

IndexNode* ContactIndex::FindNode(std::string_view key) const
{
    for (IndexNode* node = m_head.get(); node; node = node->Next.get()) {
        if (node->Key == key) {
            return node;
        }
    }
    return nullptr;
}

std::unique_ptr<IndexNode> ContactIndex::unlink(const IndexNode* node)
{
    std::unique_ptr<IndexNode>* link = &m_head;
    while (*link && link->get() != node) {
        link = &(*link)->Next;
    }
    if (!*link) {
        return nullptr;
    }
    std::unique_ptr<IndexNode> taken = std::move(*link);
    *link = std::move(taken->Next);
    --m_size;
    return taken;
}

bool ContactIndex::remove(const IndexNode* node)
{
    return unlink(node) != nullptr;
}

void ContactIndex::assign(std::vector<NodeImage> images)
{
    clear();
    // Inserting one by one puts a node before every equal key, so the one read
    // last comes first: a stable sort of the reversed reading order gives the same.
    std::vector<std::size_t> order(images.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = order.size() - 1 - i;
    }
    std::stable_sort(order.begin(), order.end(), [&images](std::size_t a, std::size_t b) {
        return images[a].Key < images[b].Key;
    });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto node = makeNode(std::move(images[*it]));
        node->Next = std::move(m_head);
        m_head = std::move(node);
    }
    m_size = images.size();
}

} // namespace book
