#pragma once

namespace book {
struct IndexNode;
}
namespace printer {
class Printer;
} // namespace printer

namespace print {

// Prints the whole contact index, from `IndexHead` along Next, as a folding
// pocket book: framed cards with a fold down the middle, each half a page of
// the book, stacked down the sheet. Card B holds page B on its left half and
// page total - B + 1 on its right half, so the cut, folded and stacked cards
// read in order. Every measure comes from the letter "N" in "MS Sans Serif"
// 8 point. Writes each node's PrintHeight and PrintColumn. An empty index
// prints nothing. The job keeps the title the printer holds.
void PrintWalletBook(printer::Printer& printer, book::IndexNode* IndexHead);

} // namespace print
