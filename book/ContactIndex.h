#pragma once

#include "book/ContactRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace book {

// The sixteen displayed fields of a contact, FirstName through Filter, each
// cut to its capacity, and the contact's key. Held in one string, the key
// (last name, a space, first name) first: a large book keeps one of these per
// contact in memory.
class ContactFields {
public:
    std::string_view operator[](Field f) const
    {
        const auto i = static_cast<std::size_t>(f);
        return std::string_view(m_text).substr(m_begin[i], m_length[i]);
    }
    // The contact's list entry text, also its index key: LastName, one
    // space, FirstName, as stored (both names fit, so neither is ever cut).
    std::string_view key() const { return std::string_view(m_text).substr(0, m_keyLength); }

    static ContactFields fromRecord(const ContactRecord& record);
    // From the bytes of a contact record, its length bytes cut to capacity.
    static ContactFields fromBytes(const unsigned char* record);

    bool operator==(const ContactFields&) const = default;

private:
    template <typename TextOf>
    static ContactFields build(TextOf textOf);

    std::string m_text;
    std::array<std::uint16_t, kContactFieldCount> m_begin{};
    std::array<std::uint8_t, kContactFieldCount> m_length{};
    std::uint8_t m_keyLength = 0;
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
    ContactFields fields;
    // Working values of the printed layouts.
    std::int32_t PrintHeight = 0;
    std::int32_t PrintColumn = 0;
    IndexNode* Next = nullptr;

    std::string_view Key() const { return fields.key(); }
};

// The in-memory copy of every live contact: a singly linked list in ascending
// byte-wise order of Key. Among equal keys the node inserted last comes first.
// The index owns its nodes; a freed node's memory is kept for the next insert.
class ContactIndex {
public:
    ContactIndex() = default;
    ~ContactIndex() = default;
    ContactIndex(const ContactIndex&) = delete;
    ContactIndex& operator=(const ContactIndex&) = delete;

    IndexNode* head() const { return m_head; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_head == nullptr; }

    IndexNode* InsertNode(NodeImage image);
    // The first node whose Key equals `key` exactly, or null.
    IndexNode* FindNode(std::string_view key) const;
    // Unlinks and frees `node`; false when it is not in the index.
    bool remove(const IndexNode* node);
    void clear();

    // Replaces the contents with `images`, given in the order they were read,
    // in O(n log n). The result equals inserting them one by one in that order.
    void assign(std::vector<NodeImage> images);

private:
    IndexNode* newNode(NodeImage&& image);
    void freeNode(IndexNode* node);

    IndexNode* m_head = nullptr;
    std::size_t m_size = 0;
    // Nodes are made in blocks: a large book loads into one block, in file order.
    std::vector<std::unique_ptr<IndexNode[]>> m_blocks;
    std::vector<IndexNode*> m_spare;
};

} // namespace book
