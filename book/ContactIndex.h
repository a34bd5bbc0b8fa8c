#pragma once

#include "ContactRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace book {

// The sixteen displayed fields of a contact, FirstName through Filter, each
// cut to its capacity.
struct ContactFields {
    std::array<std::string, kContactFieldCount> values;

    std::string& operator[](Field f) { return values[static_cast<int>(f)]; }
    const std::string& operator[](Field f) const { return values[static_cast<int>(f)]; }

    static ContactFields fromRecord(const ContactRecord& record);
};

// A contact's list entry text, also its index key: LastName, one space, FirstName.
std::string entryText(std::string_view lastName, std::string_view firstName);

// What InsertNode copies into a new node.
struct NodeImage {
    std::int32_t RecNo = 0;
    std::string Key;
    ContactFields fields;

    static NodeImage fromRecord(std::int32_t recNo, const ContactRecord& record);
    // Straight from the bytes of a record, without decoding its last three slots.
    static NodeImage fromBytes(std::int32_t recNo, const unsigned char* record);
};

struct IndexNode {
    std::int32_t RecNo = 0;
    std::string Key;
    ContactFields fields;
    // Working values of the printed layouts.
    std::int32_t PrintHeight = 0;
    std::int32_t PrintColumn = 0;
    std::unique_ptr<IndexNode> Next;
};

// The in-memory copy of every live contact: a singly linked list in ascending
// byte-wise order of Key. Among equal keys the node inserted last comes first.
class ContactIndex {
public:
    ContactIndex() = default;
    ~ContactIndex();
    ContactIndex(const ContactIndex&) = delete;
    ContactIndex& operator=(const ContactIndex&) = delete;

    IndexNode* head() const { return m_head.get(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return !m_head; }

    IndexNode* InsertNode(NodeImage image);
    // The first node whose Key equals `key` exactly, or null.
    IndexNode* FindNode(std::string_view key) const;
    // Unlinks and frees `node`; false when it is not in the index.
    bool remove(const IndexNode* node);
    // Takes `node` out of the index without freeing it.
    std::unique_ptr<IndexNode> unlink(const IndexNode* node);
    void clear();

    // Replaces the contents with `images`, given in the order they were read,
    // in O(n log n). The result equals inserting them one by one in that order.
    void assign(std::vector<NodeImage> images);

private:
    std::unique_ptr<IndexNode> m_head;
    std::size_t m_size = 0;
};

} // namespace book
