#include "exchange/CardMapping.h"

#include "book/ShortString.h"
#include "exchange/Ascii.h"
#include "exchange/FieldText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace exchange {
namespace {

using ascii::equalsIgnoringCase;
using ascii::hexValue;
using ascii::startsWithIgnoringCase;
using book::Field;

std::string_view trimSpaces(std::string_view text)
{
    return book::trimmed(text);
}

// A name is judged as it will be stored: characters the code page drops
// (zero-width ones, a byte-order mark) may leave nothing, or the mark of a
// deleted slot, once it is converted and cut to the field.
bool isUsableName(std::string_view name)
{
    FitCounts ignored;
    const std::string stored = fitField(onOneLine(name), book::capacityOf(Field::LastName), ignored);
    const std::string_view t = trimSpaces(stored);
    return !t.empty() && t != book::kDeletionMark;
}

std::string firstComponent(const VCardProperty* property)
{
    if (!property) {
        return {};
    }
    std::vector<std::string> parts = property->components();
    return parts.empty() ? std::string() : std::move(parts.front());
}

struct Names {
    std::string last;
    std::string first;
};

// "Anne Marie Dupont": the last word is the last name. "Dupont, Anne": the
// part before the comma is.
Names splitFormattedName(std::string_view formatted)
{
    formatted = trimSpaces(formatted);
    if (const auto comma = formatted.find(','); comma != std::string_view::npos) {
        return {std::string(trimSpaces(formatted.substr(0, comma))),
                std::string(trimSpaces(formatted.substr(comma + 1)))};
    }
    const auto space = formatted.find_last_of(" \t");
    if (space == std::string_view::npos) {
        return {std::string(formatted), {}};
    }
    return {std::string(formatted.substr(space + 1)), std::string(trimSpaces(formatted.substr(0, space)))};
}

std::optional<Names> namesOf(const VCard& card)
{
    std::string family;
    std::string given;
    if (const VCardProperty* n = card.first("N")) {
        std::vector<std::string> parts = n->joinedComponents();
        if (!parts.empty()) {
            family = std::move(parts[0]);
        }
        if (parts.size() > 1) {
            given = std::move(parts[1]);
        }
    }
    if (isUsableName(family)) {
        return Names{std::move(family), std::move(given)};
    }
    const std::string organisation = firstComponent(card.first("ORG"));
    if (const VCardProperty* fn = card.first("FN")) {
        const std::string formatted = fn->text();
        const VCardProperty* kind = card.first("KIND");
        // An organisation's formatted name is its name whole, commas and all.
        const bool isOrganisation = (kind && equalsIgnoringCase(trimSpaces(kind->text()), "org")) ||
                                    trimSpaces(formatted) == trimSpaces(organisation);
        Names names =
            isOrganisation ? Names{std::string(trimSpaces(formatted)), {}} : splitFormattedName(formatted);
        if (isUsableName(names.last)) {
            return names;
        }
    }
    if (isUsableName(given)) {
        return Names{std::move(given), {}};
    }
    if (isUsableName(organisation)) {
        return Names{organisation, {}};
    }
    return std::nullopt;
}

// The window's order of the four phone fields; a taken field passes its
// number on to the next.
constexpr std::array<Field, 4> kPhoneOrder = {Field::Phone1, Field::Phone2, Field::Phone3, Field::Cell};

int phoneSlot(const VCardProperty& tel)
{
    if (tel.hasType("fax")) {
        return 2;
    }
    for (const char* other :
         {"cell", "mobile", "iphone", "pager", "video", "textphone", "car", "modem", "isdn", "bbs"}) {
        if (tel.hasType(other)) {
            return 3;
        }
    }
    if (tel.hasType("home")) {
        return 0;
    }
    if (tel.hasType("work")) {
        return 1;
    }
    return 3;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// A number as written: "tel:+1-555-0100;ext=12" gives "+1-555-0100 ext. 12".
std::string phoneNumber(const VCardProperty& tel)
{
    const std::string text = tel.text();
    if (!startsWithIgnoringCase(text, "tel:")) {
        return text;
    }
    std::string_view rest = std::string_view(text).substr(4);
    auto semicolon = rest.find(';');
    std::string number = percentDecoded(rest.substr(0, semicolon));
    while (semicolon != std::string_view::npos) {
        rest.remove_prefix(semicolon + 1);
        semicolon = rest.find(';');
        const std::string_view parameter = rest.substr(0, semicolon);
        if (startsWithIgnoringCase(parameter, "ext=")) {
            number += " ext. " + percentDecoded(parameter.substr(4));
        }
    }
    return number;
}

// The properties named `name` that hold something, most preferred first,
// in card order among equals.
std::vector<const VCardProperty*> byPreference(const VCard& card, std::string_view name)
{
    std::vector<const VCardProperty*> found;
    for (const VCardProperty& p : card.properties) {
        if (p.name == name && !trimSpaces(p.value).empty()) {
            found.push_back(&p);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const VCardProperty* a, const VCardProperty* b) {
        return a->preference() < b->preference();
    });
    return found;
}

const VCardProperty* chosenAddress(const VCard& card)
{
    std::vector<const VCardProperty*> addresses = byPreference(card, "ADR");
    // ";;;;;;" is no address.
    std::erase_if(addresses, [](const VCardProperty* adr) {
        const std::vector<std::string> parts = adr->components();
        return std::all_of(parts.begin(), parts.end(),
                           [](const std::string& p) { return trimSpaces(p).empty(); });
    });
    if (addresses.empty()) {
        return nullptr;
    }
    std::stable_sort(addresses.begin(), addresses.end(), [](const VCardProperty* a, const VCardProperty* b) {
        if (a->preference() != b->preference()) {
            return a->preference() < b->preference();
        }
        return a->hasType("home") && !b->hasType("home");
    });
    return addresses.front();
}

std::string joinNonBlank(std::initializer_list<std::string_view> parts)
{
    std::string joined;
    for (std::string_view part : parts) {
        if (trimSpaces(part).empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += part;
    }
    return joined;
}

int omittedYear(const VCardProperty& bday)
{
    const VCardParameter* omit = bday.parameter("X-APPLE-OMIT-YEAR");
    if (!omit || omit->values.empty()) {
        return 0;
    }
    int year = 0;
    const std::string& v = omit->values.front();
    std::from_chars(v.data(), v.data() + v.size(), year);
    return year;
}

class ContactBuilder {
public:
    explicit ContactBuilder(const MappingOptions& options) : m_options(options)
    {
        m_contact.record[Field::Birth] = std::string(book::kBlankBirth);
    }

    void setLine(Field field, std::string_view utf8)
    {
        m_contact.record[field] = fitField(onOneLine(utf8), book::capacityOf(field), m_contact.fit);
    }

    void addExtra(std::string label, std::string_view value)
    {
        m_extras.push_back(std::move(label) + onOneLine(value));
    }

    void setNotes(std::string_view utf8)
    {
        m_contact.record[Field::Comment] =
            fitField(withCrLf(utf8), book::capacityOf(Field::Comment), m_contact.fit);
    }

    void setBirth(const VCard& card)
    {
        std::optional<CalendarDate> noYear;
        std::string unreadable;
        for (const VCardProperty* bday : byPreference(card, "BDAY")) {
            const auto date = parseVCardDate(bday->text(), omittedYear(*bday));
            if (date && date->year != 0) {
                m_contact.record[Field::Birth] = birthFieldText(*date, m_options.dateOrder);
                return;
            }
            if (date && !noYear) {
                noYear = date;
            } else if (!date && unreadable.empty()) {
                unreadable = bday->text();
            }
        }
        if (const VCardProperty* own = card.first("X-ZVM97-BIRTH")) {
            m_contact.record[Field::Birth] =
                fitField(own->text(), book::capacityOf(Field::Birth), m_contact.fit);
            return;
        }
        if (noYear) {
            addExtra("Birthday: ", dayMonthText(*noYear, m_options.dateOrder));
        } else if (!unreadable.empty()) {
            addExtra("Birthday: ", unreadable);
        }
    }

    MappedContact finish(const ReadLosses& losses)
    {
        std::string& comment = m_contact.record[Field::Comment];
        const std::size_t capacity = book::capacityOf(Field::Comment);
        for (const std::string& extra : m_extras) {
            const Cp1252Text text = toCp1252(extra);
            const std::size_t needed = text.bytes.size() + (comment.empty() ? 0 : 2);
            if (comment.size() + needed > capacity) {
                ++m_contact.fit.leftOut;
                continue;
            }
            if (!comment.empty()) {
                comment += "\r\n";
            }
            comment += text.bytes;
            m_contact.fit.replacedCharacters += text.replaced;
            m_contact.fit.droppedCharacters += text.dropped;
        }
        m_contact.losses = losses;
        m_contact.fit.leftOut += losses.valuesDropped;
        return std::move(m_contact);
    }

private:
    const MappingOptions& m_options;
    MappedContact m_contact;
    std::vector<std::string> m_extras;
};

} // namespace

bool isMappedProperty(std::string_view upperName)
{
    static constexpr std::string_view kNames[] = {"N",          "FN",    "KIND", "ORG", "ADR",
                                                  "TEL",        "EMAIL", "NOTE", "URL", "X-ZVM97-BIRTH",
                                                  "CATEGORIES", "BDAY"};
    return std::find(std::begin(kNames), std::end(kNames), upperName) != std::end(kNames);
}

std::optional<MappedContact> mapCard(const VCard& card, const MappingOptions& options)
{
    std::optional<Names> names = namesOf(card);
    if (!names) {
        return std::nullopt;
    }
    ContactBuilder contact(options);
    contact.setLine(Field::LastName, names->last);
    contact.setLine(Field::FirstName, names->first);
    contact.setLine(Field::Organisation, firstComponent(card.first("ORG")));

    if (const VCardProperty* adr = chosenAddress(card)) {
        std::vector<std::string> parts = adr->components();
        parts.resize(7);
        contact.setLine(Field::Address1, joinNonBlank({parts[1], parts[2]}));
        contact.setLine(Field::City, parts[3]);
        contact.setLine(Field::State, parts[4]);
        contact.setLine(Field::Zip, parts[5]);
        contact.setLine(Field::Country, parts[6]);
    }

    std::string notes;
    for (const VCardProperty& p : card.properties) {
        if (p.name == "NOTE" && !trimSpaces(p.value).empty()) {
            if (!notes.empty()) {
                notes += '\n';
            }
            notes += p.text();
        }
    }
    contact.setNotes(notes);

    std::array<bool, 4> taken{};
    for (const VCardProperty* tel : byPreference(card, "TEL")) {
        const std::string number = phoneNumber(*tel);
        if (trimSpaces(number).empty()) {
            continue;
        }
        const int wanted = phoneSlot(*tel);
        bool placed = false;
        for (int step = 0; step < 4 && !placed; ++step) {
            const int slot = (wanted + step) % 4;
            if (!taken[slot]) {
                taken[slot] = true;
                contact.setLine(kPhoneOrder[slot], number);
                placed = true;
            }
        }
        if (!placed) {
            contact.addExtra("Phone: ", number);
        }
    }

    bool haveEmail = false;
    for (const VCardProperty* email : byPreference(card, "EMAIL")) {
        if (!haveEmail) {
            contact.setLine(Field::Email, email->text());
            haveEmail = true;
        } else {
            contact.addExtra("E-mail: ", email->text());
        }
    }

    for (const VCardProperty& p : card.properties) {
        if (p.name == "URL" && !trimSpaces(p.value).empty()) {
            contact.addExtra("URL: ", p.text());
        }
    }

    contact.setBirth(card);

    for (const VCardProperty& p : card.properties) {
        if (p.name != "CATEGORIES") {
            continue;
        }
        const std::vector<std::string> values = p.listValues();
        const auto firstNonBlank = std::find_if(values.begin(), values.end(),
                                                [](const std::string& v) { return !trimSpaces(v).empty(); });
        if (firstNonBlank != values.end()) {
            contact.setLine(Field::Filter, *firstNonBlank);
            break;
        }
    }
    return contact.finish(card.losses);
}

} // namespace exchange
