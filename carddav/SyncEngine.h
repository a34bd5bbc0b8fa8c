#pragma once

#include "carddav/BookSync.h"
#include "carddav/DavClient.h"
#include "carddav/DavXml.h"
#include "carddav/SyncPlan.h"
#include "carddav/SyncState.h"
#include "carddav/SyncTypes.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace carddav {

// One sync of a book with its address book, on the thread the engine lives
// on (never the window's): it learns what changed on the server (a
// sync-collection report from the last token where the server offers one,
// else the ETags of every card), fetches the cards it needs in multiget
// reports, plans with planSync(), sends the server's steps, hands the book's
// changes to the book's thread, and saves the state file.
//
// Nothing is half done on either side: each card goes whole with If-Match or
// If-None-Match, the book takes its changes in one batch, and the state file
// is replaced atomically, now and then while sending and at the end, with
// only what both sides are known to hold. After a failure or a Cancel the
// next sync finds what is left and does it; the server's sync token moves on
// only after a sync that did everything.
class SyncEngine : public QObject {
public:
    struct Hooks {
        std::function<void(const SyncProgress&)> progress;
        // The book's changes, to be made with applyBookChanges() on the book's
        // thread; the answer comes back through bookApplied().
        std::function<void(std::vector<BookChange>)> applyToBook;
        std::function<void(const SyncResult&)> finished;
    };

    SyncEngine(SyncAccount account, QString password, SyncOptions options, std::string statePath, Hooks hooks,
               QObject* parent = nullptr);

    // Starts the sync from the book's contacts as they are now.
    void start(BookContacts contacts);
    void bookApplied(AppliedChanges applied);
    // Stops at the next step: requests under way end, nothing more is sent,
    // the book is left as it is, and what was done is saved.
    void cancel();

private:
    enum class StepState { Pending, Sent, Done, Failed, Skipped };

    void askCollection();
    void syncReport(QByteArray token, bool retried);
    void listAll();
    void fetchCards();
    void fetchNext();
    void plan();
    void sendSteps();
    void stepAnswered(std::size_t item, const DavReply& reply);
    void applyToBook();
    void confirmOwnChanges();
    void finish();
    void fail(SyncError error);
    SyncState stateNow(bool bookDone) const;
    void saveNow(bool bookDone);
    void progress(SyncProgress::Phase phase, std::size_t done = 0, std::size_t total = 0);

    QUrl urlOf(const QString& path) const;
    DavRequest request(const QByteArray& method, const QUrl& url, QByteArray body = {}) const;
    // A request on the address book itself, to this depth.
    DavRequest onCollection(const QByteArray& method, QByteArray body, const QByteArray& depth) const;
    // Sends a request answered with a multi-status, which `then` gets; any
    // other answer ends the sync with its error.
    void askFor(DavRequest request, std::function<void(const DavReply&, const Multistatus&)> then);
    static std::optional<SyncError> errorOf(const DavReply& reply);

    SyncAccount m_account;
    SyncOptions m_options;
    std::string m_statePath;
    Hooks m_hooks;
    DavClient* m_client;

    BookContacts m_contacts;
    SyncState m_state;
    bool m_firstSync = false;
    CardOptions m_cards;
    bool m_offersSyncReport = false;
    ServerListing m_listing;
    QByteArray m_newToken;
    std::vector<std::string> m_toFetch;
    std::size_t m_fetchedUpTo = 0;
    std::map<std::string, FetchedCard> m_fetched;

    SyncPlan m_plan;
    std::vector<StepState> m_server;
    std::vector<std::string> m_etags;     // from the server's answers to Create and Update
    std::vector<std::int32_t> m_records;  // from the book's answers; 0 until then
    std::vector<std::size_t> m_bookItems; // the items of the changes handed to the book
    std::size_t m_nextStep = 0;
    int m_inFlight = 0;
    std::size_t m_stepsDone = 0;
    std::size_t m_stepsTotal = 0;
    QElapsedTimer m_sinceSave;

    std::optional<SyncError> m_error;
    bool m_stopSending = false;
    bool m_cancelled = false;
    bool m_waitingForBook = false;
    bool m_finished = false;
};

} // namespace carddav
