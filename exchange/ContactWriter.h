#pragma once

#include "book/IoError.h"
#include "book/OutputSink.h"
#include "exchange/BirthDate.h"
#include "exchange/ContactTexts.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

namespace exchange {

enum class ExportFormat { VCard, Csv, Calendar };
enum class VCardVersion { V4, V3 };

struct ExportOptions {
    VCardVersion version = VCardVersion::V4;
    // How the user writes dates, to read the stored date field.
    DateOrder dateOrder = DateOrder::DayMonth;
    // A two-digit year is taken in the century that puts it no later than this.
    int currentYear = thisYear();
    // When the file is made, for the calendar's time stamps.
    std::time_t madeAt = std::time(nullptr);
};

// Writes contacts, given one at a time in the order they are to appear, to a
// sink. begin() comes first and end() last, even for no contact at all; only
// contacts the writer takes are given to write().
class ContactWriter {
public:
    virtual ~ContactWriter() = default;
    virtual book::IoStatus begin() { return std::nullopt; }
    // False for a contact that has nothing this format writes.
    virtual bool takes(const ContactTexts&) const { return true; }
    virtual book::IoStatus write(const ContactTexts& contact) = 0;
    virtual book::IoStatus end() { return std::nullopt; }
};

// The format a file name asks for: ".vcf" or ".vcard" a vCard, ".csv" CSV,
// ".ics" a calendar of the yearly dates, in any case; nothing for any other name.
std::optional<ExportFormat> formatForFile(std::string_view path);

std::unique_ptr<ContactWriter> makeContactWriter(ExportFormat format, book::OutputSink& out,
                                                 const ExportOptions& options);

} // namespace exchange
