/*
 * Helpers shared by the exchange tests. They turn UTF-8 test texts into the Windows-1252 bytes
 * records hold, join vCard lines with CR LF, provide a store that records or fails on one chosen
 * call, and run imports. importText wraps the text in a MemoryInput with a fresh DuplicateFilter
 * and hands over to importInto. importInto runs a VCardImporter through importContacts into a
 * RecordingStore and gathers skipped cards through the hook. PrintTo makes gtest show records
 * readably.
 */
#include "ExchangeFixtures.h"

#include "book/Cp1252.h"

#include <cerrno>

namespace fixtures {

std::string win(std::string_view utf8)
{
    std::u16string text;
    // The input must be well-formed UTF-8, because continuation bytes are not checked.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t ch;
        int length;
        // The lead byte gives the length and its payload bits. For é, the bytes C3 A9 give 0xC3 &
        // 0x1F = 3, then (3 << 6) | (0xA9 & 0x3F) = 0xE9.
        if (b < 0x80) {
            ch = b;
            length = 1;
        } else if ((b & 0xE0) == 0xC0) {
            ch = b & 0x1F;
            length = 2;
        } else if ((b & 0xF0) == 0xE0) {
            ch = b & 0x0F;
            length = 3;
        } else {
            ch = b & 0x07;
            length = 4;
        }
        for (int k = 1; k < length; ++k) {
            ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += length;
        // Beyond 16 bits a surrogate pair is pushed: U+1F600 less 0x10000 is 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (ch >= 0x10000) {
            ch -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (ch >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (ch & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(ch));
        }
    }
    return book::cp1252::encode(text);
}

book::ContactRecord imported(std::initializer_list<std::pair<book::Field, std::string_view>> fields)
{
    book::ContactRecord record;
    // Set before the given fields, so that a Birth among them overwrites it.
    record[book::Field::Birth] = std::string(book::kBlankBirth);
    for (const auto& [field, text] : fields) {
        record[field] = win(text);
    }
    return record;
}

std::string crlf(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

book::IoStatus RecordingStore::store(const book::ContactRecord& contact)
{
    // Calls are counted from 1, so failAt 0 never fails. The failing call stores nothing, and
    // later calls store again.
    if (++m_calls == m_failAt) {
        return book::IoError{book::IoOperation::Write, "ZVM97.NAM", ENOSPC};
    }
    records.push_back(contact);
    return std::nullopt;
}

ImportRun importInto(exchange::InputSource& input, exchange::DuplicateFilter& duplicates,
                     exchange::DateOrder order)
{
    exchange::VCardImporter importer(input, {order});
    RecordingStore store;
    ImportRun run;
    exchange::ImportHooks hooks;
    hooks.skipped = [&run](const exchange::SkippedCard& card) { run.skipped.push_back(card); };
    run.result = exchange::importContacts(importer, duplicates, store, hooks);
    run.records = std::move(store.records);
    return run;
}

ImportRun importText(std::string_view vcf, exchange::DateOrder order)
{
    exchange::MemoryInput input(vcf);
    exchange::DuplicateFilter duplicates;
    return importInto(input, duplicates, order);
}

} // namespace fixtures

namespace book {

void PrintTo(const ContactRecord& record, std::ostream* out)
{
    // Names are looked up by field index, so their order must follow the field numbering.
    static const char* const kNames[] = {"FirstName", "LastName", "Organisation", "Address1", "City",
                                         "Zip",       "State",    "Country",      "Phone1",   "Phone2",
                                         "Cell",      "Phone3",   "Email",        "Comment",  "Birth",
                                         "Filter",    "Extra1",   "Extra2",       "Extra3"};
    *out << "{";
    for (int i = 0; i < kFieldCount; ++i) {
        if (!record.fields[i].empty()) {
            *out << " " << kNames[i] << "=\"";
            for (unsigned char c : record.fields[i]) {
                // Control bytes and bytes above ASCII print as \x and two hex digits: CR as \x0D,
                // and é in Windows-1252 as \xE9.
                if (c < 0x20 || c >= 0x7F) {
                    static const char* const hex = "0123456789ABCDEF";
                    *out << "\\x" << hex[c >> 4] << hex[c & 15];
                } else {
                    *out << c;
                }
            }
            *out << "\"";
        }
    }
    *out << " }";
}

} // namespace book
