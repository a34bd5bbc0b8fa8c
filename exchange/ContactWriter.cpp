#include "exchange/ContactWriter.h"

#include "exchange/CsvWriter.h"
#include "exchange/VCardWriter.h"

#include <strings.h>

namespace exchange {
namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    return text.size() > suffix.size()
           && ::strncasecmp(text.data() + text.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

} // namespace

std::optional<ExportFormat> formatForFile(std::string_view path)
{
    if (endsWithIgnoringCase(path, ".vcf") || endsWithIgnoringCase(path, ".vcard")) {
        return ExportFormat::VCard;
    }
    if (endsWithIgnoringCase(path, ".csv")) {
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
