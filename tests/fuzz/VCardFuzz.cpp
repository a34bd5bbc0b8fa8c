// The vCard reader and the mapping to contact records over any bytes: no
// crash, no hang, no sanitizer report; every contact it makes fits the
// record's fields, bears a last name and holds no control character but a
// tab and the remarks' line breaks.
#include "exchange/InputSource.h"
#include "exchange/VCardImporter.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    exchange::MemoryInput input(std::string_view(reinterpret_cast<const char*>(data), size));
    exchange::MappingOptions options;
    exchange::VCardImporter importer(input, options);
    for (int steps = 0; steps < 100000; ++steps) {
        const exchange::VCardImporter::Step step = importer.next();
        if (step == exchange::VCardImporter::Step::End || step == exchange::VCardImporter::Step::Failed) {
            return 0;
        }
        if (step == exchange::VCardImporter::Step::Contact) {
            const book::ContactRecord& record = importer.contact().record;
            for (int i = 0; i < book::kFieldCount; ++i) {
                if (record.fields[i].size() > static_cast<std::size_t>(book::kContactLayout[i].capacity)) {
                    std::abort();
                }
                for (const char c : record.fields[i]) {
                    const auto byte = static_cast<unsigned char>(c);
                    const bool lineBreak =
                        (c == '\r' || c == '\n') && i == static_cast<int>(book::Field::Comment);
                    if ((byte < 0x20 && c != '\t' && !lineBreak) || byte == 0x7F) {
                        std::abort();
                    }
                }
            }
            if (record[book::Field::LastName].empty() || record.isDeleted()) {
                std::abort();
            }
        }
    }
    std::abort(); // the reader must come to the end of a finite input
}
