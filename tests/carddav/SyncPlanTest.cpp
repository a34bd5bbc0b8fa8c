// What a sync decides for a contact, from where each side stands: every pair
// of a change here (none, edited, deleted, slot taken by another person) and
// a change there (none, deleted, touched beyond the book, edited, edited the
// same way), and what the first sync of two filled sides joins.
#include "carddav/SyncPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using book::Field;
using carddav::BookStep;
using carddav::ItemKind;
using carddav::ServerStep;

namespace {

// Every record built here gets book::kBlankBirth as its birth field, and the phone defaults to
// empty. For example, contact("OnlyHere", "Dan") has an empty Phone1 but still the blank birth
// value.
book::ContactRecord contact(const std::string& last, const std::string& first, const std::string& phone = {})
{
    book::ContactRecord record;
    record[Field::LastName] = last;
    record[Field::FirstName] = first;
    record[Field::Phone1] = phone;
    record[Field::Birth] = std::string(book::kBlankBirth);
    return record;
}

std::string cardOf(const book::ContactRecord& c, const std::string& extra = {})
{
    // The UID is "uid-" plus the last name, so kSynced gets "uid-Dupont". Two cards made from
    // contacts with the same last name share a UID, as /c/partial.vcf and /c/other.vcf do below.
    std::string card = carddav::cardForContact(c, {}, "uid-" + c[Field::LastName], {});
    if (!extra.empty()) {
        // Puts the extra property line, with its CRLF, just before END:VCARD, inside the card. The
        // card must contain END:VCARD, because std::string::insert throws out_of_range when find
        // returns npos.
        card.insert(card.find("END:VCARD"), extra + "\r\n");
    }
    return card;
}

// Gives the enumerator's own name, so plan expectations can be written as plain strings.
const char* kindName(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Unchanged:
        return "Unchanged";
    case ItemKind::Received:
        return "Received";
    case ItemKind::ReceivedChange:
        return "ReceivedChange";
    case ItemKind::DeletedHere:
        return "DeletedHere";
    case ItemKind::Sent:
        return "Sent";
    case ItemKind::SentChange:
        return "SentChange";
    case ItemKind::DeletedThere:
        return "DeletedThere";
    case ItemKind::ConflictOwn:
        return "ConflictOwn";
    case ItemKind::ConflictCopy:
        return "ConflictCopy";
    case ItemKind::RestoredHere:
        return "RestoredHere";
    case ItemKind::RestoredThere:
        return "RestoredThere";
    case ItemKind::Matched:
        return "Matched";
    case ItemKind::Merged:
        return "Merged";
    case ItemKind::Forgotten:
        return "Forgotten";
    }
    // Reached only for a value that matches none of the cases above.
    return "?";
}

// "Kind server-step(If-Match) book-step", one per item.
std::string describe(const carddav::PlanItem& item)
{
    // Both arrays are indexed by the step's underlying int, with the no-step value at 0 shown as
    // "-". The order of the names must follow the order of the enumerators, or every description
    // is mislabelled.
    static const char* servers[] = {"-", "Create", "Update", "Delete"};
    static const char* books[] = {"-", "Add", "Replace", "Remove"};
    // The If-Match ETag goes in parentheses after the server step. For example, ConflictOwn with
    // Update, ifMatch "e2" and no book step reads "ConflictOwn Update(e2) -".
    std::string text = std::string(kindName(item.kind)) + " " + servers[static_cast<int>(item.server)];
    if (!item.ifMatch.empty()) {
        text += "(" + item.ifMatch + ")";
    }
    return text + " " + books[static_cast<int>(item.book)];
}

carddav::PlanOptions options()
{
    carddav::PlanOptions o;
    // New cards are placed under this path: the first generated UID gives
    // "/anne/contacts/new-1.vcf", as the conflict copy expects.
    o.collectionPath = "/anne/contacts/";
    // This text opens the remarks of a conflict copy, followed by CRLF and any shown lines, as in
    // "Server version\r\nNickname: Nanou".
    o.conflictMark = "Server version";
    // The counter lives in the mutable lambda's capture, so each options() call, and therefore
    // each planSync call, numbers its UIDs again from new-1.
    o.newUid = [n = 0]() mutable { return "new-" + std::to_string(++n); };
    return o;
}

// These three records differ only in Phone1 (01 synced, 02 here, 03 there), so each case's outcome
// can be read from the phone alone.
const book::ContactRecord kSynced = contact("Dupont", "Anne", "01");
const book::ContactRecord kEditedHere = contact("Dupont", "Anne", "02");
const book::ContactRecord kEditedThere = contact("Dupont", "Anne", "03");
// kEditedThere as its card gives it, with the nickname that card adds shown in the remarks.
const book::ContactRecord kEditedThereShown = [] {
    book::ContactRecord c = kEditedThere;
    c[Field::Comment] = "Nickname: Nanou";
    return c;
}();
const std::string kHref = "/anne/contacts/a.vcf";

carddav::SyncState stateWithOne()
{
    carddav::SyncState state;
    // The entry holds record 1 at kHref with ETag e1, the synced contact, and the card that
    // contact gives.
    state.contacts.push_back({1, kHref, "e1", kSynced, cardOf(kSynced)});
    return state;
}

// The plan for one card on the server, at kHref with this ETag; `card`, when
// not empty, is fetched.
carddav::SyncPlan planOf(const carddav::SyncState& state, const carddav::BookContacts& book,
                         const std::string& etag, const std::string& card)
{
    // Only kHref is listed, with the given ETag. An empty card means the ETag is taken as known
    // and nothing was fetched for it.
    carddav::ServerListing listing;
    listing.cards[kHref] = etag;
    std::map<std::string, carddav::FetchedCard> fetched;
    if (!card.empty()) {
        // A fetched card carries the ETag it was fetched under together with its text.
        fetched[kHref] = {etag, card};
    }
    return carddav::planSync(state, book, listing, fetched, options());
}

// What a first sync with `card` alone on the server leaves: the contact it
// brought in as record 1, and the state.
struct FirstSync {
    // The contact as the plan hands it to the book.
    book::ContactRecord received;
    // Holds the single state entry the plan made, renumbered to record 1.
    carddav::SyncState state;
};
FirstSync receivedFirst(const std::string& card)
{
    // Empty state and empty book, so the card can only come in as new.
    const carddav::SyncPlan plan = planOf({}, {}, "e1", card);
    FirstSync first;
    // EXPECT rather than ASSERT, because an ASSERT cannot return a FirstSync value. The guard
    // below keeps items[0] from being read when the count is wrong.
    EXPECT_EQ(plan.items.size(), 1u);
    if (plan.items.size() == 1 && plan.items[0].kind == ItemKind::Received && plan.items[0].after) {
        first.received = plan.items[0].contact;
        first.state.contacts.push_back(*plan.items[0].after);
        // The book would store the added contact under a number the plan cannot know yet. Callers
        // put it in book[1], so the state entry is given record 1 to match.
        first.state.contacts[0].recNo = 1;
    } else {
        ADD_FAILURE() << "the card is not received";
    }
    return first;
}

std::vector<std::string> describeAll(const carddav::SyncPlan& plan)
{
    std::vector<std::string> got;
    for (const carddav::PlanItem& item : plan.items) {
        got.push_back(describe(item));
    }
    // Kept state entries carry no item, so each shows as one "Kept" after the items. A plan with
    // no items and one kept entry gives {"Kept"}.
    got.insert(got.end(), plan.kept.size(), "Kept");
    return got;
}

} // namespace

TEST(SyncPlan, EachChangeHereMeetsEachChangeThere)
{
    // AnotherPerson means record 1 now holds a different contact, while the state still ties
    // record 1 to kHref.
    enum class Here { Same, Edited, Deleted, AnotherPerson };
    // Touched means the card changed only in a property the book does not show (a photo).
    // EditedAlike means the card now gives the same contact as the edit made here.
    enum class There { Same, Gone, Touched, Edited, EditedAlike };
    struct Case {
        Here here;
        There there;
        std::vector<std::string> plan;
    };
    // The three cases not listed (deleted here with there edited alike, and another person with
    // any change there) are not checked in this table.
    const std::vector<Case> cases = {
        {Here::Same, There::Same, {"Kept"}},
        {Here::Same, There::Gone, {"DeletedHere - Remove"}},
        {Here::Same, There::Touched, {"Unchanged - -"}},
        {Here::Same, There::Edited, {"ReceivedChange - Replace"}},
        {Here::Edited, There::Same, {"SentChange Update(e1) -"}},
        {Here::Edited, There::Gone, {"RestoredThere Create -"}},
        {Here::Edited, There::Touched, {"SentChange Update(e2) -"}},
        {Here::Edited, There::Edited, {"ConflictCopy Create Add", "ConflictOwn Update(e2) -"}},
        {Here::Edited, There::EditedAlike, {"Unchanged - -"}},
        {Here::Deleted, There::Same, {"DeletedThere Delete(e1) -"}},
        {Here::Deleted, There::Gone, {"Forgotten - -"}},
        {Here::Deleted, There::Touched, {"DeletedThere Delete(e2) -"}},
        {Here::Deleted, There::Edited, {"RestoredHere - Add"}},
        {Here::AnotherPerson, There::Same, {"DeletedThere Delete(e1) -", "Sent Create -"}},
    };
    // Each case runs twice. With a full listing, a missing href means gone. With a changes-only
    // listing, an unlisted href is unchanged and a gone one is named in deleted.
    for (const bool complete : {true, false}) {
        for (const Case& c : cases) {
            // The trace shows enumerator numbers. For example, edited here and edited there in
            // full mode reads "here 1, there 3, full listing".
            SCOPED_TRACE("here " + std::to_string(static_cast<int>(c.here)) + ", there " +
                         std::to_string(static_cast<int>(c.there)) +
                         (complete ? ", full listing" : ", changes only"));
            // Here::Deleted leaves record 1 out of the book entirely.
            carddav::BookContacts book;
            if (c.here == Here::Same) {
                book[1] = kSynced;
            } else if (c.here == Here::Edited) {
                book[1] = kEditedHere;
            } else if (c.here == Here::AnotherPerson) {
                book[1] = contact("Martin", "Paul");
            }
            carddav::ServerListing listing;
            listing.complete = complete;
            std::map<std::string, carddav::FetchedCard> fetched;
            switch (c.there) {
            case There::Same:
                // An unchanged card appears in a full listing under its known ETag e1. In a
                // changes-only listing it does not appear at all.
                if (complete) {
                    listing.cards[kHref] = "e1";
                }
                break;
            case There::Gone:
                // In a full listing, leaving kHref out is what makes it gone.
                if (!complete) {
                    listing.deleted.insert(kHref);
                }
                break;
            case There::Touched:
                listing.cards[kHref] = "e2";
                // The photo is the only difference from the synced card.
                fetched[kHref] = {"e2", cardOf(kSynced, "PHOTO;ENCODING=b;TYPE=JPEG:AAAA")};
                break;
            case There::Edited:
                listing.cards[kHref] = "e2";
                // The phone is 03 and the card adds a nickname, so the received contact must match
                // kEditedThereShown.
                fetched[kHref] = {"e2", cardOf(kEditedThere, "NICKNAME:Nanou")};
                break;
            case There::EditedAlike:
                listing.cards[kHref] = "e2";
                // This card gives kEditedHere exactly, so both sides now agree without any
                // transfer.
                fetched[kHref] = {"e2", cardOf(kEditedHere)};
                break;
            }
            const carddav::SyncState state = stateWithOne();
            // cardsToFetch must name exactly as many hrefs as are fetched here: none for Same and
            // Gone, one for each case with the new ETag e2.
            const std::vector<std::string> toFetch = carddav::cardsToFetch(state, listing);
            EXPECT_EQ(toFetch.size(), fetched.size()) << "only the cards whose ETag changed are fetched";
            const carddav::SyncPlan plan = carddav::planSync(state, book, listing, fetched, options());
            EXPECT_EQ(describeAll(plan), c.plan);

            for (const carddav::PlanItem& item : plan.items) {
                // Any step that overwrites or removes a book record must name record 1 and carry,
                // in expected, the record exactly as the book held it when planned.
                if (item.book == BookStep::Replace || item.book == BookStep::Remove) {
                    EXPECT_EQ(item.recNo, 1);
                    EXPECT_TRUE(carddav::sameContact(item.expected, book[1]))
                        << "checked against the book as read";
                }
                if (item.kind == ItemKind::ConflictCopy) {
                    // The copy takes the first generated UID, so it lands at collectionPath plus
                    // "new-1.vcf".
                    EXPECT_EQ(item.href, "/anne/contacts/new-1.vcf");
                    EXPECT_EQ(item.contact[Field::Phone1], "03") << "the server's version";
                    // The conflict mark comes before the nickname line shown from the server's
                    // card.
                    EXPECT_EQ(item.contact[Field::Comment], "Server version\r\nNickname: Nanou")
                        << "marked in its remarks";
                    EXPECT_NE(item.card.find("NICKNAME:Nanou"), std::string::npos);
                }
                if (item.kind == ItemKind::ConflictOwn) {
                    // dependsOn names item 0, the ConflictCopy, which comes first in the expected
                    // plan. The server version is saved under a new href before the book's version
                    // overwrites the old one.
                    EXPECT_EQ(item.dependsOn, 0) << "the second card is made before the first is overwritten";
                    // This is the state entry to record if the update is refused. It keeps the
                    // server's current ETag e2.
                    ASSERT_TRUE(item.afterServerFailure);
                    EXPECT_EQ(item.afterServerFailure->etag, "e2");
                    // The card sent, read back, gives the book's record 1 with nothing lost.
                    EXPECT_TRUE(carddav::sameContact(carddav::contactOfCard(item.card, {}).value(), book[1]))
                        << "the book's version, whole, on the card as last synced:\n"
                        << item.card;
                }
                if (item.kind == ItemKind::SentChange && c.there == There::Touched) {
                    // Sending the edit from here must not drop the photo that only the server's
                    // card holds.
                    EXPECT_NE(item.card.find("PHOTO;ENCODING=b;TYPE=JPEG:AAAA"), std::string::npos)
                        << "the photo added there stays";
                }
                if (item.kind == ItemKind::ReceivedChange) {
                    EXPECT_TRUE(carddav::sameContact(item.contact, kEditedThereShown));
                    ASSERT_TRUE(item.after);
                    // The state after receiving records the ETag of the card that was read.
                    EXPECT_EQ(item.after->etag, "e2");
                }
            }
        }
    }
}

TEST(SyncPlan, TheFirstSyncJoinsEqualContactsAndCompletesTheSamePerson)
{
    carddav::BookContacts book;
    // Equal on both sides, so this is expected to be Matched with /c/equal.vcf.
    book[1] = contact("Equal", "Anne", "01");
    // The city is only here, while partialSame has a comment only there. The two join into one
    // contact that goes both ways (Merged, Update plus Replace).
    book[2] = contact("Partial", "Bob", "02");
    book[2][Field::City] = "Lyon";
    // The same name and phone but a different city than the Paris card. Both are kept: one sent as
    // new-1, one received.
    book[3] = contact("Clash", "Carl", "03");
    book[3][Field::City] = "Lyon";
    book[4] = contact("OnlyHere", "Dan");
    // The card equals this record plus a nickname, so only the book changes (Merged, Replace). The
    // remarks gain "Nickname: Nana" after "Likes tea".
    book[5] = contact("Nick", "Nadia", "05");
    book[5][Field::Comment] = "Likes tea";
    // The card has no note but has a title, so the join updates both sides: the card gets the
    // note, and the book gets "Title: Boss" after it.
    book[6] = contact("Title", "Tom", "06");
    book[6][Field::Comment] = "Call after 6";
    // The last name is the e-mail address, the same name a card with only that address is given.
    // It is expected to be Matched with /c/mail-only.vcf.
    book[7] = contact("anne@example.org", "");
    book[7][Field::Email] = "anne@example.org";

    book::ContactRecord partialThere = contact("Partial", "Bob", "02");
    // A second e-mail address makes an otherwise equal contact someone else, so it comes in as its
    // own record.
    partialThere[Field::Email] = "bob@example.org"; // another key: not the same person
    book::ContactRecord partialSame = contact("Partial", "Bob", "02");
    partialSame[Field::Comment] = "from the phone";
    book::ContactRecord clash = contact("Clash", "Carl", "03");
    clash[Field::City] = "Paris";

    std::map<std::string, book::ContactRecord> server = {{"/c/equal.vcf", book[1]},
                                                         {"/c/partial.vcf", partialSame},
                                                         {"/c/clash.vcf", clash},
                                                         {"/c/other.vcf", partialThere},
                                                         {"/c/only.vcf", contact("OnlyThere", "Eve")}};
    carddav::ServerListing listing;
    std::map<std::string, carddav::FetchedCard> fetched;
    for (const auto& [href, c] : server) {
        // Each ETag is "t-" plus the href, which is why the partial item shows
        // Update(t-/c/partial.vcf).
        listing.cards[href] = "t-" + href;
        fetched[href] = {"t-" + href, cardOf(c)};
    }
    // The same people, the cards holding more than the book, shown in the
    // remarks after the note.
    fetched["/c/nick.vcf"] = {"t-nick", cardOf(book[5], "NICKNAME:Nana")};
    book::ContactRecord titleThere = book[6];
    titleThere[Field::Comment] = "";
    fetched["/c/title.vcf"] = {"t-title", cardOf(titleThere, "TITLE:Boss")};
    // Cards that name no one are named after what they have; one that holds
    // nothing to name by cannot come in.
    fetched["/c/nameless.vcf"] = {"t", "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:no name\r\nEND:VCARD\r\n"};
    fetched["/c/mail-only.vcf"] = {"t",
                                   "BEGIN:VCARD\r\nVERSION:4.0\r\nEMAIL:anne@example.org\r\nEND:VCARD\r\n"};
    // Only a UID, so there is nothing to name the contact by. It produces no item and counts once
    // in plan.unreadable.
    fetched["/c/nothing.vcf"] = {"t", "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:n\r\nEND:VCARD\r\n"};
    for (const char* href :
         {"/c/nick.vcf", "/c/title.vcf", "/c/nameless.vcf", "/c/mail-only.vcf", "/c/nothing.vcf"}) {
        // The listing reuses each fetched card's ETag. The nameless, mail-only and empty cards all
        // share "t".
        listing.cards[href] = fetched[href].etag;
    }

    const carddav::SyncPlan plan = carddav::planSync({}, book, listing, fetched, options());
    // Items come in no order this test relies on, so they are compared as a multiset. Each entry
    // adds the href the state will hold, or "none".
    std::multiset<std::string> got;
    for (const carddav::PlanItem& item : plan.items) {
        got.insert(describe(item) + " " + (item.after ? item.after->href : std::string("none")));
        if (item.kind != ItemKind::Merged) {
            continue;
        }
        SCOPED_TRACE(item.after->href);
        // When the join is sent to the server, the card sent must read back as exactly the joined
        // contact.
        if (item.server == ServerStep::Update) {
            EXPECT_TRUE(carddav::sameContact(carddav::contactOfCard(item.card, {}).value(), item.contact))
                << "the card gives the joined contact:\n"
                << item.card;
        }
        if (item.after->href == "/c/partial.vcf") {
            EXPECT_EQ(item.contact[Field::City], "Lyon");
            EXPECT_EQ(item.contact[Field::Comment], "from the phone");
        } else if (item.after->href == "/c/nick.vcf") {
            EXPECT_EQ(item.contact[Field::Comment], "Likes tea\r\nNickname: Nana");
        } else if (item.after->href == "/c/title.vcf") {
            EXPECT_EQ(item.contact[Field::Comment], "Call after 6\r\nTitle: Boss");
            EXPECT_NE(item.card.find("\r\nNOTE:Call after 6\r\n"), std::string::npos) << item.card;
            EXPECT_NE(item.card.find("\r\nTITLE:Boss\r\n"), std::string::npos) << item.card;
        }
    }
    // new-1 goes to Clash (record 3) and new-2 to OnlyHere (record 4), so UIDs are expected to be
    // handed out in book record order.
    const std::multiset<std::string> expected = {
        "Matched - - /c/equal.vcf",
        "Merged Update(t-/c/partial.vcf) Replace /c/partial.vcf",
        "Sent Create - /anne/contacts/new-1.vcf", // Clash Carl, Lyon
        "Sent Create - /anne/contacts/new-2.vcf", // OnlyHere
        "Received - Add /c/clash.vcf",            // Clash Carl, Paris: both kept
        "Received - Add /c/other.vcf",
        "Received - Add /c/only.vcf",
        "Merged - Replace /c/nick.vcf",
        "Merged Update(t-title) Replace /c/title.vcf",
        "Received - Add /c/nameless.vcf",
        "Matched - - /c/mail-only.vcf",
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(plan.unreadable, 1u);
}

// The remarks show what a card holds beyond the book (a nickname, a title)
// after its note. Those lines stay out of the note sent back, and where the
// user put their own lines among them, the card giving them in the mapping's
// order is no change there.
TEST(SyncPlan, LinesShowingWhatOnlyTheCardHoldsNeverMakeAChangeNorGoIntoItsNote)
{
    // A 3.0 card whose nickname and title the book has no fields for, alongside a note.
    const std::string phoneCard =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p\r\nN:Dupont;Anne;;;\r\nTEL;TYPE=HOME:01\r\n"
        "NICKNAME:Nanou\r\nTITLE:Boss\r\nNOTE:Likes tea\r\nEND:VCARD\r\n";

    auto [received, state] = receivedFirst(phoneCard);
    // The note comes first, then one shown line for each extra property, in the order nickname
    // then title, joined by CRLF.
    ASSERT_EQ(received[Field::Comment], "Likes tea\r\nNickname: Nanou\r\nTitle: Boss");

    carddav::BookContacts book;
    book[1] = received;
    // The user's own line goes after the shown lines.
    book[1][Field::Comment] += "\r\nCall after 6";
    // ETag e1 is still the known one, so nothing is fetched and only the book's edit counts.
    const carddav::SyncPlan edited = planOf(state, book, "e1", {});
    ASSERT_EQ(describeAll(edited), std::vector<std::string>{"SentChange Update(e1) -"});
    const std::string sent = edited.items[0].card;
    // The note sent is "Likes tea" plus the new line, with the newline escaped as \n. The Nickname
    // and Title lines stay out of it, while their own properties are kept.
    EXPECT_NE(sent.find("\r\nNOTE:Likes tea\\nCall after 6\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nNICKNAME:Nanou\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nTITLE:Boss\r\n"), std::string::npos) << sent;
    // The state takes the plan's after entry. The test then sets the ETag the server is taken to
    // answer with, e2.
    state.contacts[0] = *edited.items[0].after;
    state.contacts[0].etag = "e2";

    // Another client adds a photo: nothing the book shows changed.
    std::string withPhoto = sent;
    withPhoto.insert(withPhoto.find("END:VCARD"), "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n");
    // Read back, the card gives note, nickname, title in that order, while the book has the user's
    // line last. That ordering counts as no change, and neither does the photo.
    EXPECT_EQ(describeAll(planOf(state, book, "e3", withPhoto)), std::vector<std::string>{"Unchanged - -"});
    book[1][Field::Phone1] = "02";
    // The If-Match is the card's new ETag e3, so the server's photo-only change does not make a
    // conflict.
    EXPECT_EQ(describeAll(planOf(state, book, "e3", withPhoto)),
              std::vector<std::string>{"SentChange Update(e3) -"})
        << "an edit here is no conflict";
}

// A card that names no one comes in named after what it has, and syncs both
// ways as any other; the user giving it a name is an edit of that contact,
// not another person in its slot, as long as it keeps what it was named after.
TEST(SyncPlan, ACardThatNamesNoOneSyncsBothWaysAndMayBeGivenAName)
{
    // A 4.0 card with no N or FN: only an address, a cell number and a photo.
    const std::string phoneCard = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:p\r\nEMAIL:anne@example.org\r\n"
                                  "TEL;TYPE=cell:06\r\nPHOTO:data:image/jpeg;base64,AAAA\r\nEND:VCARD\r\n";
    const auto [received, state] = receivedFirst(phoneCard);
    // With no name, the e-mail address becomes the last name.
    ASSERT_EQ(received[Field::LastName], "anne@example.org");

    struct Edit {
        const char* name;
        std::vector<std::pair<Field, std::string>> fields;
        std::vector<std::string> lines; // on the card sent
    };
    const std::vector<Edit> edits = {
        {"a number added", {{Field::Phone1, "01"}}, {"TEL;TYPE=home,voice:01", "EMAIL:anne@example.org"}},
        {"another e-mail address", {{Field::Email, "anne@new.example"}}, {"EMAIL:anne@new.example"}},
        {"a last name", {{Field::LastName, "Dupont"}}, {"N:Dupont;;;;", "EMAIL:anne@example.org"}},
        {"a last and a first name",
         {{Field::LastName, "Dupont"}, {Field::FirstName, "Anne"}},
         {"N:Dupont;Anne;;;", "FN:Anne Dupont", "EMAIL:anne@example.org"}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        carddav::BookContacts book;
        book[1] = received;
        for (const auto& [field, text] : edit.fields) {
            book[1][field] = text;
        }
        // Each edit is planned against unchanged ETag e1, with no fetch.
        const carddav::SyncPlan plan = planOf(state, book, "e1", {});
        ASSERT_EQ(describeAll(plan), std::vector<std::string>{"SentChange Update(e1) -"});
        const std::string& card = plan.items[0].card;
        for (const std::string& line : edit.lines) {
            EXPECT_NE(card.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << card;
        }
        // The photo and the UID come from the card as last synced, since the book does not hold
        // them.
        EXPECT_NE(card.find("\r\nPHOTO:data:image/jpeg;base64,AAAA\r\n"), std::string::npos) << card;
        EXPECT_NE(card.find("\r\nUID:p\r\n"), std::string::npos) << card;
        EXPECT_TRUE(carddav::sameContact(carddav::contactOfCard(card, {}).value(), book[1])) << card;
    }

    // Changed there: the book takes it.
    std::string changed = phoneCard;
    // The 16 characters replaced are exactly "TEL;TYPE=cell:06".
    changed.replace(changed.find("TEL;TYPE=cell:06"), 16, "TEL;TYPE=cell:07");
    carddav::BookContacts book;
    book[1] = received;
    const carddav::SyncPlan there = planOf(state, book, "e2", changed);
    ASSERT_EQ(describeAll(there), std::vector<std::string>{"ReceivedChange - Replace"});
    EXPECT_EQ(there.items[0].contact[Field::Cell], "07");

    // Another person in the slot, keeping nothing the card was named after.
    book[1] = contact("Martin", "Paul", "09");
    EXPECT_EQ(describeAll(planOf(state, book, "e1", {})),
              (std::vector<std::string>{"DeletedThere Delete(e1) -", "Sent Create -"}));
}

// A sync of a few changes on a large address book plans those changes alone;
// every other entry of the state is kept as it stands, once.
TEST(SyncPlan, AFewChangesAmongManyKnownContactsArePlannedAloneAndTheRestKept)
{
    // 200 known contacts, each in the state and the book, with distinct names, phones and hrefs
    // "/anne/contacts/<i>.vcf".
    constexpr int kKnown = 200;
    carddav::SyncState state;
    carddav::BookContacts book;
    for (int i = 1; i <= kKnown; ++i) {
        const book::ContactRecord c = contact("Name" + std::to_string(i), "Anne", std::to_string(i));
        state.contacts.push_back({i, "/anne/contacts/" + std::to_string(i) + ".vcf", "e1", c, cardOf(c)});
        book[i] = c;
    }
    book[10][Field::City] = "Lyon"; // edited here
    book.erase(20);                 // deleted here
    const std::string editedThere = "/anne/contacts/30.vcf";
    const std::string deletedThere = "/anne/contacts/40.vcf";
    // State index 29 is record 30, since records start at 1 and indexes at 0.
    book::ContactRecord there = state.contacts[29].contact;
    there[Field::City] = "Paris";

    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "full listing" : "changes only");
        carddav::ServerListing listing;
        listing.complete = complete;
        if (complete) {
            // A full listing names every unchanged card with its known ETag, so only the deleted
            // one is missing.
            for (const carddav::SyncedContact& e : state.contacts) {
                listing.cards[e.href] = e.etag;
            }
            listing.cards.erase(deletedThere);
        } else {
            listing.deleted.insert(deletedThere);
        }
        listing.cards[editedThere] = "e2";
        const std::map<std::string, carddav::FetchedCard> fetched = {{editedThere, {"e2", cardOf(there)}}};
        const carddav::SyncPlan plan = carddav::planSync(state, book, listing, fetched, options());

        // One item each for records 10, 20, 30 and 40, and none for the other 196.
        EXPECT_EQ(plan.items.size(), 4u) << "no item for a contact unchanged on both sides";
        std::vector<std::string> changed;
        for (const carddav::PlanItem& item : plan.items) {
            changed.push_back(describe(item));
        }
        // The items follow state order: record 10 edited here, 20 deleted here, 30 edited there,
        // 40 deleted there.
        EXPECT_EQ(changed, (std::vector<std::string>{"SentChange Update(e1) -", "DeletedThere Delete(e1) -",
                                                     "ReceivedChange - Replace", "DeletedHere - Remove"}));
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < state.contacts.size(); ++i) {
            // Indexes 9, 19, 29 and 39 are the planned records. The other 196 indexes must appear
            // once each, in order.
            if (i != 9 && i != 19 && i != 29 && i != 39) {
                expected.push_back(i);
            }
        }
        EXPECT_EQ(plan.kept, expected);
    }
}

// A card whose birthday has no year (BDAY --1217, 3.0 --12-17) was read by
// earlier versions as a line of the remarks, "Birthday: 17-12", with the date
// field blank; it now fills the date field, "17-12-  ". A state file and a
// book those versions left hold the old reading. Neither side has changed
// for that: nothing goes to the server, no conflict is made; and a change
// made since on either side costs the card neither its BDAY nor a NOTE it
// never had.
TEST(SyncPlan, ACardReadTheOldWayIsNoChangeAndAnEditKeepsItsBirthday)
{
    struct Version {
        const char* version;
        const char* bday;
    };
    // The same yearless birthday in 4.0 (--1217) and 3.0 (--12-17) form.
    for (const Version v : {Version{"4.0", "BDAY:--1217"}, Version{"3.0", "BDAY:--12-17"}}) {
        SCOPED_TRACE(v.version);
        auto card = [&](const std::string& phone) {
            return std::string("BEGIN:VCARD\r\nVERSION:") + v.version + "\r\nUID:p\r\nN:Dupont;Anne;;;\r\n" +
                   "TEL;TYPE=HOME:" + phone + "\r\n" + v.bday + "\r\nEND:VCARD\r\n";
        };
        book::ContactRecord readTheOldWay = contact("Dupont", "Anne", "01");
        readTheOldWay[Field::Comment] = "Birthday: 17-12";
        // Reading the card today fills the date field with "17-12-  ", which differs from the
        // state's contact.
        ASSERT_EQ(carddav::contactOfCard(card("01"), {}).value()[Field::Birth], "17-12-  ")
            << "the card is read the new way";
        carddav::SyncState state;
        // The state's contact is the old reading, stored with the card it came from.
        state.contacts.push_back({1, kHref, "e1", readTheOldWay, card("01")});
        book::ContactRecord editedHere = readTheOldWay;
        editedHere[Field::Phone1] = "02";

        struct Case {
            const char* what;
            book::ContactRecord here;
            std::string etag;    // the card's on the server now
            std::string fetched; // the card as fetched, when its ETag changed
            std::vector<std::string> plan;
        };
        // ETag e1 with no fetch means the card is unchanged. A new ETag with the same card means
        // it was saved again without change.
        const std::vector<Case> cases = {
            {"nothing changed", readTheOldWay, "e1", {}, {"Kept"}},
            {"the card saved again as it was", readTheOldWay, "e2", card("01"), {"Unchanged - -"}},
            {"edited here", editedHere, "e1", {}, {"SentChange Update(e1) -"}},
            {"edited here, the card saved again", editedHere, "e2", card("01"), {"SentChange Update(e2) -"}},
            {"edited alike on both sides", editedHere, "e2", card("02"), {"Unchanged - -"}},
            {"edited there", readTheOldWay, "e2", card("03"), {"ReceivedChange - Replace"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            carddav::BookContacts book;
            book[1] = c.here;
            const carddav::SyncPlan plan = planOf(state, book, c.etag, c.fetched);
            EXPECT_EQ(describeAll(plan), c.plan);
            for (const carddav::PlanItem& item : plan.items) {
                if (item.server == ServerStep::Update) {
                    // Any update sent keeps the card's BDAY line as it was, gains no NOTE from
                    // "Birthday: 17-12", and carries the new phone 02.
                    EXPECT_NE(item.card.find("\r\n" + std::string(v.bday) + "\r\n"), std::string::npos)
                        << item.card;
                    EXPECT_EQ(item.card.find("NOTE"), std::string::npos) << item.card;
                    EXPECT_NE(item.card.find(":02\r\n"), std::string::npos) << item.card;
                }
                // When the book is left alone, the state must keep the book's reading, so the next
                // sync sees no difference.
                if (item.after && item.book == BookStep::None) {
                    EXPECT_TRUE(carddav::sameContact(item.after->contact, c.here))
                        << "the state holds what the book holds, for the next sync";
                }
            }
        }
    }
}
