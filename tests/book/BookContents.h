#pragma once

#include "FakeMainView.h"
#include "book/ContactBook.h"
#include "book/ContactRecord.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

// What a book holds, as (record number, key) pairs, read from the file, the
// window's list and the index, so that the three can be compared.
using BookEntries = std::multiset<std::pair<int, std::string>>;

// The whole records of a file's bytes; a trailing piece is left out.
inline std::vector<std::string> recordsOf(const std::string& bytes)
{
    std::vector<std::string> records;
    for (std::size_t at = 0; at + book::kRecordSize <= bytes.size(); at += book::kRecordSize) {
        records.push_back(bytes.substr(at, book::kRecordSize));
    }
    return records;
}

// The live contacts of whole records; record 0 is the header.
inline BookEntries liveContacts(const std::vector<std::string>& records)
{
    BookEntries live;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const auto* data = reinterpret_cast<const unsigned char*>(records[i].data());
        if (!book::ContactRecord::decode(data).isDeleted()) {
            live.emplace(static_cast<int>(i), std::string(book::ContactFields::fromBytes(data).key()));
        }
    }
    return live;
}

inline BookEntries liveContacts(const std::string& bytes)
{
    return liveContacts(recordsOf(bytes));
}

inline BookEntries listed(const FakeMainView& view)
{
    BookEntries entries;
    for (const book::IndexNode* node : view.rows) {
        entries.emplace(node->RecNo, std::string(node->Key()));
    }
    return entries;
}

inline BookEntries indexed(const book::ContactBook& book)
{
    BookEntries entries;
    for (const book::IndexNode* node = book.index().head(); node; node = node->Next) {
        entries.emplace(node->RecNo, std::string(node->Key()));
    }
    return entries;
}
