#include "carddav/SyncPlan.h"

#include "book/ShortString.h"
#include "exchange/BirthDate.h"
#include "exchange/ContactTexts.h"
#include "exchange/Duplicates.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <unordered_map>

namespace carddav {
namespace {

using book::Field;

SyncedContact entry(std::int32_t recNo, std::string href, std::string etag, book::ContactRecord contact,
                    std::string card)
{
    return SyncedContact{recNo, std::move(href), std::move(etag), std::move(contact), std::move(card)};
}

bool sameName(std::string_view a, std::string_view b)
{
    a = book::trimmed(a);
    b = book::trimmed(b);
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A record whose last and first names both differ from the contact synced
// there is another person: the contact was deleted and its slot taken by a
// new one. Changing one name keeps the contact. A card that names no one
// gave its contact names made of what it has: giving it a name keeps the
// contact, as long as it keeps a number, e-mail address or address it had.
bool isAnotherPerson(const book::ContactRecord& now, const SyncedContact& synced, const CardOptions& options)
{
    if (sameName(now[Field::LastName], synced.contact[Field::LastName]) ||
        sameName(now[Field::FirstName], synced.contact[Field::FirstName])) {
        return false;
    }
    if (cardNamesSomeone(synced.card, options)) {
        return true;
    }
    constexpr Field kKept[] = {Field::Phone1, Field::Phone2, Field::Phone3,
                               Field::Cell,   Field::Email,  Field::Address1};
    return std::none_of(std::begin(kKept), std::end(kKept),
                        [&](Field f) { return !synced.contact[f].empty() && now[f] == synced.contact[f]; });
}

bool isEmptyField(const book::ContactRecord& contact, Field field)
{
    return field == Field::Birth ? exchange::isBlankBirthField(contact[field]) : contact[field].empty();
}

// The sixteen fields in one string, for finding equal contacts.
std::string wholeKey(const book::ContactRecord& contact)
{
    std::string key;
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        if (!isEmptyField(contact, field)) {
            key += contact[field];
        }
        key += '\0';
    }
    return key;
}

// The union of a contact of the book and one a card gives, of the same
// person, when no field holds two different texts. The card's remarks are
// its note, then lines showing its other properties (a nickname, further
// numbers), which remarks typed here do not hold: the book's remarks agree
// with the card's when they are its note, and complete them when it has none.
std::optional<book::ContactRecord> unionOf(const book::ContactRecord& here, const book::ContactRecord& there,
                                           std::string_view thereNote)
{
    book::ContactRecord both = here;
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        if (isEmptyField(here, field)) {
            both[field] = there[field];
        } else if (isEmptyField(there, field) || here[field] == there[field]) {
            continue;
        } else if (field == Field::Comment && here[field] == thereNote) {
            both[field] = there[field];
        } else if (field == Field::Comment && thereNote.empty() &&
                   here[field].size() + 2 + there[field].size() <=
                       static_cast<std::size_t>(book::capacityOf(field))) {
            both[field] = here[field] + "\r\n" + there[field];
        } else {
            return std::nullopt;
        }
    }
    return both;
}

// The book's contact as the card last synced reads now, with the fields
// changed here since that sync: what goes to the server, and what the
// server's version is compared with. The book's contact itself unless cards
// are read otherwise than when the state was written (a birthday without a
// year, once a line of the remarks, now fills the date field): a field left
// alone here then keeps what the card holds instead of the older reading.
book::ContactRecord changesOnCard(const book::ContactRecord& here, const SyncedContact& synced,
                                  const CardOptions& options)
{
    const std::optional<book::ContactRecord> readNow = contactOfCard(synced.card, options);
    if (!readNow) {
        return here;
    }
    book::ContactRecord changed = *readNow;
    for (int i = 0; i < book::kContactFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        const bool untouched = here[field] == synced.contact[field] ||
                               (isEmptyField(here, field) && isEmptyField(synced.contact, field));
        if (!untouched) {
            changed[field] = here[field];
        }
    }
    return changed;
}

// Where a known card stands on the server now.
struct ServerSide {
    enum class State { Same, Touched, Gone } state = State::Same;
    std::string etag;
    std::string card;
    book::ContactRecord contact; // what the card gives; what the synced card gives when it gives none
    // Touched, and it gives another contact than the card as last synced
    // does. Both are read alike, so lines the remarks show for the card's
    // other properties, in the mapping's order, are no change.
    bool changed = false;
};

ServerSide serverSideOf(const SyncedContact& known, const ServerListing& listing,
                        const std::map<std::string, FetchedCard>& fetched, const CardOptions& options)
{
    ServerSide side;
    const auto listed = listing.cards.find(known.href);
    if (listing.deleted.contains(known.href) || (listing.complete && listed == listing.cards.end())) {
        side.state = ServerSide::State::Gone;
        return side;
    }
    const bool etagSame = !known.etag.empty() &&
                          (listed == listing.cards.end() ? !listing.complete : listed->second == known.etag);
    if (etagSame) {
        return side;
    }
    const auto card = fetched.find(known.href);
    if (card == fetched.end()) {
        side.state = ServerSide::State::Gone; // deleted since it was listed
        return side;
    }
    side.state = ServerSide::State::Touched;
    side.etag =
        card->second.etag.empty() && listed != listing.cards.end() ? listed->second : card->second.etag;
    side.card = card->second.card;
    const book::ContactRecord synced = contactOfCard(known.card, options).value_or(known.contact);
    side.contact = contactOfCard(side.card, options).value_or(synced);
    side.changed = !sameContact(side.contact, synced);
    return side;
}

class Planner {
public:
    Planner(const BookContacts& book, const PlanOptions& options) : m_book(book), m_options(options) {}

    std::string newHref(std::string& uid)
    {
        uid = m_options.newUid();
        return m_options.collectionPath + uid + ".vcf";
    }

    // The state's entry e, at `index` among its contacts.
    void known(std::size_t index, const SyncedContact& e, const ServerSide& there,
               const book::ContactRecord* here)
    {
        const bool changedHere = here && !sameContact(*here, e.contact);
        const bool changedThere = there.changed;
        using State = ServerSide::State;
        if (here && !changedHere && there.state == State::Same) {
            m_plan.kept.push_back(index);
            return;
        }
        PlanItem item;
        item.before = e;
        if (here && !changedHere) {
            if (there.state == State::Gone) {
                item.kind = ItemKind::DeletedHere;
                removeHere(item, e.recNo, *here);
            } else if (!changedThere) {
                item.after = entry(e.recNo, e.href, there.etag, e.contact, there.card);
            } else {
                item.kind = ItemKind::ReceivedChange;
                item.book = BookStep::Replace;
                item.recNo = e.recNo;
                item.expected = *here;
                item.contact = there.contact;
                item.after = entry(e.recNo, e.href, there.etag, there.contact, there.card);
            }
        } else if (here) {
            const book::ContactRecord sent = changesOnCard(*here, e, m_options.cards);
            if (there.state == State::Same) {
                update(item, ItemKind::SentChange, e, *here, sent, e.etag, e.card);
            } else if (there.state == State::Gone) {
                item.kind = ItemKind::RestoredThere;
                std::string uid;
                item.server = ServerStep::Create;
                item.href = newHref(uid);
                item.card = cardForContact(sent, e.card, uid, m_options.cards);
                item.after = entry(e.recNo, item.href, {}, *here, item.card);
            } else if (!changedThere) {
                update(item, ItemKind::SentChange, e, *here, sent, there.etag, there.card);
            } else if (sameContact(there.contact, sent)) {
                item.after = entry(e.recNo, e.href, there.etag, *here, there.card);
            } else {
                conflict(e, there, *here, sent);
                return;
            }
        } else {
            if (there.state == State::Gone) {
                item.kind = ItemKind::Forgotten;
            } else if (!changedThere) {
                item.kind = ItemKind::DeletedThere;
                item.server = ServerStep::Delete;
                item.href = e.href;
                item.ifMatch = there.state == State::Same ? e.etag : there.etag;
            } else {
                item.kind = ItemKind::RestoredHere;
                item.book = BookStep::Add;
                item.contact = there.contact;
                item.after = entry(0, e.href, there.etag, there.contact, there.card);
            }
        }
        m_plan.items.push_back(std::move(item));
    }

    // The contacts known on one side only: equal ones are joined, the others
    // go across.
    void unknown(std::vector<std::int32_t> here, std::vector<std::pair<std::string, FetchedCard>> there)
    {
        struct Card {
            std::string href;
            FetchedCard fetched;
            book::ContactRecord contact;
            bool taken = false;
        };
        std::vector<Card> cards;
        for (auto& [href, fetched] : there) {
            std::optional<book::ContactRecord> contact = contactOfCard(fetched.card, m_options.cards);
            if (!contact) {
                ++m_plan.unreadable;
                continue;
            }
            cards.push_back({href, std::move(fetched), std::move(*contact)});
        }
        std::unordered_multimap<std::string, std::size_t> byWhole;
        std::unordered_multimap<std::string, std::size_t> byPerson;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            byWhole.emplace(wholeKey(cards[i].contact), i);
            byPerson.emplace(personKey(cards[i].contact), i);
        }
        auto take = [&](auto& index, const std::string& key, auto&& fits) -> Card* {
            const auto [from, to] = index.equal_range(key);
            for (auto it = from; it != to; ++it) {
                Card& card = cards[it->second];
                if (!card.taken && fits(card)) {
                    card.taken = true;
                    return &card;
                }
            }
            return nullptr;
        };
        std::vector<std::int32_t> alone;
        for (const std::int32_t recNo : here) {
            const book::ContactRecord& contact = m_book.at(recNo);
            if (Card* card = take(byWhole, wholeKey(contact), [](const Card&) { return true; })) {
                PlanItem item;
                item.kind = ItemKind::Matched;
                item.after = entry(recNo, card->href, card->fetched.etag, contact, card->fetched.card);
                m_plan.items.push_back(std::move(item));
            } else {
                alone.push_back(recNo);
            }
        }
        for (const std::int32_t recNo : alone) {
            const book::ContactRecord& contact = m_book.at(recNo);
            std::optional<book::ContactRecord> both;
            Card* card = take(byPerson, personKey(contact), [&](const Card& c) {
                both = unionOf(contact, c.contact, noteOfCard(c.fetched.card, m_options.cards));
                return both.has_value();
            });
            PlanItem item;
            if (card) {
                merged(item, recNo, contact, card->fetched.etag, card->href, card->fetched.card,
                       card->contact, *both);
            } else {
                item.kind = ItemKind::Sent;
                std::string uid;
                item.server = ServerStep::Create;
                item.href = newHref(uid);
                item.card = cardForContact(contact, {}, uid, m_options.cards);
                item.after = entry(recNo, item.href, {}, contact, item.card);
            }
            m_plan.items.push_back(std::move(item));
        }
        for (Card& card : cards) {
            if (card.taken) {
                continue;
            }
            PlanItem item;
            item.kind = ItemKind::Received;
            item.book = BookStep::Add;
            item.contact = card.contact;
            item.after = entry(0, card.href, card.fetched.etag, card.contact, std::move(card.fetched.card));
            m_plan.items.push_back(std::move(item));
        }
    }

    SyncPlan take() { return std::move(m_plan); }

private:
    static std::string personKey(const book::ContactRecord& contact)
    {
        return exchange::DuplicateFilter::keyOf(exchange::ContactTexts::of(contact));
    }

    void removeHere(PlanItem& item, std::int32_t recNo, const book::ContactRecord& here)
    {
        item.book = BookStep::Remove;
        item.recNo = recNo;
        item.expected = here;
    }

    // The card of `e` replaced by one made for `sent` on `baseCard`; the
    // state then holds `here`, the book's contact.
    void update(PlanItem& item, ItemKind kind, const SyncedContact& e, const book::ContactRecord& here,
                const book::ContactRecord& sent, const std::string& etag, const std::string& baseCard)
    {
        item.kind = kind;
        item.server = ServerStep::Update;
        item.href = e.href;
        item.ifMatch = etag;
        item.card = cardForContact(sent, baseCard, {}, m_options.cards);
        item.after = entry(e.recNo, e.href, {}, here, item.card);
    }

    // Changed on both sides: the server's version becomes a second contact,
    // on a card of its own, before the book's goes over the first card. The
    // book's version is made on the card as last synced, whose further values
    // its remarks show; the server's are all on the second card.
    void conflict(const SyncedContact& e, const ServerSide& there, const book::ContactRecord& here,
                  const book::ContactRecord& sent)
    {
        PlanItem copy;
        copy.kind = ItemKind::ConflictCopy;
        std::string uid;
        copy.server = ServerStep::Create;
        copy.href = newHref(uid);
        copy.card = markedCopy(there.card, m_options.conflictMark, uid);
        copy.book = BookStep::Add;
        copy.contact = contactOfCard(copy.card, m_options.cards).value_or(there.contact);
        copy.after = entry(0, copy.href, {}, copy.contact, copy.card);
        m_plan.items.push_back(std::move(copy));

        PlanItem own;
        own.before = e;
        update(own, ItemKind::ConflictOwn, e, here, sent, there.etag, e.card);
        own.dependsOn = static_cast<int>(m_plan.items.size()) - 1;
        own.afterServerFailure = entry(e.recNo, e.href, there.etag, there.contact, there.card);
        m_plan.items.push_back(std::move(own));
    }

    void merged(PlanItem& item, std::int32_t recNo, const book::ContactRecord& here, const std::string& etag,
                const std::string& href, const std::string& card, const book::ContactRecord& there,
                const book::ContactRecord& both)
    {
        item.kind = ItemKind::Merged;
        std::string sent = card;
        if (!sameContact(both, there)) {
            item.server = ServerStep::Update;
            item.href = href;
            item.ifMatch = etag;
            item.card = sent = cardForContact(both, card, {}, m_options.cards);
        }
        if (!sameContact(both, here)) {
            item.book = BookStep::Replace;
            item.recNo = recNo;
            item.expected = here;
            item.contact = both;
        }
        item.after = entry(recNo, href, item.server == ServerStep::None ? etag : std::string(), both, sent);
    }

    const BookContacts& m_book;
    const PlanOptions& m_options;
    SyncPlan m_plan;
};

} // namespace

std::vector<std::string> cardsToFetch(const SyncState& state, const ServerListing& listing)
{
    std::unordered_map<std::string, const SyncedContact*> known;
    for (const SyncedContact& e : state.contacts) {
        known.emplace(e.href, &e);
    }
    std::vector<std::string> hrefs;
    for (const auto& [href, etag] : listing.cards) {
        const auto it = known.find(href);
        if (it == known.end() || it->second->etag.empty() || it->second->etag != etag) {
            hrefs.push_back(href);
        }
    }
    if (!listing.complete) {
        for (const SyncedContact& e : state.contacts) {
            if (e.etag.empty() && !listing.cards.contains(e.href) && !listing.deleted.contains(e.href)) {
                hrefs.push_back(e.href);
            }
        }
    }
    return hrefs;
}

SyncPlan planSync(const SyncState& state, const BookContacts& book, const ServerListing& listing,
                  const std::map<std::string, FetchedCard>& fetched, const PlanOptions& options)
{
    Planner planner(book, options);
    std::set<std::int32_t> linked;
    std::set<std::string> knownHrefs;
    for (std::size_t i = 0; i < state.contacts.size(); ++i) {
        const SyncedContact& e = state.contacts[i];
        knownHrefs.insert(e.href);
        const ServerSide there = serverSideOf(e, listing, fetched, options.cards);
        const auto here = book.find(e.recNo);
        const bool sameOne = here != book.end() && !isAnotherPerson(here->second, e, options.cards);
        if (sameOne) {
            linked.insert(e.recNo);
        }
        planner.known(i, e, there, sameOne ? &here->second : nullptr);
    }
    std::vector<std::int32_t> newHere;
    for (const auto& [recNo, contact] : book) {
        if (!linked.contains(recNo)) {
            newHere.push_back(recNo);
        }
    }
    std::vector<std::pair<std::string, FetchedCard>> newThere;
    for (const auto& [href, etag] : listing.cards) {
        if (knownHrefs.contains(href)) {
            continue;
        }
        if (const auto card = fetched.find(href); card != fetched.end()) {
            FetchedCard got = card->second;
            if (got.etag.empty()) {
                got.etag = etag;
            }
            newThere.emplace_back(href, std::move(got));
        }
    }
    planner.unknown(std::move(newHere), std::move(newThere));
    return planner.take();
}

} // namespace carddav
