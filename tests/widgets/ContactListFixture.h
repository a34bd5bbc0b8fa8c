#pragma once

#include "book/ContactIndex.h"
#include "book/Cp1252.h"
#include "widgets/ContactListBox.h"

#include <QStringList>

#include <initializer_list>
#include <utility>
#include <vector>

// An index of contacts named `names` (last name, first name), in this order.
struct Book {
    book::ContactIndex index;
    std::vector<const book::IndexNode*> nodes; // in the order given

    explicit Book(std::initializer_list<std::pair<const char*, const char*>> names)
    {
        int recNo = 1;
        for (const auto& [last, first] : names) {
            book::ContactRecord record;
            record[book::Field::LastName] = book::cp1252::encode(QString::fromUtf8(last).toStdU16String());
            record[book::Field::FirstName] = book::cp1252::encode(QString::fromUtf8(first).toStdU16String());
            nodes.push_back(index.InsertNode(book::NodeImage::fromRecord(recNo++, record)));
        }
    }
    std::vector<const book::IndexNode*> all() const { return {index.nodes().begin(), index.nodes().end()}; }
};

// The texts of `box`'s entries, in list order.
inline QStringList entries(const widgets::ContactListBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i) {
        out << box.itemText(i);
    }
    return out;
}
