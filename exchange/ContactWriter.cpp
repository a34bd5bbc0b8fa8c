#include "exchange/ContactWriter.h"

#include "exchange/Ascii.h"
#include "exchange/CsvWriter.h"
#include "exchange/VCardWriter.h"

namespace exchange {

std::optional<ExportFormat> formatForFile(std::string_view path)
{
    if (ascii::endsWithIgnoringCase(path, ".vcf") || ascii::endsWithIgnoringCase(path, ".vcard")) {
        return ExportFormat::VCard;
    }
    if (ascii::endsWithIgnoringCase(path, ".csv")) {
        return ExportFormat::Csv;
    }
    return std::nullopt;
}

std::unique_ptr<ContactWriter> makeContactWriter(ExportFormat format, OutputSink& out,
                                                 const ExportOptions& options)
{
    if (format == ExportFormat::Csv) {
        return std::make_unique<CsvWriter>(out, options);
    }
    return std::make_unique<VCardWriter>(out, options);
}

} // namespace exchange
