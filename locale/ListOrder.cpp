#include "locale/ListOrder.h"

#include "book/Cp1252.h"

#include <QLocale>

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uiter.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <set>

namespace locale {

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
    const UCollationResult order =
        ucol_strcoll(collator, ua.text.data(), ua.length, ub.text.data(), ub.length);
    return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

// True when the language sorts some letters spelt with Windows-1252
// characters as one (like "ch" in Czech). The root collation sorts none of
// them so; a language that does says so in its tailoring.
bool hasContractionsInCodePage(UCollator* collator)
{
    UErrorCode status = U_ZERO_ERROR;
    USet* contractions = ucol_getTailoredSet(collator, &status);
    if (U_FAILURE(status) || !contractions) {
        return true;
    }
    std::set<UChar> codePage;
    for (int byte = 0; byte < 256; ++byte) {
        codePage.insert(book::cp1252::toUnicode(static_cast<unsigned char>(byte)));
    }
    bool found = U_FAILURE(status);
    const int32_t items = uset_getItemCount(contractions);
    for (int32_t i = 0; i < items && !found; ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        std::array<UChar, 32> text{};
        UErrorCode itemStatus = U_ZERO_ERROR;
        const int32_t length =
            uset_getItem(contractions, i, &start, &end, text.data(), text.size(), &itemStatus);
        if (length > 1 && U_SUCCESS(itemStatus)) {
            found = std::all_of(text.begin(), text.begin() + length,
                                [&](UChar c) { return codePage.count(c) > 0; });
        }
    }
    uset_close(contractions);
    return found;
}

} // namespace

// The collation, and a fast way to a prefix of its order.
//
// For most languages every Windows-1252 character sorts by itself (no two
// letters are sorted as one). Then the first level of the order, the letters
// without their accents and case, is the sequence of the characters' primary
// weights, which a table of 256 entries gives at once: the first 24 of them,
// as one-byte ranks, make a prefix that orders like the collation. For the
// languages that do sort letter pairs as one, the prefix is the first 24
// bytes of the collation's own sort key, which is exact but much slower.
struct ListOrder::Collator {
    // Letter case is a tertiary difference: comparing up to the secondary
    // level leaves it out and keeps accents.
    UCollator* collator = nullptr;
    UCollator* letters = nullptr; // the first level alone
    bool byTable = false;
    // For each byte, the ranks of its characters' primary weights; 0 ends.
    std::array<std::array<std::uint8_t, 4>, 256> ranks{};

    explicit Collator(const std::string& locale)
        : collator(openCollator(locale, UCOL_SECONDARY)), letters(openCollator(locale, UCOL_PRIMARY))
    {
        byTable = collator && buildTable();
    }
    ~Collator()
    {
        for (UCollator* c : {collator, letters}) {
            if (c) {
                ucol_close(c);
            }
        }
    }

    bool buildTable()
    {
        UErrorCode status = U_ZERO_ERROR;
        if (ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) != UCOL_NON_IGNORABLE ||
            hasContractionsInCodePage(collator)) {
            return false;
        }
        std::array<std::array<std::uint32_t, 4>, 256> weights{};
        std::set<std::uint32_t> distinct;
        for (int byte = 0; byte < 256; ++byte) {
            const UChar ch = book::cp1252::toUnicode(static_cast<unsigned char>(byte));
            status = U_ZERO_ERROR;
            UCollationElements* elements = ucol_openElements(collator, &ch, 1, &status);
            if (U_FAILURE(status)) {
                return false;
            }
            int count = 0;
            for (int32_t element = ucol_next(elements, &status);
                 element != UCOL_NULLORDER && U_SUCCESS(status); element = ucol_next(elements, &status)) {
                const std::uint32_t primary = ucol_primaryOrder(element);
                if (primary == 0) {
                    continue; // ignorable at the first level
                }
                if (count == 4) {
                    ucol_closeElements(elements);
                    return false;
                }
                weights[byte][count++] = primary;
                distinct.insert(primary);
            }
            ucol_closeElements(elements);
        }
        if (distinct.size() > 255) {
            return false;
        }
        for (int byte = 0; byte < 256; ++byte) {
            for (int i = 0; i < 4 && weights[byte][i] != 0; ++i) {
                ranks[byte][i] = static_cast<std::uint8_t>(
                    1 + std::distance(distinct.begin(), distinct.find(weights[byte][i])));
            }
        }
        return true;
    }

    int compare(std::string_view a, std::string_view b) const { return compareWith(collator, a, b); }

    // The ranks of a text's primary weights, one after the other; 0 at the end.
    class Ranks {
    public:
        Ranks(const Collator& collator, std::string_view text) : m_table(collator.ranks), m_text(text) {}
        std::uint8_t next()
        {
            while (m_at < m_text.size()) {
                const auto& ranks = m_table[static_cast<unsigned char>(m_text[m_at])];
                if (m_within < ranks.size() && ranks[m_within] != 0) {
                    return ranks[m_within++];
                }
                ++m_at;
                m_within = 0;
            }
            return 0;
        }

    private:
        const std::array<std::array<std::uint8_t, 4>, 256>& m_table;
        std::string_view m_text;
        std::size_t m_at = 0;
        std::size_t m_within = 0;
    };

    // The first level by the table, over the whole texts: negative, 0 or positive.
    int comparePrimary(std::string_view a, std::string_view b) const
    {
        Ranks ra(*this, a);
        Ranks rb(*this, b);
        while (true) {
            const std::uint8_t x = ra.next();
            const std::uint8_t y = rb.next();
            if (x != y) {
                return x < y ? -1 : 1;
            }
            if (x == 0) {
                return 0;
            }
        }
    }

    static constexpr std::size_t kPrefixBytes = 24;
    using Prefix = std::array<std::uint64_t, kPrefixBytes / 8>;

    // Numbers that order like the texts, as far as their start tells.
    Prefix prefix(std::string_view text) const
    {
        if (byTable) {
            Prefix numbers{};
            std::size_t n = 0;
            for (char c : text) {
                const auto& weights = ranks[static_cast<unsigned char>(c)];
                for (std::size_t k = 0; k < weights.size() && weights[k] != 0; ++k) {
                    numbers[n / 8] |= static_cast<std::uint64_t>(weights[k]) << (56 - 8 * (n % 8));
                    if (++n == kPrefixBytes) {
                        return numbers;
                    }
                }
            }
            return numbers;
        }
        std::array<std::uint8_t, kPrefixBytes> bytes{};
        if (collator) {
            const Utf16 u(text);
            UCharIterator iterator;
            uiter_setString(&iterator, u.text.data(), u.length);
            uint32_t state[2] = {0, 0};
            UErrorCode status = U_ZERO_ERROR;
            ucol_nextSortKeyPart(collator, &iterator, state, bytes.data(), static_cast<int32_t>(bytes.size()),
                                 &status);
        }
        return pack(bytes);
    }

    static Prefix pack(const std::array<std::uint8_t, kPrefixBytes>& bytes)
    {
        Prefix numbers{};
        for (std::size_t i = 0; i < kPrefixBytes; ++i) {
            numbers[i / 8] = (numbers[i / 8] << 8) | bytes[i];
        }
        return numbers;
    }
};

ListOrder::ListOrder() : ListOrder(processCollationLocale()) {}

std::string ListOrder::processLocale()
{
    return processCollationLocale();
}

ListOrder::ListOrder(const std::string& locale)
    : ListOrder(locale, [](const std::string& name) { return std::make_unique<ListOrder>(name); })
{
}

ListOrder::ListOrder(const std::string& locale, OrderMaker makeOtherOrder)
    : m_locale(locale), m_collator(std::make_unique<Collator>(locale)),
      m_makeOtherOrder(std::move(makeOtherOrder))
{
}

ListOrder::~ListOrder() = default;

int ListOrder::collate(std::string_view a, std::string_view b) const
{
    return m_collator->compare(a, b);
}

int ListOrder::collateLetters(std::string_view a, std::string_view b) const
{
    return compareWith(m_collator->letters, a, b);
}

bool ListOrder::less(const book::IndexNode& a, const book::IndexNode& b) const
{
    if (a.Key() == b.Key()) {
        return a.Inserted > b.Inserted; // the index's order
    }
    return less(a.Key(), b.Key());
}

bool ListOrder::less(std::string_view a, std::string_view b) const
{
    int order = m_collator->byTable ? m_collator->comparePrimary(a, b) : 0;
    if (order == 0) {
        order = m_collator->compare(a, b);
    }
    // Texts the collation holds equal: by their characters (the index's order).
    return order != 0 ? order < 0 : a.compare(b) < 0;
}

namespace {

// Where the prefixes differ they decide; only texts alike in their first 24
// letters are compared whole.
template <typename Entry> bool entryLess(const ListOrder& order, const Entry& a, const Entry& b)
{
    for (std::size_t i = 0; i < a.prefix.size(); ++i) {
        if (a.prefix[i] != b.prefix[i]) {
            return a.prefix[i] < b.prefix[i];
        }
    }
    return order.less(*a.node, *b.node);
}

// Below this many entries a second thread costs more than it saves.
constexpr std::size_t kTwoThreads = 20000;

} // namespace

void ListOrder::sort(std::vector<const book::IndexNode*>& nodes) const
{
    struct Entry {
        Collator::Prefix prefix;
        const book::IndexNode* node;
    };
    std::vector<Entry> entries(nodes.size());
    // Fills and sorts entries [from, to) of `nodes` with `order`.
    auto sortPart = [&nodes, &entries](const ListOrder& order, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            entries[i] = {order.m_collator->prefix(nodes[i]->Key()), nodes[i]};
        }
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(from),
                  entries.begin() + static_cast<std::ptrdiff_t>(to),
                  [&order](const Entry& a, const Entry& b) { return entryLess(order, a, b); });
    };
    const std::size_t half = nodes.size() / 2;
    if (nodes.size() < kTwoThreads) {
        sortPart(*this, 0, nodes.size());
    } else {
        // The other half on a thread of its own, with a collator of its own.
        // Its failure (memory running out) is raised here, once both halves
        // are done with the entries; so is this thread's own.
        std::future<void> other = std::async(std::launch::async, [&sortPart, &nodes, half, this] {
            const std::unique_ptr<ListOrder> mine = m_makeOtherOrder(m_locale);
            sortPart(*mine, half, nodes.size());
        });
        try {
            sortPart(*this, 0, half);
        } catch (...) {
            other.wait();
            throw;
        }
        other.get();
    }
    std::vector<const book::IndexNode*> sorted;
    sorted.reserve(nodes.size());
    auto a = entries.begin();
    auto b = entries.begin() + static_cast<std::ptrdiff_t>(half);
    const auto aEnd = b;
    if (nodes.size() < kTwoThreads) {
        b = entries.end();
        for (; a != b; ++a) {
            sorted.push_back(a->node);
        }
    } else {
        while (a != aEnd && b != entries.end()) {
            // Equal entries do not occur: the order is total.
            sorted.push_back(entryLess(*this, *b, *a) ? (b++)->node : (a++)->node);
        }
        for (; a != aEnd; ++a) {
            sorted.push_back(a->node);
        }
        for (; b != entries.end(); ++b) {
            sorted.push_back(b->node);
        }
    }
    nodes = std::move(sorted);
}

} // namespace locale
