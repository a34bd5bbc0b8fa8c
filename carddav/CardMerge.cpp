#include "carddav/CardMerge.h"

#include "book/ShortString.h"
#include "carddav/CardLines.h"
#include "exchange/CardMapping.h"
#include "exchange/InputSource.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardText.h"
#include "exchange/VCardWriter.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>

namespace carddav {
namespace {

using book::Field;

constexpr std::array<Field, 4> kPhoneFields = {Field::Phone1, Field::Phone2, Field::Phone3, Field::Cell};
constexpr std::array<Field, 5> kAddressFields = {Field::Address1, Field::City, Field::Zip, Field::State,
                                                 Field::Country};

bool sameField(const book::ContactRecord& a, const book::ContactRecord& b, Field field)
{
    if (field == Field::Birth && exchange::isBlankBirthField(a[field]) &&
        exchange::isBlankBirthField(b[field])) {
        return true;
    }
    return a[field] == b[field];
}

bool sameFields(const book::ContactRecord& a, const book::ContactRecord& b,
                std::initializer_list<Field> fields)
{
    return std::all_of(fields.begin(), fields.end(), [&](Field f) { return sameField(a, b, f); });
}

std::string versionText(exchange::VCardVersion version)
{
    return version == exchange::VCardVersion::V3 ? "3.0" : "4.0";
}

exchange::VCardVersion versionOf(const std::string& text)
{
    return text == "3.0" ? exchange::VCardVersion::V3 : exchange::VCardVersion::V4;
}

// The lines the exchange's writer gives for `contact`, in `version`.
std::vector<CardLine> writtenLines(const book::ContactRecord& contact, exchange::VCardVersion version,
                                   const CardOptions& options)
{
    exchange::ExportOptions exportOptions;
    exportOptions.version = version;
    exportOptions.dateOrder = options.dateOrder;
    book::StringOutput ignored;
    const exchange::VCardWriter writer(ignored, exportOptions);
    std::optional<CardLines> card = splitCard(writer.card(exchange::ContactTexts::of(contact)));
    return card ? std::move(card->lines) : std::vector<CardLine>{};
}

// The lines of `name` the writer gives for the fields `fields` of `contact` alone.
std::vector<CardLine> writtenFor(const book::ContactRecord& contact, std::initializer_list<Field> fields,
                                 std::initializer_list<std::string_view> names,
                                 exchange::VCardVersion version, const CardOptions& options)
{
    book::ContactRecord only;
    only[Field::LastName] = contact[Field::LastName];
    only[Field::FirstName] = contact[Field::FirstName];
    only[Field::Birth] = std::string(book::kBlankBirth);
    for (Field f : fields) {
        only[f] = contact[f];
    }
    std::vector<CardLine> lines = writtenLines(only, version, options);
    std::erase_if(lines, [&](const CardLine& line) {
        return std::find(names.begin(), names.end(), line.name) == names.end();
    });
    return lines;
}

// A card of these lines alone, in the version of the card they come from.
std::string cardOfLines(const std::string& version, std::string_view lines)
{
    return "BEGIN:VCARD\r\nVERSION:" + (version.empty() ? std::string("3.0") : version) + "\r\n" +
           std::string(lines) + "\r\nEND:VCARD\r\n";
}

// The property of one line, as the exchange's reader reads it.
std::optional<exchange::VCardProperty> propertyOf(const std::string& version, const CardLine& line)
{
    const std::string card = cardOfLines(version, line.text);
    exchange::MemoryInput input(card);
    exchange::VCardReader reader(input);
    exchange::VCard parsed;
    if (reader.next(parsed) != exchange::VCardReader::Next::Card || parsed.properties.empty() ||
        parsed.properties.back().name != propertyName(line.text)) {
        return std::nullopt;
    }
    return std::move(parsed.properties.back());
}

// The line written for a value edited here, under the group, kinds and
// preference of the card's line it replaces: the card's own labels (a home
// address, a preferred number, a group's custom label) stay, instead of what
// the book would guess. Parameters that describe the old value (an
// address's label and position, a value type) do not.
CardLine inPlaceOf(const CardLine& replaced, const std::string& version, const CardLine& written)
{
    const std::optional<exchange::VCardProperty> old = propertyOf(version, replaced);
    const std::size_t colon = written.text.find(':');
    if (!old || colon == std::string::npos) {
        return written;
    }
    std::string text = old->group.empty() ? std::string() : old->group + ".";
    text += written.name;
    for (const exchange::VCardParameter& parameter : old->parameters) {
        if (parameter.name != "TYPE" && parameter.name != "PREF") {
            continue;
        }
        std::string values;
        for (const std::string& value : parameter.values) {
            if (value.empty() || value.find_first_of(",;:\"") != std::string::npos) {
                continue;
            }
            values += (values.empty() ? "" : ",") + value;
        }
        if (!values.empty()) {
            text += ";" + parameter.name + "=" + values;
        }
    }
    text += written.text.substr(colon);
    return {std::move(text), written.name};
}

// What one property alone gives in the book, beside a placeholder name.
book::ContactRecord soloContact(const std::string& version, const CardLine& line, const CardOptions& options)
{
    return contactOfCard(cardOfLines(version, "N:Solo;;;;\r\n" + line.text), options)
        .value_or(book::ContactRecord{});
}

std::vector<std::string> splitCrLf(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size() && !text.empty()) {
        const std::size_t end = text.find("\r\n", at);
        lines.emplace_back(
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) {
            break;
        }
        at = end + 2;
    }
    return lines;
}

// Builds the merged card: base lines dropped, and new lines put where the
// first line of their group was.
class CardEdit {
public:
    explicit CardEdit(const CardLines& base) : m_base(base), m_dropped(base.lines.size(), false) {}

    bool dropped(std::size_t i) const { return m_dropped[i]; }
    void drop(std::size_t i)
    {
        m_dropped[i] = true;
        m_anchor = std::min(m_anchor, i);
    }
    // Drops every line of these names; the group's new lines go where the first was.
    void dropAll(std::initializer_list<std::string_view> names)
    {
        for (std::size_t i = 0; i < m_base.lines.size(); ++i) {
            if (std::find(names.begin(), names.end(), m_base.lines[i].name) != names.end()) {
                drop(i);
            }
        }
    }
    // Ends a group: its new lines go where its first dropped line was, or at the end.
    void put(std::vector<CardLine> lines)
    {
        m_inserts.emplace(m_anchor, std::move(lines));
        m_anchor = m_base.lines.size();
    }
    void putFirst(CardLine line) { m_inserts.emplace(0, std::vector<CardLine>{std::move(line)}); }

    CardLines result(const std::string& version) const
    {
        CardLines out;
        out.version = version;
        for (std::size_t i = 0; i <= m_base.lines.size(); ++i) {
            const auto [from, to] = m_inserts.equal_range(i);
            for (auto it = from; it != to; ++it) {
                out.lines.insert(out.lines.end(), it->second.begin(), it->second.end());
            }
            if (i < m_base.lines.size() && !m_dropped[i]) {
                out.lines.push_back(m_base.lines[i]);
            }
        }
        return out;
    }

private:
    const CardLines& m_base;
    std::vector<bool> m_dropped;
    std::size_t m_anchor = m_base.lines.size();
    std::multimap<std::size_t, std::vector<CardLine>> m_inserts;
};

// The remarks the NOTE lines of `card` give alone.
std::string noteRemarks(const CardLines& card, const CardOptions& options)
{
    std::string notes = "N:Solo;;;;";
    for (const CardLine& line : card.lines) {
        if (line.name == "NOTE") {
            notes += "\r\n" + line.text;
        }
    }
    return contactOfCard(cardOfLines(card.version, notes), options)
        .value_or(book::ContactRecord{})[Field::Comment];
}

// The remarks of `contact` without the lines that only show what the base
// card holds in other properties: those lines of the base contact's remarks
// that its NOTE does not give.
std::string ownRemarks(const book::ContactRecord& contact, const book::ContactRecord& baseContact,
                       const CardLines& base, const CardOptions& options)
{
    const std::vector<std::string> noteLines = splitCrLf(noteRemarks(base, options));
    std::vector<std::string> shown = splitCrLf(baseContact[Field::Comment]);
    for (const std::string& l : noteLines) {
        if (auto it = std::find(shown.begin(), shown.end(), l); it != shown.end()) {
            shown.erase(it);
        }
    }
    std::string remarks;
    for (std::string& l : splitCrLf(contact[Field::Comment])) {
        if (auto it = std::find(shown.begin(), shown.end(), l); it != shown.end()) {
            shown.erase(it);
            continue;
        }
        if (!remarks.empty()) {
            remarks += "\r\n";
        }
        remarks += l;
    }
    return remarks;
}

// The birthday's lines for `contact`. A date whose two-digit year is that of
// the full date the card held keeps the card's century: the card knew it,
// and a day corrected here should not cost the phone its year. Any other
// goes out as the exchange writes it, without a year.
std::vector<CardLine> birthdayLines(const book::ContactRecord& contact,
                                    const book::ContactRecord& baseContact, const CardLines& base,
                                    exchange::VCardVersion writeAs, const CardOptions& options)
{
    const std::optional<exchange::CalendarDate> date =
        exchange::readBirthField(contact[Field::Birth], options.dateOrder, exchange::thisYear());
    for (const CardLine& line : base.lines) {
        if (!date || line.name != "BDAY") {
            continue;
        }
        const std::optional<exchange::VCardProperty> property = propertyOf(base.version, line);
        const std::optional<exchange::CalendarDate> known =
            property ? exchange::parseVCardDate(property->text()) : std::nullopt;
        // Only the date the book's field came from (not a year some writers
        // put for "no year").
        if (known && known->year != 0 && known->year % 100 == date->year % 100 &&
            exchange::birthFieldText(*known, options.dateOrder) == baseContact[Field::Birth]) {
            const exchange::CalendarDate kept{known->year, date->month, date->day};
            return {{"BDAY:" + exchange::isoDateText(kept, writeAs == exchange::VCardVersion::V3), "BDAY"}};
        }
    }
    return writtenFor(contact, {Field::Birth}, {"BDAY", "X-ZVM97-BIRTH", "X-ZVM97-BIRTH-YEAR"}, writeAs,
                      options);
}

std::string mergedCard(const book::ContactRecord& contact, const CardLines& base, std::string_view uid,
                       const CardOptions& options)
{
    const std::string version =
        base.version == "3.0" || base.version == "4.0" ? base.version : versionText(options.version);
    const exchange::VCardVersion writeAs = versionOf(version);
    book::ContactRecord baseContact = contactOfCard(joinCard(base), options).value_or(book::ContactRecord{});
    CardEdit edit(base);
    edit.dropAll({"REV", "PRODID"});
    edit.put({});
    if (!uid.empty()) {
        edit.dropAll({"UID"});
        edit.put({});
        edit.putFirst({"UID:" + std::string(uid), "UID"});
    }
    auto solo = [&](std::size_t i) { return soloContact(base.version, base.lines[i], options); };
    // Drops the first line of `name` whose value alone gives `text` in one of
    // `fields`, and tells which it was.
    auto dropGiving = [&](std::string_view name, std::string_view text,
                          std::initializer_list<Field> fields) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < base.lines.size(); ++i) {
            if (edit.dropped(i) || base.lines[i].name != name) {
                continue;
            }
            const book::ContactRecord alone = solo(i);
            if (std::any_of(fields.begin(), fields.end(), [&](Field f) { return alone[f] == text; })) {
                edit.drop(i);
                return i;
            }
        }
        return std::nullopt;
    };
    // Ends a group of one value: its line takes the place of the one it replaces.
    auto putInPlaceOf = [&](std::optional<std::size_t> replaced, std::vector<CardLine> lines) {
        if (replaced && lines.size() == 1) {
            lines.front() = inPlaceOf(base.lines[*replaced], base.version, lines.front());
        }
        edit.put(std::move(lines));
    };

    if (!sameFields(contact, baseContact, {Field::LastName, Field::FirstName})) {
        edit.dropAll({"N", "FN"});
        edit.put(writtenFor(contact, {}, {"N", "FN"}, writeAs, options));
    }
    if (!sameField(contact, baseContact, Field::Organisation)) {
        edit.dropAll({"ORG"});
        edit.put(writtenFor(contact, {Field::Organisation}, {"ORG"}, writeAs, options));
    }
    if (!sameFields(contact, baseContact,
                    {Field::Address1, Field::City, Field::Zip, Field::State, Field::Country})) {
        std::optional<std::size_t> replaced;
        for (std::size_t i = 0; i < base.lines.size(); ++i) {
            if (base.lines[i].name != "ADR") {
                continue;
            }
            const book::ContactRecord alone = solo(i);
            if (std::all_of(kAddressFields.begin(), kAddressFields.end(),
                            [&](Field f) { return alone[f] == baseContact[f]; })) {
                edit.drop(i);
                replaced = i;
                break;
            }
        }
        putInPlaceOf(replaced,
                     writtenFor(contact,
                                {Field::Address1, Field::City, Field::Zip, Field::State, Field::Country},
                                {"ADR"}, writeAs, options));
    }
    for (Field phone : kPhoneFields) {
        if (sameField(contact, baseContact, phone)) {
            continue;
        }
        std::optional<std::size_t> replaced;
        if (!baseContact[phone].empty()) {
            replaced = dropGiving("TEL", baseContact[phone],
                                  {Field::Phone1, Field::Phone2, Field::Phone3, Field::Cell});
        }
        putInPlaceOf(replaced, writtenFor(contact, {phone}, {"TEL"}, writeAs, options));
    }
    if (!sameField(contact, baseContact, Field::Email)) {
        std::optional<std::size_t> replaced;
        if (!baseContact[Field::Email].empty()) {
            replaced = dropGiving("EMAIL", baseContact[Field::Email], {Field::Email});
        }
        putInPlaceOf(replaced, writtenFor(contact, {Field::Email}, {"EMAIL"}, writeAs, options));
    }
    if (!sameField(contact, baseContact, Field::Comment)) {
        book::ContactRecord remarks = contact;
        remarks[Field::Comment] = ownRemarks(contact, baseContact, base, options);
        edit.dropAll({"NOTE"});
        edit.put(writtenFor(remarks, {Field::Comment}, {"NOTE"}, writeAs, options));
    }
    if (!sameField(contact, baseContact, Field::Birth)) {
        edit.dropAll({"BDAY", "X-ZVM97-BIRTH", "X-ZVM97-BIRTH-YEAR"});
        edit.put(birthdayLines(contact, baseContact, base, writeAs, options));
    }
    if (!sameField(contact, baseContact, Field::Filter)) {
        if (!baseContact[Field::Filter].empty()) {
            dropGiving("CATEGORIES", baseContact[Field::Filter], {Field::Filter});
        }
        edit.put(writtenFor(contact, {Field::Filter}, {"CATEGORIES"}, writeAs, options));
    }
    return joinCard(edit.result(version));
}

// Whether the card made for `contact` gives back all it holds: each field
// as it is, or, for a field the contact left empty, a further number or
// address of the card's that now fits there; each line of the remarks too,
// with such lines gone from them.
bool keepsEverything(const book::ContactRecord& back, const book::ContactRecord& contact)
{
    std::vector<std::string> movedUp; // values that went from the remarks into a field left empty
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        if (field == Field::Comment || sameField(back, contact, field)) {
            continue;
        }
        const bool wasEmpty =
            field == Field::Birth ? exchange::isBlankBirthField(contact[field]) : contact[field].empty();
        if (!wasEmpty) {
            return false;
        }
        movedUp.push_back(back[field]);
    }
    std::vector<std::string> remaining = splitCrLf(back[Field::Comment]);
    for (const std::string& line : splitCrLf(contact[Field::Comment])) {
        if (auto it = std::find(remaining.begin(), remaining.end(), line); it != remaining.end()) {
            remaining.erase(it);
            continue;
        }
        const bool nowInAField = std::any_of(movedUp.begin(), movedUp.end(), [&](const std::string& value) {
            return !value.empty() && line.size() > value.size() &&
                   line.compare(line.size() - value.size(), value.size(), value) == 0;
        });
        if (!nowInAField) {
            return false;
        }
    }
    return true;
}

std::optional<exchange::MappedContact> mappedCard(std::string_view card, const CardOptions& options)
{
    exchange::MemoryInput input(card);
    exchange::VCardReader reader(input);
    exchange::VCard parsed;
    if (reader.next(parsed) != exchange::VCardReader::Next::Card) {
        return std::nullopt;
    }
    exchange::MappingOptions mapping;
    mapping.dateOrder = options.dateOrder;
    return exchange::mapCard(parsed, mapping);
}

} // namespace

std::optional<book::ContactRecord> contactOfCard(std::string_view card, const CardOptions& options)
{
    std::optional<exchange::MappedContact> mapped = mappedCard(card, options);
    if (!mapped) {
        return std::nullopt;
    }
    return std::move(mapped->record);
}

bool cardNamesSomeone(std::string_view card, const CardOptions& options)
{
    const std::optional<exchange::MappedContact> mapped = mappedCard(card, options);
    return mapped && !mapped->namedAfterWhatItHas;
}

bool sameContact(const book::ContactRecord& a, const book::ContactRecord& b)
{
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        if (!sameField(a, b, static_cast<Field>(i))) {
            return false;
        }
    }
    return true;
}

std::string noteOfCard(std::string_view card, const CardOptions& options)
{
    const std::optional<CardLines> lines = splitCard(card);
    return lines ? noteRemarks(*lines, options) : std::string();
}

std::string cardForContact(const book::ContactRecord& contact, std::string_view baseCard,
                           std::string_view uid, const CardOptions& options)
{
    std::optional<CardLines> base = baseCard.empty() ? std::nullopt : splitCard(baseCard);
    if (base) {
        std::string merged = mergedCard(contact, *base, uid, options);
        const std::optional<book::ContactRecord> back = contactOfCard(merged, options);
        if (back && keepsEverything(*back, contact)) {
            return merged;
        }
        // The card's own properties would not give the contact back (numbers
        // placed otherwise): the properties of its book fields are written
        // anew, and only what the book cannot hold is kept.
        CardLines kept;
        kept.version = base->version;
        for (CardLine& line : base->lines) {
            // The names stay: the card then shows what it did of its other
            // properties (a card named by N shows its nickname in the remarks).
            static constexpr std::string_view kHeld[] = {
                "ORG",        "ADR", "TEL",   "EMAIL", "NOTE", "BDAY", "X-ZVM97-BIRTH", "X-ZVM97-BIRTH-YEAR",
                "CATEGORIES", "REV", "PRODID"};
            if (std::find(std::begin(kHeld), std::end(kHeld), line.name) == std::end(kHeld)) {
                kept.lines.push_back(std::move(line));
            }
        }
        return mergedCard(contact, kept, uid, options);
    }
    CardLines fresh;
    fresh.version = versionText(options.version);
    fresh.lines = writtenLines(contact, options.version, options);
    if (!uid.empty()) {
        fresh.lines.insert(fresh.lines.begin(), {"UID:" + std::string(uid), "UID"});
    }
    return joinCard(fresh);
}

std::string markedCopy(std::string_view card, std::string_view mark, std::string_view uid)
{
    std::optional<CardLines> lines = splitCard(card);
    if (!lines) {
        return std::string(card);
    }
    std::erase_if(lines->lines,
                  [](const CardLine& line) { return line.name == "UID" || line.name == "REV"; });
    lines->lines.insert(lines->lines.begin(), {"UID:" + std::string(uid), "UID"});
    const std::string escaped = exchange::escapeText(mark);
    const auto note = std::find_if(lines->lines.begin(), lines->lines.end(),
                                   [](const CardLine& l) { return l.name == "NOTE"; });
    if (note == lines->lines.end()) {
        lines->lines.push_back({"NOTE:" + escaped, "NOTE"});
    } else {
        const std::size_t colon = note->text.find(':');
        note->text.insert(colon + 1, escaped + "\\n");
    }
    return joinCard(*lines);
}

std::string uidOfCard(std::string_view card)
{
    if (const std::optional<CardLines> lines = splitCard(card)) {
        for (const CardLine& line : lines->lines) {
            if (line.name == "UID") {
                return std::string(book::trimmed(line.text.substr(line.text.find(':') + 1)));
            }
        }
    }
    return {};
}

} // namespace carddav
