/*
 * Picks an export format from a file name's extension and builds the writer for a format over a
 * sink and options. The caller then drives that writer through begin, takes, write and end.
 */
#include "exchange/ContactWriter.h"

#include "exchange/Ascii.h"
#include "exchange/CalendarWriter.h"
#include "exchange/CsvWriter.h"
#include "exchange/VCardWriter.h"

namespace exchange {

std::optional<ExportFormat> formatForFile(std::string_view path)
{
    // The extension needs a name before it: ".vcf" alone is a hidden file.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    // The name must be longer than the extension, so "a.VCF" (5 > 4) is a vCard. A path with no
    // slash is taken whole, since rfind's npos plus one wraps to 0.
    const auto has = [name](std::string_view extension) {
        return name.size() > extension.size() && ascii::endsWithIgnoringCase(name, extension);
    };
    if (has(".vcf") || has(".vcard")) {
        return ExportFormat::VCard;
    }
    if (has(".csv")) {
        return ExportFormat::Csv;
    }
    if (has(".ics")) {
        return ExportFormat::Calendar;
    }
    return std::nullopt;
}

std::unique_ptr<ContactWriter> makeContactWriter(ExportFormat format, book::OutputSink& out,
                                                 const ExportOptions& options)
{
    if (format == ExportFormat::Csv) {
        return std::make_unique<CsvWriter>(out, options);
    }
    if (format == ExportFormat::Calendar) {
        return std::make_unique<CalendarWriter>(out, options);
    }
    // Any format that is neither CSV nor a calendar gets a vCard writer.
    return std::make_unique<VCardWriter>(out, options);
}

} // namespace exchange
