/*
 * Turns one parsed vCard into a contact record for the address book. mapCard() first sorts the
 * card's properties by what it takes them for (CardProperties), derives the names through a chain
 * of fallbacks (namesOf), then fills the record's fields through ContactBuilder, which collects
 * everything without a field as labelled remark lines. Those lines are appended to the comment
 * field only in finish(), in the order they were added and while they fit, so the order of the
 * addExtra() calls in mapCard() decides which ones survive when room runs out. Each text is fitted
 * to its field's capacity, and the cost is tallied in the contact's FitCounts.
 */
#include "exchange/CardMapping.h"

#include "book/ShortString.h"
#include "exchange/Ascii.h"
#include "exchange/FieldText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <unordered_map>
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
    // The counts of this trial fit are thrown away, so judging a name never adds to the contact's
    // FitCounts. Every name is judged against the last-name field's capacity, whichever field it
    // will go to.
    FitCounts ignored;
    const std::string stored = fitField(onOneLine(name), book::capacityOf(Field::LastName), ignored);
    const std::string_view t = trimSpaces(stored);
    return !t.empty() && t != book::kDeletionMark;
}

// A null property or one without components gives an empty string; otherwise the first component
// is moved out of the local copy.
std::string firstComponent(const VCardProperty* property)
{
    if (!property) {
        return {};
    }
    std::vector<std::string> parts = property->components();
    return parts.empty() ? std::string() : std::move(parts.front());
}

// fromWhatItHas marks names made by nameFromWhatItHas() rather than from N, FN, the given name or
// ORG; fromNickname marks that fallback being the nickname, so mapCard() does not repeat it in the
// remarks.
struct Names {
    std::string last;
    std::string first;
    bool fromWhatItHas = false;
    bool fromNickname = false;
};

// "Anne Marie Dupont": the last word is the last name. "Dupont, Anne": the
// part before the comma is.
Names splitFormattedName(std::string_view formatted)
{
    formatted = trimSpaces(formatted);
    // A comma wins over blanks: "Dupont, Anne Marie" gives last "Dupont" and first "Anne Marie".
    // Only the first comma splits, so text after a second comma stays in the first name.
    if (const auto comma = formatted.find(','); comma != std::string_view::npos) {
        return {std::string(trimSpaces(formatted.substr(0, comma))),
                std::string(trimSpaces(formatted.substr(comma + 1)))};
    }
    // Without a comma the split is at the last blank or tab. The text is already trimmed, so the
    // last name after it is never empty; a single word such as "Cher" becomes the last name with
    // no first name.
    const auto space = formatted.find_last_of(" \t");
    if (space == std::string_view::npos) {
        return {std::string(formatted), {}};
    }
    return {std::string(formatted.substr(space + 1)), std::string(trimSpaces(formatted.substr(0, space)))};
}

std::string joinNonBlank(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts) {
        // Blank parts are skipped so no doubled ", " appears, but kept parts are appended
        // untrimmed: {"Box 5", " ", "Main St"} gives "Box 5, Main St".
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

// What the mapping takes a property for.
enum class Known : unsigned char {
    N,
    FN,
    Kind,
    Org,
    Adr,
    Tel,
    Email,
    Note,
    Url,
    Nickname,
    Title,
    Role,
    Bday,
    OwnBirth,
    OwnBirthYear,
    Categories,
    Messaging, // IMPP and the older messaging properties
    Anniversary,
    Count,
};

struct NamedAs {
    const char* name;
    Known known;
    const char* label; // in the remarks, for those noted there one by one
};

// Several names may share one kind; within a kind's list the order is the card's, not this
// table's. Lookup is exact, so the names are written in upper case.
constexpr NamedAs kKnownNames[] = {
    {"N", Known::N, ""},
    {"FN", Known::FN, ""},
    {"KIND", Known::Kind, ""},
    {"ORG", Known::Org, ""},
    {"ADR", Known::Adr, ""},
    {"TEL", Known::Tel, ""},
    {"EMAIL", Known::Email, ""},
    {"NOTE", Known::Note, ""},
    {"URL", Known::Url, "URL: "},
    {"NICKNAME", Known::Nickname, ""},
    {"TITLE", Known::Title, "Title: "},
    {"ROLE", Known::Role, "Role: "},
    {"BDAY", Known::Bday, ""},
    {"X-ZVM97-BIRTH", Known::OwnBirth, ""},
    {"X-ZVM97-BIRTH-YEAR", Known::OwnBirthYear, ""},
    {"CATEGORIES", Known::Categories, ""},
    {"IMPP", Known::Messaging, "IM: "},
    {"X-JABBER", Known::Messaging, "Jabber: "},
    {"X-AIM", Known::Messaging, "AIM: "},
    {"X-ICQ", Known::Messaging, "ICQ: "},
    {"X-MSN", Known::Messaging, "MSN: "},
    {"X-YAHOO", Known::Messaging, "Yahoo: "},
    {"X-SKYPE", Known::Messaging, "Skype: "},
    {"X-SKYPE-USERNAME", Known::Messaging, "Skype: "},
    {"X-GTALK", Known::Messaging, "Google Talk: "},
    {"X-GOOGLE-TALK", Known::Messaging, "Google Talk: "},
    {"X-QQ", Known::Messaging, "QQ: "},
    {"X-GADUGADU", Known::Messaging, "Gadu-Gadu: "},
    {"X-GROUPWISE", Known::Messaging, "GroupWise: "},
    {"X-SIP", Known::Messaging, "SIP: "},
    {"X-KADDRESSBOOK-X-IMADDRESS", Known::Messaging, "IM: "},
    {"ANNIVERSARY", Known::Anniversary, "Anniversary: "},
    {"X-ANNIVERSARY", Known::Anniversary, "Anniversary: "},
    {"X-EVOLUTION-ANNIVERSARY", Known::Anniversary, "Anniversary: "},
    {"X-MS-ANNIVERSARY", Known::Anniversary, "Anniversary: "},
};

const NamedAs* knownName(std::string_view upperName)
{
    // Built once on the first call. The keys view the table's string literals, which live for the
    // whole program, so the views stay valid.
    static const std::unordered_map<std::string_view, const NamedAs*> kByName = [] {
        std::unordered_map<std::string_view, const NamedAs*> byName;
        for (const NamedAs& n : kKnownNames) {
            byName.emplace(n.name, &n);
        }
        return byName;
    }();
    const auto found = kByName.find(upperName);
    return found == kByName.end() ? nullptr : found->second;
}

// A card's properties by what the mapping takes them for, each kind in card
// order, sorted once.
class CardProperties {
public:
    // Properties whose name is not in the table are ignored. Each kept one is held as a pointer
    // into card.properties, so the card must outlive this object and its vector must not change
    // while it is in use.
    explicit CardProperties(const VCard& card)
    {
        for (const VCardProperty& p : card.properties) {
            if (const NamedAs* named = knownName(p.name)) {
                m_byKind[static_cast<std::size_t>(named->known)].push_back({&p, named->label});
            }
        }
    }

    struct Entry {
        const VCardProperty* property;
        const char* label;
    };
    // A kind the card lacks gives an empty list, since every kind has its slot.
    const std::vector<Entry>& all(Known kind) const { return m_byKind[static_cast<std::size_t>(kind)]; }

    const VCardProperty* first(Known kind) const
    {
        const std::vector<Entry>& found = all(kind);
        return found.empty() ? nullptr : found.front().property;
    }

    // Those that hold something, most preferred first, in card order among
    // equals.
    std::vector<const VCardProperty*> byPreference(Known kind) const
    {
        std::vector<const VCardProperty*> found;
        for (const Entry& e : all(kind)) {
            if (!trimSpaces(e.property->value).empty()) {
                found.push_back(e.property);
            }
        }
        std::stable_sort(found.begin(), found.end(), [](const VCardProperty* a, const VCardProperty* b) {
            return a->preference() < b->preference();
        });
        return found;
    }

    // Every value of a kind, a list's values each on its own.
    std::vector<std::string> listValues(Known kind) const
    {
        std::vector<std::string> values;
        for (const Entry& e : all(kind)) {
            // listValues() returns a fresh vector for each property, so its values can be moved
            // out; blank ones are skipped.
            for (std::string& v : e.property->listValues()) {
                if (!trimSpaces(v).empty()) {
                    values.push_back(std::move(v));
                }
            }
        }
        return values;
    }

    // The addresses that hold something (";;;;;;" is none): most preferred
    // first, a home one first among equals.
    std::vector<const VCardProperty*> addresses() const
    {
        std::vector<const VCardProperty*> found = byPreference(Known::Adr);
        // An address whose every component is blank is removed even though its raw value, such as
        // ";;;;;;", is not blank, which is all byPreference() checks.
        std::erase_if(found, [](const VCardProperty* adr) {
            const std::vector<std::string> parts = adr->components();
            return std::all_of(parts.begin(), parts.end(),
                               [](const std::string& p) { return trimSpaces(p).empty(); });
        });
        // A second sort adds the home tie-break. Being stable, it keeps card order among addresses
        // equal on both counts; two home addresses, or two without, compare equal.
        std::stable_sort(found.begin(), found.end(), [](const VCardProperty* a, const VCardProperty* b) {
            if (a->preference() != b->preference()) {
                return a->preference() < b->preference();
            }
            return a->hasType("home") && !b->hasType("home");
        });
        return found;
    }

private:
    std::array<std::vector<Entry>, static_cast<std::size_t>(Known::Count)> m_byKind;
};

// Decodes %XX escapes with two hex digits and copies everything else: "%2B1" gives "+1", while
// "%G1" or a '%' among the last two characters stays literal.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            // Together with the loop's ++i, this skips both consumed digits.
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
    // Text not in tel: form is returned unchanged. Of the parameters after the number only ext= is
    // kept; others, such as a phone-context, are dropped. For "tel:%2B1;ext=12" the number decodes
    // to "+1", then the loop reads "ext=12" and appends " ext. 12".
    const std::string text = tel.text();
    if (!startsWithIgnoringCase(text, "tel:")) {
        return text;
    }
    std::string_view rest = std::string_view(text).substr(4);
    auto semicolon = rest.find(';');
    std::string number = percentDecoded(rest.substr(0, semicolon));
    // Each round steps past the current semicolon; the last parameter ends at npos, which substr()
    // takes as the rest of the text.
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

// An address on one line: every part that holds something, in card order.
std::string addressLine(const VCardProperty& adr)
{
    std::vector<std::string> parts = adr.components();
    // Each component is first made one line, so a street spread over several lines still gives a
    // single remark line.
    for (std::string& part : parts) {
        part = onOneLine(part);
    }
    return joinNonBlank(parts);
}

std::string firstLine(std::string_view text)
{
    // Cuts at the first CR or LF; with neither, find_first_of() gives npos and the whole text is
    // kept.
    return std::string(trimSpaces(text.substr(0, text.find_first_of("\r\n"))));
}

// The name of a card that names no one, from what it has, in this order:
// the nickname, the e-mail address, the phone number, the messaging
// address, the web address, the address, the title, the remarks' first line.
std::optional<Names> nameFromWhatItHas(const CardProperties& card)
{
    std::vector<std::string> candidates;
    const std::vector<std::string> nicknames = card.listValues(Known::Nickname);
    // The nickname slot is pushed even when it is empty, so index 0 means the nickname and nothing
    // else; that is what sets fromNickname below.
    candidates.push_back(nicknames.empty() ? std::string() : nicknames.front());
    if (const auto emails = card.byPreference(Known::Email); !emails.empty()) {
        candidates.push_back(emails.front()->text());
    }
    // Only the most preferred e-mail, URL and address are tried, but every phone number in
    // preference order and every messaging property in card order, blank ones included, which
    // isUsableName() then rejects.
    for (const VCardProperty* tel : card.byPreference(Known::Tel)) {
        candidates.push_back(phoneNumber(*tel));
    }
    for (const auto& messaging : card.all(Known::Messaging)) {
        candidates.push_back(messaging.property->text());
    }
    if (const auto urls = card.byPreference(Known::Url); !urls.empty()) {
        candidates.push_back(urls.front()->text());
    }
    if (const auto addresses = card.addresses(); !addresses.empty()) {
        candidates.push_back(addressLine(*addresses.front()));
    }
    for (const Known kind : {Known::Title, Known::Note}) {
        if (const auto found = card.byPreference(kind); !found.empty()) {
            candidates.push_back(firstLine(found.front()->text()));
        }
    }
    // The first candidate that survives conversion and cutting becomes the last name, with no
    // first name. With none usable, the card is not mapped at all.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (isUsableName(candidates[i])) {
            return Names{std::move(candidates[i]), {}, true, i == 0};
        }
    }
    return std::nullopt;
}

// Tries in order: N's family name with its given name, FN, the given name alone, the first ORG
// component, then nameFromWhatItHas(). N's given name goes along only in the first case.
std::optional<Names> namesOf(const CardProperties& card)
{
    std::string family;
    std::string given;
    if (const VCardProperty* n = card.first(Known::N)) {
        // parts[0] is the family name and parts[1] the given name; an N with fewer components
        // leaves them empty.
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
    const std::string organisation = firstComponent(card.first(Known::Org));
    if (const VCardProperty* fn = card.first(Known::FN)) {
        const std::string formatted = fn->text();
        const VCardProperty* kind = card.first(Known::Kind);
        // An organisation's formatted name is its name whole, commas and all.
        const bool isOrganisation = (kind && equalsIgnoringCase(trimSpaces(kind->text()), "org")) ||
                                    trimSpaces(formatted) == trimSpaces(organisation);
        // Example: an FN of "Smith, Jones & Co" beside the same ORG is kept whole as the last
        // name, where splitFormattedName() would have split it at the comma.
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
    return nameFromWhatItHas(card);
}

// The window's order of the four phone fields.
constexpr std::array<Field, 4> kPhoneFields = {Field::Phone1, Field::Phone2, Field::Phone3, Field::Cell};
// Both lie outside kPhoneFields' index range 0..3. kNoField means the kind has no field and always
// goes to the remarks; kUntyped means the number waits to fill Phone1 or Phone2.
constexpr int kNoField = -1;
constexpr int kUntyped = -2;

// The field a number's kind files it in (an index of kPhoneFields), and
// its label in the remarks when that field is taken or there is none.
struct PhoneKind {
    int field;
    const char* label;
};

// The table is searched in order and the first type the number has wins, so TYPE=home,cell files
// as Cell and TYPE=work,fax as Phone3. A number without TYPE, or with only types not listed, such
// as voice, is untyped.
PhoneKind phoneKindOf(const VCardProperty& tel)
{
    static constexpr struct {
        const char* type;
        PhoneKind kind;
    } kKinds[] = {
        {"fax", {2, "Fax: "}},
        {"modem", {2, "Data phone: "}},
        {"isdn", {2, "Data phone: "}},
        {"bbs", {2, "Data phone: "}},
        {"cell", {3, "Mobile: "}},
        {"mobile", {3, "Mobile: "}},
        {"iphone", {3, "Mobile: "}},
        {"pager", {kNoField, "Pager: "}},
        {"car", {kNoField, "Car phone: "}},
        {"video", {kNoField, "Video phone: "}},
        {"textphone", {kNoField, "Text phone: "}},
        {"home", {0, "Home phone: "}},
        {"work", {1, "Work phone: "}},
    };
    const VCardParameter* types = tel.parameter("TYPE");
    if (!types) {
        return {kUntyped, "Phone: "};
    }
    for (const auto& k : kKinds) {
        if (tel.hasType(k.type)) {
            return k.kind;
        }
    }
    return {kUntyped, "Phone: "};
}

// The year X-APPLE-OMIT-YEAR names, for parseVCardDate(); 0 when the parameter is missing, empty
// or not a number, since from_chars() leaves year untouched when it fails.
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

// The two digits of the year our own export writes beside a birthday
// without a year.
std::optional<int> ownBirthYear(const CardProperties& card)
{
    const VCardProperty* year = card.first(Known::OwnBirthYear);
    if (!year) {
        return std::nullopt;
    }
    // Exactly two digits after trimming are required: "07" gives 7, while "7" or "2007" give
    // nothing.
    const std::string text(trimSpaces(year->text()));
    if (text.size() != 2 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        !std::isdigit(static_cast<unsigned char>(text[1]))) {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// A date as the remarks show it: with its year, ISO; without, day and month
// in the user's order; not a date, as written.
std::string dateNote(std::string_view text, DateOrder order)
{
    const auto date = parseVCardDate(text);
    if (!date) {
        return std::string(text);
    }
    // A parsed year of 0 is taken to mean the date has no year.
    return date->year != 0 ? isoDateText(*date, true) : dayMonthText(*date, order);
}

class ContactBuilder {
public:
    // The birth field starts as the blank date, so a card without a birthday still stores the
    // blank form. The options are held by reference and must outlive the builder.
    explicit ContactBuilder(const MappingOptions& options) : m_options(options)
    {
        m_contact.record[Field::Birth] = std::string(book::kBlankBirth);
    }

    void setLine(Field field, std::string_view utf8)
    {
        // Every field's fitting cost adds up in the one FitCounts the contact carries.
        m_contact.record[field] = fitField(onOneLine(utf8), book::capacityOf(field), m_contact.fit);
    }

    // A value that would be stored as nothing (blanks, characters the code
    // page drops) gives no line.
    void addExtra(std::string_view label, std::string_view value)
    {
        // The value is converted now, but its replaced and dropped counts are added only in
        // finish(), and only if the line is kept.
        Cp1252Text text = toCp1252(onOneLine(value));
        if (!trimSpaces(text.bytes).empty()) {
            text.bytes.insert(0, label); // the labels are ASCII
            m_extras.push_back(std::move(text));
        }
    }

    void setNamedAfterWhatItHas(bool yes) { m_contact.namedAfterWhatItHas = yes; }

    void setNotes(std::string_view utf8)
    {
        // The notes keep their line breaks, as CR LF, where setLine() would put everything on one
        // line.
        m_contact.record[Field::Comment] =
            fitField(withCrLf(utf8), book::capacityOf(Field::Comment), m_contact.fit);
    }

    void setPhones(const CardProperties& card)
    {
        // taken indexes kPhoneFields: 0 is Phone1, 1 Phone2, 2 Phone3, 3 Cell.
        std::array<bool, 4> taken{};
        auto file = [&](int field, const std::string& number) {
            taken[field] = true;
            setLine(kPhoneFields[field], number);
        };
        // Typed numbers claim their own fields first; the untyped ones fill
        // the home and work fields left.
        std::vector<std::string> untyped;
        for (const VCardProperty* tel : card.byPreference(Known::Tel)) {
            std::string number = phoneNumber(*tel);
            if (trimSpaces(number).empty()) {
                continue;
            }
            const PhoneKind kind = phoneKindOf(*tel);
            // Untyped numbers wait until every typed one is filed, so a typed home number gets
            // Phone1 even when an untyped number is more preferred.
            if (kind.field == kUntyped) {
                untyped.push_back(std::move(number));
            } else if (kind.field != kNoField && !taken[kind.field]) {
                file(kind.field, number);
            } else {
                // Reached for kinds without a field and for each further number of a kind whose
                // field is taken: two cell numbers give Cell and a "Mobile: " line.
                addExtra(kind.label, number);
            }
        }
        // Untyped numbers never take Phone3 or Cell; once Phone1 and Phone2 are taken, the rest go
        // to the remarks.
        for (const std::string& number : untyped) {
            if (!taken[0]) {
                file(0, number);
            } else if (!taken[1]) {
                file(1, number);
            } else {
                addExtra("Phone: ", number);
            }
        }
    }

    void setBirth(const CardProperties& card)
    {
        std::optional<CalendarDate> noYear;
        std::string unreadable;
        // The most preferred BDAY with a year wins outright. Otherwise the first yearless date and
        // the first unreadable text are kept for the fallbacks below.
        for (const VCardProperty* bday : card.byPreference(Known::Bday)) {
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
        // Example: a yearless BDAY of June 24 with X-ZVM97-BIRTH-YEAR "07" gives 2007-06-24; "00"
        // gives 2000, which is why the optional is tested rather than the number.
        if (const auto year = ownBirthYear(card); year && noYear) {
            // Only the two digits are written, and "00" is a year too.
            constexpr int kAnyCentury = 2000;
            m_contact.record[Field::Birth] =
                birthFieldText({kAnyCentury + *year, noYear->month, noYear->day}, m_options.dateOrder);
            return;
        }
        // X-ZVM97-BIRTH is stored as written, only cut to the field, and is used even when the
        // card has no BDAY.
        if (const VCardProperty* own = card.first(Known::OwnBirth)) {
            m_contact.record[Field::Birth] =
                fitField(own->text(), book::capacityOf(Field::Birth), m_contact.fit);
            return;
        }
        if (noYear) {
            m_contact.record[Field::Birth] = birthFieldText(*noYear, m_options.dateOrder);
        } else if (!unreadable.empty()) {
            addExtra("Birthday: ", unreadable);
        }
    }

    // Appends the extras in the order they were added. One that does not fit is skipped and
    // counted as left out, while later, shorter ones may still fit: with 90 bytes stored, a
    // 10-byte line needs 12 with its CR LF, so under a capacity of 100 it is left out. Values the
    // reader dropped count as left out too. The contact is moved out, so the builder is spent
    // after this call.
    MappedContact finish(const ReadLosses& losses)
    {
        std::string& comment = m_contact.record[Field::Comment];
        const std::size_t capacity = book::capacityOf(Field::Comment);
        for (const Cp1252Text& extra : m_extras) {
            const std::size_t needed = extra.bytes.size() + (comment.empty() ? 0 : 2);
            if (comment.size() + needed > capacity) {
                ++m_contact.fit.leftOut;
                continue;
            }
            if (!comment.empty()) {
                comment += "\r\n";
            }
            comment += extra.bytes;
            m_contact.fit.replacedCharacters += extra.replaced;
            m_contact.fit.droppedCharacters += extra.dropped;
        }
        m_contact.losses = losses;
        m_contact.fit.leftOut += losses.valuesDropped;
        return std::move(m_contact);
    }

private:
    const MappingOptions& m_options;
    MappedContact m_contact;
    std::vector<Cp1252Text> m_extras;
};

} // namespace

// Matching is exact, so the name must already be upper case.
bool isMappedProperty(std::string_view upperName)
{
    return knownName(upperName) != nullptr;
}

// Returns nothing when namesOf() finds no usable name. Remark lines are added in the order of the
// calls below, which is their priority once the comment field runs out of room.
std::optional<MappedContact> mapCard(const VCard& vcard, const MappingOptions& options)
{
    const CardProperties card(vcard);
    std::optional<Names> names = namesOf(card);
    if (!names) {
        return std::nullopt;
    }
    ContactBuilder contact(options);
    contact.setLine(Field::LastName, names->last);
    contact.setLine(Field::FirstName, names->first);
    contact.setNamedAfterWhatItHas(names->fromWhatItHas);
    // All ORG components are kept: the first becomes the organisation, the rest become the
    // department remark.
    std::vector<std::string> organisation;
    if (const VCardProperty* org = card.first(Known::Org)) {
        organisation = org->components();
    }
    contact.setLine(Field::Organisation, organisation.empty() ? std::string() : organisation.front());

    const std::vector<const VCardProperty*> addresses = card.addresses();
    if (!addresses.empty()) {
        std::vector<std::string> parts = addresses.front()->components();
        // Padding to ADR's seven components (box, extended, street, city, region, postal code,
        // country) lets a short address be indexed safely, the missing ones left empty.
        parts.resize(7);
        contact.setLine(Field::Address1, joinNonBlank({parts[0], parts[1], parts[2]}));
        contact.setLine(Field::City, parts[3]);
        contact.setLine(Field::State, parts[4]);
        contact.setLine(Field::Zip, parts[5]);
        contact.setLine(Field::Country, parts[6]);
    }

    // Non-blank NOTE properties are joined in card order with line breaks, which setNotes() turns
    // into CR LF.
    std::string notes;
    for (const auto& note : card.all(Known::Note)) {
        if (!trimSpaces(note.property->value).empty()) {
            if (!notes.empty()) {
                notes += '\n';
            }
            notes += note.property->text();
        }
    }
    contact.setNotes(notes);

    // What has no field goes to the remarks, in this order, while they have room.
    contact.setPhones(card);
    const std::vector<const VCardProperty*> emails = card.byPreference(Known::Email);
    for (const VCardProperty* email : emails) {
        // Comparing with the first pointer makes the most preferred address the field and every
        // other one a remark.
        if (email == emails.front()) {
            contact.setLine(Field::Email, email->text());
        } else {
            contact.addExtra("E-mail: ", email->text());
        }
    }
    // Index 0 already filled the address fields, so only the others become remarks, labelled by
    // home or work, home first when both are present.
    for (std::size_t i = 1; i < addresses.size(); ++i) {
        const VCardProperty& adr = *addresses[i];
        contact.addExtra(adr.hasType("home")   ? "Home address: "
                         : adr.hasType("work") ? "Work address: "
                                               : "Address: ",
                         addressLine(adr));
    }
    for (const Known kind : {Known::Messaging, Known::Url}) {
        // Each line carries the label its property name has in kKnownNames, in card order; blank
        // values are dropped by addExtra().
        for (const auto& e : card.all(kind)) {
            contact.addExtra(e.label, e.property->text());
        }
    }
    // Called here so that a remark for an unreadable birthday falls between the URLs and the
    // anniversaries.
    contact.setBirth(card);
    for (const auto& e : card.all(Known::Anniversary)) {
        contact.addExtra(e.label, dateNote(e.property->text(), options.dateOrder));
    }
    // A nickname that named the card is not repeated; an empty list joins to nothing, which
    // addExtra() drops.
    if (!names->fromNickname) {
        contact.addExtra("Nickname: ", joinNonBlank(card.listValues(Known::Nickname)));
    }
    for (const Known kind : {Known::Title, Known::Role}) {
        for (const auto& e : card.all(kind)) {
            contact.addExtra(e.label, e.property->text());
        }
    }
    if (organisation.size() > 1) {
        contact.addExtra("Department: ", joinNonBlank(std::vector<std::string>(organisation.begin() + 1,
                                                                               organisation.end())));
    }

    // The first non-blank value of the first CATEGORIES property that has one becomes the status;
    // the other values are not used.
    for (const auto& e : card.all(Known::Categories)) {
        const std::vector<std::string> values = e.property->listValues();
        const auto firstNonBlank = std::find_if(values.begin(), values.end(),
                                                [](const std::string& v) { return !trimSpaces(v).empty(); });
        if (firstNonBlank != values.end()) {
            contact.setLine(Field::Filter, *firstNonBlank);
            break;
        }
    }
    // The extras are appended only here, after the notes, so they always follow the card's own
    // remarks.
    return contact.finish(vcard.losses);
}

} // namespace exchange
