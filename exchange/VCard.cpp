/*
 * Lookups and value views for parsed vCard properties and cards. The stored value keeps its
 * backslash escapes. text(), components(), listValues() and joinedComponents() each undo them in
 * their own way through the VCardText helpers. preference() ranks a property by its PREF parameter
 * or its pref type, and clear() readies a card for reuse.
 */
#include "exchange/VCard.h"

#include "exchange/Ascii.h"
#include "exchange/VCardText.h"

#include <charconv>

namespace exchange {

const VCardParameter* VCardProperty::parameter(std::string_view upperName) const
{
    for (const VCardParameter& p : parameters) {
        // Names compare exactly, so callers pass upper case as the parser stores it; the first
        // match wins.
        if (p.name == upperName) {
            return &p;
        }
    }
    return nullptr;
}

bool VCardProperty::hasType(std::string_view type) const
{
    for (const VCardParameter& p : parameters) {
        // Every TYPE parameter is searched, since a card may carry several.
        if (p.name != "TYPE") {
            continue;
        }
        for (const std::string& v : p.values) {
            if (ascii::equalsIgnoringCase(v, type)) {
                return true;
            }
        }
    }
    return false;
}

int VCardProperty::preference() const
{
    if (const VCardParameter* pref = parameter("PREF"); pref && !pref->values.empty()) {
        const std::string& v = pref->values.front();
        int n = 0;
        const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
        // Only a whole number from 1 to 100 counts: "2" gives 2, while "0" or "abc" falls to the
        // return of 1 below.
        if (error == std::errc() && end == v.data() + v.size() && n >= 1 && n <= 100) {
            return n;
        }
        return 1; // a PREF without a usable rank still says "preferred"
    }
    // With no PREF parameter, 101 ranks the property after every stated preference.
    return hasType("pref") ? 1 : 101;
}

std::string VCardProperty::text() const
{
    return unescapeText(value);
}

std::vector<std::string> VCardProperty::components() const
{
    return splitValue(value, ';');
}

std::vector<std::string> VCardProperty::listValues() const
{
    return splitValue(value, ',');
}

std::vector<std::string> VCardProperty::joinedComponents() const
{
    std::vector<std::string> joined;
    for (std::string_view component : splitRaw(value, ';')) {
        std::string names;
        for (const std::string& one : splitValue(component, ',')) {
            // Empty list values are left out, so "John,,Q" gives "John Q"; an empty component
            // still yields an empty string, keeping the later components in their positions.
            if (one.empty()) {
                continue;
            }
            if (!names.empty()) {
                names += ' ';
            }
            names += one;
        }
        joined.push_back(std::move(names));
    }
    return joined;
}

const VCardProperty* VCard::first(std::string_view upperName) const
{
    for (const VCardProperty& p : properties) {
        if (p.name == upperName) {
            return &p;
        }
    }
    return nullptr;
}

void VCard::clear()
{
    // Every field is reset so one VCard object can be refilled card after card.
    version.clear();
    ordinal = 0;
    line = 0;
    properties.clear();
    losses = {};
}

} // namespace exchange
