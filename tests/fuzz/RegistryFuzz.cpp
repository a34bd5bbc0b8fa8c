// The settings file's reader over any bytes: no crash, no hang, no sanitizer
// report; a file it takes is written back as it was read, and that writing
// reads back to the same settings.
#include "settings/RegistryFile.h"

#include <cstdlib>
#include <string_view>

namespace {

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace r = settings::regedit4;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const r::ParseResult first = r::parse(bytes);
    if (first.error) {
        return 0;
    }
    const std::string written = r::serialise(first.document);
    const r::ParseResult second = r::parse(written);
    require(!second.error);
    require(r::serialise(second.document) == written);
    require(second.document.sections.size() == first.document.sections.size());
    for (std::size_t i = 0; i < first.document.sections.size(); ++i) {
        const r::Section& section = first.document.sections[i];
        require(r::keyExists(second.document, section.path));
        for (const r::Item& item : section.items) {
            if (const auto* value = std::get_if<r::Value>(&item)) {
                const r::Value* again = r::findValue(second.document, section.path, value->name);
                const r::Value* before = r::findValue(first.document, section.path, value->name);
                require(again && before && again->type == before->type && again->data == before->data);
            }
        }
    }
    return 0;
}
