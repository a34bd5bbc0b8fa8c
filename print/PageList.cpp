#include "print/PageList.h"

#include "book/ContactIndex.h"
#include "book/ShortString.h"
#include "locale/CodePage.h"
#include "print/PrintEngine.h"

namespace print {

using book::Field;
using locale::fromCp1252;

namespace {

// The first character of the last name, a to z made capitals; empty for an
// empty last name.
std::string headingLetter(std::string_view lastName)
{
    if (lastName.empty()) {
        return {};
    }
    char letter = lastName.front();
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    return std::string(1, letter);
}

// Two fields joined by a space, then trimmed.
std::string_view joinedTrimmed(std::string& buffer, std::string_view a, std::string_view b)
{
    buffer.assign(a);
    buffer += ' ';
    buffer += b;
    return book::trimmed(buffer);
}

} // namespace

void PrintPageList(PrintEngine& engine, const book::IndexNode* IndexHead)
{
    if (!IndexHead) {
        return;
    }
    engine.PrintBegin(kPageListTitle);
    std::string lastHeading;
    std::string joined;
    for (const book::IndexNode* node = IndexHead; node; node = node->Next) {
        const auto& fields = node->fields;
        engine.BeginBlock();

        // A contact without a last name has no initial: it gets no heading.
        const std::string letter = headingLetter(fields[Field::LastName]);
        if (!letter.empty() && letter != lastHeading) {
            lastHeading = letter;
            engine.PrintLabel(fromCp1252(letter), 3, 0);
        }
        engine.PrintLabel(fromCp1252(node->Key()), 1, 0);

        auto line = [&engine](std::string_view text) {
            if (!text.empty()) {
                engine.PrintData(fromCp1252(text), 1, 0);
            }
        };
        line(fields[Field::Organisation]);
        line(fields[Field::Address1]);
        line(joinedTrimmed(joined, fields[Field::City], fields[Field::Zip]));
        line(joinedTrimmed(joined, fields[Field::State], fields[Field::Country]));
        line(fields[Field::Phone1]);
        line(fields[Field::Phone2]);
        line(fields[Field::Cell]);
        line(fields[Field::Phone3]);
        line(fields[Field::Email]);

        engine.PrintLabel(QString(), 4, 0);
        engine.FlushBlock();
    }
    engine.PrintEnd();
}

} // namespace print
