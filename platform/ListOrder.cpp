#include "platform/ListOrder.h"

#include "book/Cp1252.h"

#include <QLocale>

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

// Keys hold at most 61 characters.
constexpr std::size_t kLongestKey = 64;

struct Utf16 {
    std::array<UChar, kLongestKey> text;
    int32_t length = 0;

    explicit Utf16(std::string_view bytes)
    {
        const std::size_t n = std::min(bytes.size(), text.size());
        for (std::size_t i = 0; i < n; ++i) {
            text[i] = book::cp1252::toUnicode(static_cast<unsigned char>(bytes[i]));
        }
        length = static_cast<int32_t>(n);
    }
};

std::string processCollationLocale()
{
    const QLocale locale = QLocale().collation();
    // The C locale has no alphabet of its own: English stands in for it.
    if (locale.language() == QLocale::C) {
        return "en_US";
    }
    return locale.name().toStdString();
}

UCollator* openCollator(const std::string& locale, UColAttributeValue strength)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status); // the root collation
    }
    if (collator) {
        ucol_setStrength(collator, strength);
    }
    return collator;
}

int compareWith(UCollator* collator, std::string_view a, std::string_view b)
{
    if (!collator) {
        return a.compare(b);
    }
    const Utf16 ua(a);
    const Utf16 ub(b);
    const UCollationResult order = ucol_strcoll(collator, ua.text.data(), ua.length, ub.text.data(), ub.length);
    return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

} // namespace

struct ListOrder::Collator {
    // Letter case is a tertiary difference: comparing up to the secondary
    // level leaves it out and keeps accents.
    UCollator* collator = nullptr;
    // Letters alone.
    UCollator* letters = nullptr;

    explicit Collator(const std::string& locale)
        : collator(openCollator(locale, UCOL_SECONDARY)), letters(openCollator(locale, UCOL_PRIMARY))
    {
    }
    ~Collator()
    {
        for (UCollator* c : {collator, letters}) {
            if (c) {
                ucol_close(c);
            }
        }
    }

    int compare(std::string_view a, std::string_view b) const { return compareWith(collator, a, b); }

    // The first 16 bytes of the text's sort key, as two numbers that order
    // like the bytes: comparing them is comparing the texts, as far as 16
    // bytes tell (about fourteen letters of Latin script).
    std::pair<std::uint64_t, std::uint64_t> keyPrefix(std::string_view text) const
    {
        std::array<uint8_t, 16> bytes{};
        if (collator) {
            const Utf16 u(text);
            UCharIterator iterator;
            uiter_setString(&iterator, u.text.data(), u.length);
            uint32_t state[2] = {0, 0};
            UErrorCode status = U_ZERO_ERROR;
            ucol_nextSortKeyPart(collator, &iterator, state, bytes.data(), static_cast<int32_t>(bytes.size()),
                                 &status);
        }
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        for (int i = 0; i < 8; ++i) {
            high = (high << 8) | bytes[i];
            low = (low << 8) | bytes[8 + i];
        }
        return {high, low};
    }
};

ListOrder::ListOrder() : ListOrder(processCollationLocale()) {}

ListOrder::ListOrder(const std::string& locale) : m_collator(std::make_unique<Collator>(locale)) {}

ListOrder::~ListOrder() = default;

int ListOrder::collate(std::string_view a, std::string_view b) const
{
    return m_collator->compare(a, b);
}

int ListOrder::collateLetters(std::string_view a, std::string_view b) const
{
    return compareWith(m_collator->letters, a, b);
}

namespace {

// After the collation: the characters, then the index's order.
bool tieLess(const book::IndexNode& a, const book::IndexNode& b)
{
    return book::indexOrderLess(a, b);
}

} // namespace

bool ListOrder::less(const book::IndexNode& a, const book::IndexNode& b) const
{
    const int order = m_collator->compare(a.Key(), b.Key());
    return order != 0 ? order < 0 : tieLess(a, b);
}

void ListOrder::sort(std::vector<const book::IndexNode*>& nodes) const
{
    struct Entry {
        std::uint64_t high;
        std::uint64_t low;
        const book::IndexNode* node;
    };
    std::vector<Entry> entries;
    entries.reserve(nodes.size());
    for (const book::IndexNode* node : nodes) {
        const auto [high, low] = m_collator->keyPrefix(node->Key());
        entries.push_back({high, low, node});
    }
    // Sort keys compare like the collation: where the prefixes differ they
    // decide, and only texts alike in their first letters are collated whole.
    std::sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        if (a.high != b.high) {
            return a.high < b.high;
        }
        if (a.low != b.low) {
            return a.low < b.low;
        }
        return less(*a.node, *b.node);
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        nodes[i] = entries[i].node;
    }
}

} // namespace platform
