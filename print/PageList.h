#pragma once

#include <QString>

namespace book {
struct IndexNode;
}

namespace print {

class PrintEngine;

// The page list's job title.
inline const QString kPageListTitle = QStringLiteral("Zembrin Velmarindo 97");

// Prints the whole contact index, from `IndexHead` along Next, as a list down
// the page: a bold letter where the initial of the last name changes, then
// each contact's name in bold and a line for each address part and telephone
// number it has. A contact is never split between two pages. An empty index
// prints nothing.
void PrintPageList(PrintEngine& engine, const book::IndexNode* IndexHead);

} // namespace print
