#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A parameter of a property. The name is upper case. A vCard 2.1 bare type
// ("TEL;HOME;VOICE") becomes a TYPE value and a bare encoding
// ("QUOTED-PRINTABLE") an ENCODING value; a TYPE list ("TYPE=work,voice" or
// "TYPE=\"work,voice\"") is split into its values.
struct VCardParameter {
    std::string name;
    std::vector<std::string> values;
};

// One property of a card, as read: its transfer encoding and character set
// already undone, its backslash escapes not, since what an escape protects
// depends on the property (the components of N, the values of CATEGORIES).
struct VCardProperty {
    std::string group; // "item1" of "item1.TEL", as written
    std::string name;  // upper case
    std::vector<VCardParameter> parameters;
    std::string value; // UTF-8, escapes kept

    const VCardParameter* parameter(std::string_view upperName) const;
    // A TYPE value, compared without regard to case ("home", "pref", "cell").
    bool hasType(std::string_view type) const;
    // How much the card prefers this property among its kind: a PREF=n
    // parameter gives n (1 is the most preferred), a "pref" type gives 1,
    // nothing gives 101, after every stated preference.
    int preference() const;

    std::string text() const;                    // the value unescaped
    std::vector<std::string> components() const; // split on ';', unescaped
    std::vector<std::string> listValues() const; // split on ',', unescaped
    // The components, each list in one (N:Public;John,Quinlan gives
    // "Public", "John Quinlan"): the values of a component's list joined
    // with a blank.
    std::vector<std::string> joinedComponents() const;
};

// What a card held that the reader passed over.
struct ReadLosses {
    std::size_t linesNotUnderstood = 0; // lines that are no property
    std::size_t binaryValues = 0;       // photos, logos, sounds, keys and other base64 values
    std::size_t valuesDropped = 0;      // properties beyond what a card may hold

    bool operator==(const ReadLosses&) const = default;
};

// One card: its properties in the order they were written. Binary values
// (PHOTO, LOGO, SOUND, KEY, and X- properties in base64) are not kept.
struct VCard {
    std::string version;     // of its VERSION property, "" when it has none
    std::size_t ordinal = 0; // 1 for the first card of the file
    std::size_t line = 0;    // the line of its BEGIN:VCARD, from 1
    std::vector<VCardProperty> properties;
    ReadLosses losses;

    const VCardProperty* first(std::string_view upperName) const;
    void clear();
};

} // namespace exchange
