/*
 * Runs one two-way sync between a contact book and a CardDAV address book as a chain of
 * asynchronous steps. start loads the saved state, and askCollection checks the collection.
 * syncReport or listAll then lists the server's changes, and fetchNext downloads cards in batches.
 * plan calls planSync, and sendSteps and stepAnswered send PUT and DELETE requests in parallel.
 * applyToBook hands book changes to a hook and waits for bookApplied. confirmOwnChanges may move
 * the token, and finish saves and reports. m_server, m_etags and m_records are indexed like
 * m_plan.items and carry each item's outcome to stateNow; fail ends early without saving.
 */
#include "carddav/SyncEngine.h"

#include <QUuid>

#include <algorithm>

namespace carddav {
namespace {

// The state file is saved at most this often while cards are being sent.
constexpr qint64 kSaveEveryMs = 2000;

// The content type of every PUT, set over the XML type that request() gives.
const QByteArray kVCardType = "text/vcard; charset=utf-8";

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

} // namespace

SyncEngine::SyncEngine(SyncAccount account, QString password, SyncOptions options, std::string statePath,
                       Hooks hooks, QObject* parent)
    : QObject(parent), m_account(std::move(account)), m_options(std::move(options)),
      m_statePath(std::move(statePath)), m_hooks(std::move(hooks)),
      m_client(new DavClient(Credentials{m_account.user, std::move(password), m_account.acceptedCertificate},
                             this))
{
    m_client->setTimeout(m_options.timeoutMilliseconds);
    m_cards.dateOrder = m_options.dateOrder;
}

void SyncEngine::progress(SyncProgress::Phase phase, std::size_t done, std::size_t total)
{
    if (m_hooks.progress) {
        m_hooks.progress(SyncProgress{phase, done, total});
    }
}

QUrl SyncEngine::urlOf(const QString& path) const
{
    // The address-book URL with only its path swapped: scheme, host, port and user info stay,
    // while query and fragment are cleared.
    QUrl url = m_account.addressBook;
    url.setPath(path, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

DavRequest SyncEngine::request(const QByteArray& method, const QUrl& url, QByteArray body) const
{
    DavRequest r;
    r.method = method;
    r.url = url;
    r.body = std::move(body);
    // A request without a body, such as DELETE, carries no content type.
    if (!r.body.isEmpty()) {
        r.contentType = "application/xml; charset=utf-8";
    }
    return r;
}

DavRequest SyncEngine::onCollection(const QByteArray& method, QByteArray body, const QByteArray& depth) const
{
    DavRequest r = request(method, m_account.addressBook, std::move(body));
    r.headers.emplace_back("Depth", depth);
    return r;
}

// Runs a request whose answer must be a multi-status. A transport error or any non-2xx status
// fails the sync through errorOf, and an answer that cannot be read fails it as a protocol error,
// so `then` only ever sees a parsed answer.
void SyncEngine::askFor(DavRequest r, std::function<void(const DavReply&, const Multistatus&)> then)
{
    m_client->send(std::move(r), [this, then = std::move(then)](DavReply reply) {
        if (auto error = errorOf(reply)) {
            fail(*error);
            return;
        }
        QString why;
        const std::optional<Multistatus> answer = parseMultistatus(reply.body, reply.url, &why);
        if (!answer) {
            fail(SyncError{SyncError::Kind::Protocol, reply.status, why, {}});
            return;
        }
        then(reply, *answer);
    });
}

// Gives nothing for 2xx. Other statuses map to a kind, with the URL as detail: 401 is a wrong
// password, 403 forbidden, 404 and 410 not found, and anything else, 3xx included, a server error.
std::optional<SyncError> SyncEngine::errorOf(const DavReply& reply)
{
    if (reply.error) {
        return reply.error;
    }
    if (isSuccess(reply.status)) {
        return std::nullopt;
    }
    SyncError error;
    error.httpStatus = reply.status;
    error.detail = reply.url.toDisplayString();
    switch (reply.status) {
    case 401:
        error.kind = SyncError::Kind::WrongPassword;
        break;
    case 403:
        error.kind = SyncError::Kind::Forbidden;
        break;
    case 404:
    case 410:
        error.kind = SyncError::Kind::NotFound;
        break;
    default:
        error.kind = SyncError::Kind::Server;
        break;
    }
    return error;
}

void SyncEngine::start(BookContacts contacts)
{
    m_contacts = std::move(contacts);
    const std::string url = m_account.addressBook.toString(QUrl::FullyEncoded).toStdString();
    const std::string user = m_account.user.toStdString();
    LoadedState loaded = loadSyncState(m_statePath);
    // The saved state is used only for the same address book, compared fully encoded, and for the
    // same user.
    if (loaded.outcome == LoadedState::Outcome::Loaded && loaded.state.addressBook == url &&
        loaded.state.user == user) {
        m_state = std::move(loaded.state);
    } else {
        // No state, a damaged one or another account's: both sides are merged.
        m_firstSync = true;
        m_state = SyncState{url, user, {}, {}};
    }
    progress(SyncProgress::Phase::Connecting);
    askCollection();
}

void SyncEngine::askCollection()
{
    askFor(onCollection("PROPFIND", body::addressBookProperties(), "0"), [this](const DavReply& reply,
                                                                                const Multistatus& answer) {
        if (answer.resources.isEmpty()) {
            fail(SyncError{SyncError::Kind::Protocol, reply.status, {}, {}});
            return;
        }
        const DavResource& book = answer.resources.first();
        if (!book.isAddressBook) {
            fail(SyncError{SyncError::Kind::NoAddressBook, 0, m_account.addressBook.toDisplayString(), {}});
            return;
        }
        // Either sign is enough: a listed sync-collection report, or a sync-token the server sent
        // although this body does not ask for one.
        m_offersSyncReport = book.syncCollection || !book.syncToken.isEmpty();
        const QStringList& versions = book.addressDataVersions;
        // vCard 3.0 is used only when the server lists 3.0 and not 4.0. ["3.0"] gives V3, while
        // ["3.0", "4.0"] and an empty list give V4.
        m_cards.version =
            versions.contains(QStringLiteral("3.0")) && !versions.contains(QStringLiteral("4.0"))
                ? exchange::VCardVersion::V3
                : exchange::VCardVersion::V4;
        progress(SyncProgress::Phase::Listing);
        if (m_offersSyncReport) {
            syncReport(QByteArray::fromStdString(m_state.syncToken), false);
        } else {
            listAll();
        }
    });
}

// Lists the server's changes since `token` into m_listing through sync-collection reports, page by
// page. `retried` becomes true once the saved token has been dropped, so a second failure falls
// back to listAll instead of looping.
void SyncEngine::syncReport(QByteArray token, bool retried)
{
    m_client->send(onCollection("REPORT", body::syncCollection(token), "0"),
                   [this, token, retried](DavReply reply) {
                       if (reply.error) {
                           fail(*reply.error);
                           return;
                       }
                       // A server that does not know the report answers 501, 405, 400 or
                       // 403; 403 and 409 also tell a token that no longer holds.
                       if (reply.status == 401 || (reply.status >= 500 && reply.status != 501)) {
                           // Only 401 and server errors other than 501 fail the sync here; errorOf
                           // cannot return nothing for them, since they are not 2xx. Any other
                           // status makes the answer unusable below and leads to a restart or a
                           // full listing.
                           fail(*errorOf(reply));
                           return;
                       }
                       const std::optional<Multistatus> answer =
                           reply.status == 207 ? parseMultistatus(reply.body, reply.url) : std::nullopt;
                       // A 207 without a new token is treated like a refusal.
                       if (!answer || answer->syncToken.isEmpty()) {
                           if (!token.isEmpty() && !retried) {
                               // The token is no longer valid: everything from the start.
                               m_listing = ServerListing{};
                               // The pages already read from the dropped token were cleared just
                               // above, and an empty token asks for every card.
                               syncReport({}, true);
                           } else {
                               // The server does not answer the report after all.
                               listAll();
                           }
                           return;
                       }
                       // Only the first page sets complete, because a report from an empty token
                       // lists every card. Later pages come with m_newToken already set, so they
                       // leave it alone.
                       if (m_newToken.isEmpty() && m_listing.cards.empty() && m_listing.deleted.empty()) {
                           m_listing.complete = token.isEmpty();
                       }
                       const QString collection = decodedPath(m_account.addressBook);
                       for (const DavResource& resource : answer->resources) {
                           // Neither the collection itself nor any subcollection is a card.
                           if (resource.path == collection || resource.isCollection) {
                               continue;
                           }
                           const std::string path = resource.path.toStdString();
                           // A later page overrides an earlier one for the same path: a card
                           // listed and then deleted moves to deleted, and it moves back if it
                           // appears again.
                           if (resource.status == 404 || resource.status == 410) {
                               m_listing.deleted.insert(path);
                               m_listing.cards.erase(path);
                           } else {
                               m_listing.cards[path] = resource.etag.toStdString();
                               m_listing.deleted.erase(path);
                           }
                       }
                       // This token stays pending; stateNow saves it only when every item is done.
                       m_newToken = answer->syncToken;
                       if (answer->truncated) {
                           // retried is passed on, so a failure on a later page after a restart
                           // also ends in listAll.
                           syncReport(m_newToken, retried); // the rest of the changes
                           return;
                       }
                       fetchCards();
                   });
}

// The fallback when sync reports cannot be used: a single Depth 1 PROPFIND lists each member with
// its ETag.
void SyncEngine::listAll()
{
    m_listing = ServerListing{};
    // With no new token, a fully successful sync saves an empty token, so the next sync lists
    // everything again.
    m_newToken.clear();
    askFor(onCollection("PROPFIND", body::memberEtags(), "1"), [this](const DavReply&,
                                                                      const Multistatus& answer) {
        const QString collection = decodedPath(m_account.addressBook);
        for (const DavResource& resource : answer.resources) {
            // A member without a content type is taken for a card; one with a type counts only
            // when that type contains "vcard".
            const bool card =
                resource.contentType.isEmpty() || resource.contentType.contains(QLatin1String("vcard"));
            if (resource.path != collection && !resource.isCollection && card && resource.status != 404) {
                m_listing.cards[resource.path.toStdString()] = resource.etag.toStdString();
            }
        }
        fetchCards();
    });
}

void SyncEngine::fetchCards()
{
    // m_toFetch holds the paths that cardsToFetch returns for the saved state and the listing;
    // fetchNext walks it from m_fetchedUpTo.
    m_toFetch = cardsToFetch(m_state, m_listing);
    m_fetchedUpTo = 0;
    fetchNext();
}

void SyncEngine::fetchNext()
{
    // This is checked before each batch, so a cancel waits at most for the batch already under
    // way.
    if (m_cancelled) {
        fail(SyncError{SyncError::Kind::Cancelled, 0, {}, {}});
        return;
    }
    // Progress is reported before the end check, so the last report shows total out of total.
    progress(SyncProgress::Phase::Receiving, m_fetchedUpTo, m_toFetch.size());
    if (m_fetchedUpTo >= m_toFetch.size()) {
        plan();
        return;
    }
    // The batch size is cardsPerReport, at least 1. With 250 paths and 100 per report, the batches
    // are [0,100), [100,200) and [200,250), and then plan runs.
    const std::size_t end = std::min(
        m_toFetch.size(), m_fetchedUpTo + static_cast<std::size_t>(std::max(1, m_options.cardsPerReport)));
    QStringList paths;
    for (std::size_t i = m_fetchedUpTo; i < end; ++i) {
        // The listed paths are decoded, while the multiget body needs them percent-encoded, as
        // urlOf's FullyEncoded path gives them.
        paths << urlOf(QString::fromStdString(m_toFetch[i])).path(QUrl::FullyEncoded);
    }
    askFor(onCollection("REPORT", body::multiget(paths), "1"),
           [this, end](const DavReply&, const Multistatus& answer) {
               for (const DavResource& resource : answer.resources) {
                   // A response without card data, such as a 404 for a card that is gone
                   // meanwhile, is not stored.
                   if (!resource.addressData.isEmpty()) {
                       m_fetched[resource.path.toStdString()] =
                           FetchedCard{resource.etag.toStdString(), resource.addressData.toStdString()};
                   }
               }
               m_fetchedUpTo = end;
               fetchNext();
           });
}

void SyncEngine::plan()
{
    PlanOptions options;
    options.cards = m_cards;
    QString collection = decodedPath(m_account.addressBook);
    // A trailing slash is added to the path given to planSync, so "/books/me" becomes
    // "/books/me/".
    if (!collection.endsWith(QLatin1Char('/'))) {
        collection += QLatin1Char('/');
    }
    options.collectionPath = collection.toStdString();
    options.conflictMark = m_options.conflictMark.toStdString();
    // Each new UID is a random UUID without braces.
    options.newUid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); };
    m_plan = planSync(m_state, m_contacts, m_listing, m_fetched, options);
    // The downloaded cards are no longer kept once planSync has used them.
    m_fetched.clear();
    const std::size_t items = m_plan.items.size();
    // Each of these holds one entry per plan item, indexed by item number.
    m_server.assign(items, StepState::Pending);
    m_etags.assign(items, {});
    m_records.assign(items, 0);
    // Only items with a server step count toward the sending progress.
    m_stepsTotal = static_cast<std::size_t>(
        std::count_if(m_plan.items.begin(), m_plan.items.end(),
                      [](const PlanItem& i) { return i.server != ServerStep::None; }));
    m_sinceSave.start();
    sendSteps();
}

// Issues server steps in plan order while fewer than parallelRequests (at least 1) are in flight,
// and stepAnswered calls it again after each answer. When nothing is in flight and sending is over
// or stopped, it settles the remaining items and moves on to the book.
void SyncEngine::sendSteps()
{
    while (!m_stopSending && m_inFlight < std::max(1, m_options.parallelRequests) &&
           m_nextStep < m_plan.items.size()) {
        const std::size_t i = m_nextStep;
        const PlanItem& item = m_plan.items[i];
        // An item without a server step counts as done at once.
        if (item.server == ServerStep::None) {
            m_server[i] = StepState::Done;
            ++m_nextStep;
            continue;
        }
        // An item that depends on another waits while that one is in flight, holding back every
        // later item to keep plan order. It is skipped when that one failed or was skipped.
        if (item.dependsOn >= 0) {
            const StepState first = m_server[static_cast<std::size_t>(item.dependsOn)];
            if (first == StepState::Sent) {
                break; // its first step is under way
            }
            if (first != StepState::Done) {
                m_server[i] = StepState::Skipped;
                ++m_nextStep;
                continue;
            }
        }
        DavRequest r;
        const QUrl url = urlOf(QString::fromStdString(item.href));
        if (item.server == ServerStep::Delete) {
            r = request("DELETE", url);
        } else {
            r = request("PUT", url, QByteArray::fromStdString(item.card));
            r.contentType = kVCardType;
        }
        if (item.server == ServerStep::Create) {
            // If-None-Match: * makes the server refuse the PUT when a card already exists at that
            // path, instead of overwriting it.
            r.headers.emplace_back("If-None-Match", "*");
        } else if (!item.ifMatch.empty()) {
            // If-Match makes the server refuse the request when the card no longer has that ETag.
            r.headers.emplace_back("If-Match", QByteArray::fromStdString(item.ifMatch));
        }
        m_server[i] = StepState::Sent;
        ++m_inFlight;
        ++m_nextStep;
        m_client->send(std::move(r), [this, i](DavReply reply) { stepAnswered(i, reply); });
    }
    // With nothing in flight no answer is left to call sendSteps again, so this is the only place
    // where the chain goes on.
    if (m_inFlight == 0 && (m_stopSending || m_nextStep >= m_plan.items.size())) {
        for (std::size_t i = m_nextStep; i < m_plan.items.size(); ++i) {
            // Items that were never issued because of a stop are skipped, unless they had no
            // server step.
            m_server[i] = m_plan.items[i].server == ServerStep::None ? StepState::Done : StepState::Skipped;
        }
        // Marks every item as handled, so the loop above issues nothing more.
        m_nextStep = m_plan.items.size();
        applyToBook();
    }
}

void SyncEngine::stepAnswered(std::size_t i, const DavReply& reply)
{
    --m_inFlight;
    const PlanItem& item = m_plan.items[i];
    // Deleting a card that is already gone counts as done.
    const bool gone = item.server == ServerStep::Delete && (reply.status == 404 || reply.status == 410);
    if (!reply.error && (isSuccess(reply.status) || gone)) {
        m_server[i] = StepState::Done;
        // The ETag from the answer is kept for the saved state; it is empty when the answer
        // carries none.
        m_etags[i] = reply.etag.toStdString();
    } else {
        m_server[i] = StepState::Failed;
        // Changed there meanwhile (412), or gone (404): the next sync sees it.
        // A refusal of this one card (another 4xx) leaves the others to go.
        // Anything else means the server is out of reach: stop sending.
        const bool thisCardOnly = !reply.error && reply.status >= 400 && reply.status < 500 &&
                                  reply.status != 401 && reply.status != 403 && reply.status != 407;
        // For example, a 412 or a 415 spoils only this card, while a transport error, a 3xx, 401,
        // 403, 407 or a 5xx stops all further sending.
        if (!thisCardOnly) {
            m_stopSending = true;
            // Only the first error is kept.
            if (!m_error) {
                m_error = errorOf(reply);
            }
        }
    }
    ++m_stepsDone;
    progress(SyncProgress::Phase::Sending, m_stepsDone, m_stepsTotal);
    // With answers spread over 10 seconds this saves about five times. These saves pass bookDone
    // false, since the book has no changes yet.
    if (m_sinceSave.elapsed() >= kSaveEveryMs) {
        saveNow(false);
        m_sinceSave.restart();
    }
    sendSteps();
}

void SyncEngine::applyToBook()
{
    // After a cancel the book is left unchanged, and finish saves the server steps that were done.
    if (m_cancelled) {
        finish();
        return;
    }
    std::vector<BookChange> changes;
    m_bookItems.clear();
    for (std::size_t i = 0; i < m_plan.items.size(); ++i) {
        const PlanItem& item = m_plan.items[i];
        // A book change is made only when its server step succeeded or when there was none.
        if (item.book == BookStep::None || m_server[i] != StepState::Done) {
            continue;
        }
        changes.push_back(BookChange{item.book, item.recNo, item.expected, item.contact});
        // m_bookItems maps the index of each change to its plan item, for bookApplied.
        m_bookItems.push_back(i);
    }
    if (changes.empty() || !m_hooks.applyToBook) {
        // With no hook the records stay 0, so these book steps count as not done.
        bookApplied({});
        return;
    }
    progress(SyncProgress::Phase::Applying, 0, changes.size());
    // Nothing moves on until bookApplied is called, and cancel is ignored in the meantime.
    m_waitingForBook = true;
    m_hooks.applyToBook(std::move(changes));
}

void SyncEngine::bookApplied(AppliedChanges applied)
{
    m_waitingForBook = false;
    // records[k] belongs to the k-th change, and a record number of 0 means that change did not
    // land. A shorter list leaves the remaining records at 0.
    for (std::size_t k = 0; k < m_bookItems.size() && k < applied.records.size(); ++k) {
        m_records[m_bookItems[k]] = applied.records[k];
    }
    // An earlier sending error takes precedence over the book's.
    if (!m_error && applied.refused) {
        m_error = SyncError{SyncError::Kind::BookNotWritable, 0, {}, {}};
    } else if (!m_error && applied.error) {
        m_error =
            SyncError{SyncError::Kind::BookFailed, 0, QString::fromLocal8Bit(applied.error->describe()), {}};
    }
    confirmOwnChanges();
}

void SyncEngine::confirmOwnChanges()
{
    // The token learnt before sending comes before this sync's own changes.
    // A server may leave out of a later report a card made after a token and
    // deleted since (Xandikos does), so after making cards the token only
    // moves past this sync's changes once a report shows them alone; else
    // the old one stays. Changes to cards older than the token are reported.
    bool made = false;
    for (std::size_t i = 0; i < m_plan.items.size(); ++i) {
        made = made || (m_plan.items[i].server == ServerStep::Create && m_server[i] == StepState::Done);
    }
    // Without a new card, without a new token, or after a cancel or an error, the token needs no
    // check.
    if (!made || m_newToken.isEmpty() || m_cancelled || m_error) {
        finish();
        return;
    }
    // Asks what changed since the new token; the answer should hold only this sync's own steps.
    m_client->send(onCollection("REPORT", body::syncCollection(m_newToken), "0"), [this](DavReply reply) {
        // A failed or non-207 answer is not an error here: the old token is simply kept.
        const std::optional<Multistatus> answer =
            !reply.error && reply.status == 207 ? parseMultistatus(reply.body, reply.url) : std::nullopt;
        std::map<std::string, std::size_t> own;
        for (std::size_t i = 0; i < m_plan.items.size(); ++i) {
            if (m_plan.items[i].server != ServerStep::None && m_server[i] == StepState::Done) {
                // own maps the href of each successful server step to its item.
                own[m_plan.items[i].href] = i;
            }
        }
        bool onlyOwn = answer && !answer->syncToken.isEmpty() && !answer->truncated;
        const QString collection = decodedPath(m_account.addressBook);
        std::vector<std::pair<std::size_t, std::string>> learnt;
        if (onlyOwn) {
            for (const DavResource& resource : answer->resources) {
                if (resource.path == collection || resource.isCollection) {
                    continue;
                }
                const auto mine = own.find(resource.path.toStdString());
                const std::string etag = resource.etag.toStdString();
                if (mine == own.end()) {
                    // A card this sync did not change means another change came after the token,
                    // and keeping the old token reports it next time.
                    onlyOwn = false;
                } else if (m_plan.items[mine->second].server == ServerStep::Delete) {
                    onlyOwn = onlyOwn && (resource.status == 404 || resource.status == 410);
                } else if (m_etags[mine->second].empty()) {
                    // The PUT answer gave no ETag, so the one from the report is learnt for the
                    // saved state.
                    learnt.emplace_back(mine->second, etag);
                } else {
                    // For example, a card saved with ETag "1" but reported with "2" has been
                    // changed by someone else since.
                    onlyOwn = onlyOwn && m_etags[mine->second] == etag;
                }
            }
        }
        if (onlyOwn) {
            m_newToken = answer->syncToken;
            for (auto& [item, etag] : learnt) {
                m_etags[item] = std::move(etag);
            }
        } else {
            // Falls back to the saved state's token, not to the one learnt before sending.
            m_newToken = QByteArray::fromStdString(m_state.syncToken);
        }
        finish();
    });
}

// Builds the state to save from the old state and the plan, with kept entries copied by index.
// Each item contributes item.after when both its steps are done. Otherwise it contributes
// afterServerFailure when its own server step failed after the one it depends on succeeded, and
// item.before in every other case. An empty entry drops the contact from the state.
SyncState SyncEngine::stateNow(bool bookDone) const
{
    SyncState state{m_state.addressBook, m_state.user, m_state.syncToken, {}};
    state.contacts.reserve(m_plan.kept.size() + m_plan.items.size());
    for (const std::size_t kept : m_plan.kept) {
        state.contacts.push_back(m_state.contacts[kept]);
    }
    bool everything = !m_cancelled && !m_error;
    for (std::size_t i = 0; i < m_plan.items.size(); ++i) {
        const PlanItem& item = m_plan.items[i];
        // For an item without a server step, done means it was not skipped after a stop.
        const bool serverDone = item.server == ServerStep::None ? m_server[i] != StepState::Skipped
                                                                : m_server[i] == StepState::Done;
        // A book step counts only once the book has reported a record for it, and never in the
        // periodic saves.
        const bool bookStepDone = item.book == BookStep::None || (bookDone && m_records[i] != 0);
        std::optional<SyncedContact> entry;
        if (serverDone && bookStepDone) {
            entry = item.after;
            if (entry && item.server != ServerStep::None && item.server != ServerStep::Delete) {
                // The ETag from this sync's PUT, or the one learnt in confirmOwnChanges.
                entry->etag = m_etags[i];
            }
            if (entry && item.book == BookStep::Add) {
                entry->recNo = m_records[i];
            }
        } else {
            everything = false;
            const bool firstDone =
                item.dependsOn >= 0 && m_server[static_cast<std::size_t>(item.dependsOn)] == StepState::Done;
            entry = m_server[i] == StepState::Failed && firstDone ? item.afterServerFailure : item.before;
        }
        if (entry) {
            state.contacts.push_back(std::move(*entry));
        }
    }
    // The new token is saved only when everything finished. Otherwise the old token stays, so the
    // next report repeats what was left undone.
    if (bookDone && everything) {
        state.syncToken = m_newToken.toStdString();
    }
    return state;
}

void SyncEngine::saveNow(bool bookDone)
{
    const book::SaveResult saved = saveSyncState(m_statePath, stateNow(bookDone));
    // Only the first error is kept; when the save gives no error description, the state file's
    // path is the detail.
    if (!saved.done() && !m_error) {
        m_error = SyncError{SyncError::Kind::StateFile,
                            0,
                            saved.error ? QString::fromLocal8Bit(saved.error->describe())
                                        : QString::fromStdString(m_statePath),
                            {}};
    }
}

// Runs only once, and later calls return. It saves the final state and then counts each item under
// its summary kind.
void SyncEngine::finish()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    progress(SyncProgress::Phase::Saving);
    saveNow(true);
    SyncResult result;
    result.firstSync = m_firstSync;
    SyncSummary& s = result.summary;
    s.unreadable = m_plan.unreadable;
    for (std::size_t i = 0; i < m_plan.items.size(); ++i) {
        const PlanItem& item = m_plan.items[i];
        const bool done = (item.server == ServerStep::None || m_server[i] == StepState::Done) &&
                          (item.book == BookStep::None || m_records[i] != 0);
        if (!done) {
            // An item that is not done counts as postponed, unless it was unchanged anyway.
            s.postponed += item.kind != ItemKind::Unchanged;
            continue;
        }
        switch (item.kind) {
        case ItemKind::Received:
        case ItemKind::ReceivedChange:
            ++s.received;
            break;
        case ItemKind::DeletedHere:
            ++s.deletedHere;
            break;
        case ItemKind::Sent:
        case ItemKind::SentChange:
        case ItemKind::ConflictOwn:
            ++s.sent;
            break;
        case ItemKind::DeletedThere:
            ++s.deletedThere;
            break;
        case ItemKind::ConflictCopy:
            ++s.conflicts;
            break;
        case ItemKind::RestoredHere:
        case ItemKind::RestoredThere:
            ++s.restored;
            break;
        case ItemKind::Matched:
        case ItemKind::Merged:
            ++s.matched;
            break;
        case ItemKind::Unchanged:
        case ItemKind::Forgotten:
            break;
        }
    }
    // A cancel replaces any other error in the result.
    if (m_cancelled) {
        m_error = SyncError{SyncError::Kind::Cancelled, 0, {}, {}};
    }
    result.error = m_error;
    if (m_hooks.finished) {
        m_hooks.finished(result);
    }
}

// Ends the sync at once with error, without saving. The state file keeps what the last periodic
// save wrote, or its previous contents, and later calls do nothing.
void SyncEngine::fail(SyncError error)
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_cancelled) {
        error = SyncError{SyncError::Kind::Cancelled, 0, {}, {}};
    }
    SyncResult result;
    result.firstSync = m_firstSync;
    result.error = std::move(error);
    if (m_hooks.finished) {
        m_hooks.finished(result);
    }
}

// Ignored once finished or already cancelled. It sets m_stopSending so no further step is issued,
// and cancels the client's requests. fetchNext, applyToBook, finish and fail all check
// m_cancelled, so the result reports a cancel.
void SyncEngine::cancel()
{
    // Once the book has its changes, the rest takes no time: it goes on.
    if (m_finished || m_cancelled || m_waitingForBook) {
        return;
    }
    m_cancelled = true;
    m_stopSending = true;
    m_client->cancel();
}

} // namespace carddav
