// Syncing with a server started on a loopback port, Radicale and Cyrus
// (the IMAP server's CardDAV service): the first sync of a book into an
// empty address book, the first sync of a 10,000-card address book into an
// empty book, and a sync of 10 changes (5 on each side) on those 10,000
// cards.
//
// Radicale itself takes longer for each card it stores as its address book
// grows (its storage checks the collection on every PUT), so its first sync
// into an empty address book is timed with 1,000 contacts, and its
// 10,000-card address book is put into its storage folder before it starts.
// Cyrus keeps its cards in mailboxes indexed in a database: its address book
// is the one the first sync of 10,000 contacts fills.
//
// Target: the sync of 10 changes takes under 1 s, and fetches only the cards
// that changed (the sync-collection report, then a multiget of those).
//
// Each sync also reports how long each of its steps took ("read_ms" ...
// "save_ms"). With 10,000 cards Radicale spends most of the time: it reads
// every card's history entry to answer the sync-collection report, and on
// every PUT scans its history folder under a lock that lets one write in at
// a time, so the client's four PUTs at once are answered one after another.
// Cyrus answers the report from its index of changes, and each PUT in a few
// milliseconds.
// Xandikos is not timed here: it finds each card of a multiget by walking
// the whole collection, and takes longer than Radicale for each PUT: a first
// sync of 10,000 cards from it takes more than half an hour.
#include "DavServer.h"
#include "bench/BookGenerator.h"
#include "book/ContactBook.h"
#include "book/WindowlessView.h"
#include "carddav/CardMerge.h"
#include "carddav/DavClient.h"
#include "carddav/SyncSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kContacts = 10000;

class QuietView : public book::WindowlessView {
public:
    void showNotice(book::Notice, const std::string&) override {}
    bool confirmDelete(std::string_view) override { return true; }
    void showIoError(const book::IoError& error) override
    {
        std::fprintf(stderr, "%s\n", error.describe().c_str());
    }
};

// What the benchmarks share, in the order they run.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<DavServer> server;
    std::string emptyBook; // the book the 10,000 cards come into
};

// One for each kind of server.
Fixture& fixture(DavServer::Kind kind)
{
    static std::map<DavServer::Kind, Fixture> fixtures;
    return fixtures[kind];
}

using Clock = std::chrono::steady_clock;

// A sync, and when each of its steps ended, in milliseconds from its start,
// as its progress reaches the thread that started it.
struct TimedSync {
    carddav::SyncResult result;
    double read = 0;    // the book's contacts handed over, the state file read
    double asked = 0;   // the address book asked about (PROPFIND)
    double listed = 0;  // what changed there learnt (sync-collection report, else every ETag)
    double fetched = 0; // the cards needed fetched (multiget reports)
    double sent = 0;    // planned, and the changes sent (PUT, DELETE)
    double total = 0;   // the book changed and the state file saved
};

TimedSync sync(book::ContactBook& book, const DavServer& server)
{
    using Phase = carddav::SyncProgress::Phase;
    carddav::SyncSession session(book, carddav::SyncAccount{server.addressBook(), server.user(), {}},
                                 server.password(), {});
    TimedSync timed;
    std::optional<carddav::SyncResult> result;
    const Clock::time_point start = Clock::now();
    const auto now = [start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::optional<Phase> last;
    QObject::connect(&session, &carddav::SyncSession::progressed, [&](const carddav::SyncProgress& p) {
        const double at = now();
        if (p.phase == Phase::Receiving) {
            timed.fetched = at; // until the last of them
        }
        if (p.phase == last) {
            return;
        }
        switch (p.phase) {
        case Phase::Connecting:
            timed.read = at;
            break;
        case Phase::Listing:
            timed.asked = at;
            break;
        case Phase::Receiving:
            timed.listed = at;
            break;
        case Phase::Applying:
        case Phase::Saving:
            if (last == Phase::Receiving || last == Phase::Sending) {
                timed.sent = at;
            }
            break;
        case Phase::Sending:
            break;
        }
        last = p.phase;
    });
    QEventLoop loop;
    QObject::connect(&session, &carddav::SyncSession::finished, &loop, [&](const carddav::SyncResult& r) {
        result = r;
        loop.quit();
    });
    session.start();
    while (!result) {
        loop.exec();
    }
    timed.total = now();
    timed.result = *result;
    return timed;
}

// Adds to a counter given as the mean of the iterations.
void addToMean(benchmark::State& state, const char* name, double value)
{
    state.counters.try_emplace(name, 0.0, benchmark::Counter::kAvgIterations).first->second.value += value;
}

// The sync's time, its counts, and the milliseconds of each step (the
// server's answers are most of "list_ms", "fetch_ms" and "send_ms").
void report(benchmark::State& state, const TimedSync& timed)
{
    const carddav::SyncResult& result = timed.result;
    state.SetIterationTime(timed.total / 1000);
    state.counters["received"] = static_cast<double>(result.summary.received);
    state.counters["sent"] = static_cast<double>(result.summary.sent);
    if (result.error) {
        state.SkipWithError(result.error->describe().toStdString().c_str());
        return;
    }
    addToMean(state, "read_ms", timed.read);
    addToMean(state, "ask_ms", timed.asked - timed.read);
    addToMean(state, "list_ms", timed.listed - timed.asked);
    addToMean(state, "fetch_ms", timed.fetched - timed.listed);
    addToMean(state, "send_ms", timed.sent - timed.fetched);
    addToMean(state, "save_ms", timed.total - timed.sent);
}

using Kind = DavServer::Kind;

Kind kindOf(const benchmark::State& state)
{
    return static_cast<Kind>(state.range(0));
}

// Starts a server of the kind, straight on its port; null with the reason
// given to `state` when it cannot.
std::unique_ptr<DavServer> startServer(benchmark::State& state, const std::vector<QByteArray>& preloaded = {})
{
    const Kind kind = kindOf(state);
    if (auto why = DavServer::missing(kind)) {
        state.SkipWithError(why->toStdString().c_str());
        return nullptr;
    }
    auto server = std::make_unique<DavServer>(kind, true);
    QString error;
    if ((!preloaded.empty() && !server->preload(preloaded)) || !server->start(DavFaults(), &error)) {
        state.SkipWithError(("no server: " + error.toStdString()).c_str());
        return nullptr;
    }
    return server;
}

// Asks for every card's ETag, untimed: the first request is where a server
// reads and checks the cards it has not seen before.
void warmUp(const DavServer& server)
{
    carddav::DavClient client(carddav::Credentials{server.user(), server.password(), {}});
    client.setTimeout(3600000);
    QEventLoop loop;
    client.send({"PROPFIND", server.addressBook(), {}, {}, {{"Depth", "1"}}},
                [&](carddav::DavReply) { loop.quit(); });
    loop.exec();
}

// The first sync of a generated book into an empty address book. Cyrus's
// server is kept, with its cards, for the benchmarks that follow.
void BM_FirstSyncIntoAnEmptyServer(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        std::unique_ptr<DavServer> server = startServer(state);
        if (!server) {
            return;
        }
        const std::string path = dir.filePath(QStringLiteral("ZVM97.NAM")).toStdString();
        bench::writeGeneratedBook(path, static_cast<int>(state.range(1)));
        QuietView view;
        book::ContactBook book(view);
        book.OpenFile(path);
        report(state, sync(book, *server));
        book.CloseAll();
        if (kindOf(state) == Kind::Cyrus) {
            fixture(Kind::Cyrus).server = std::move(server);
        }
    }
}

// Radicale, which takes longer for each card as its address book grows, has
// the cards put straight into its storage folder.
void BM_FirstSyncIntoAnEmptyBook(benchmark::State& state)
{
    const Kind kind = kindOf(state);
    Fixture& f = fixture(kind);
    if (kind == Kind::Radicale) {
        const bench::GeneratedBook generated = bench::generateBook(kContacts);
        std::vector<QByteArray> cards;
        for (std::size_t i = 1; i < generated.records.size(); ++i) {
            if (!generated.records[i].isDeleted()) {
                cards.push_back(QByteArray::fromStdString(
                    carddav::cardForContact(generated.records[i], {}, "preloaded-" + std::to_string(i), {})));
            }
        }
        f.server = startServer(state, cards);
    }
    if (!f.server) {
        state.SkipWithError("no server with 10,000 cards");
        return;
    }
    warmUp(*f.server);
    QDir().mkpath(f.dir.filePath(QStringLiteral("empty")));
    f.emptyBook = f.dir.filePath(QStringLiteral("empty/ZVM97.NAM")).toStdString();
    for (auto _ : state) {
        QuietView view;
        book::ContactBook book(view);
        book.OpenFile(f.emptyBook);
        report(state, sync(book, *f.server));
        book.CloseAll();
    }
}

void BM_TenChangesOnTenThousandCards(benchmark::State& state)
{
    Fixture& f = fixture(kindOf(state));
    if (!f.server || f.emptyBook.empty()) {
        state.SkipWithError("no synced book");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        QuietView view;
        book::ContactBook book(view);
        book.OpenFile(f.emptyBook);
        // Five contacts changed here, five cards made there by another client.
        ++round;
        {
            book::ContactBook::Batch batch = book.ChangeContacts();
            int changed = 0;
            for (const book::IndexNode* node : book.index().nodes()) {
                if (changed == 5) {
                    break;
                }
                book::ContactRecord record;
                for (int i = 0; i < book::kContactFieldCount; ++i) {
                    record.fields[i] = std::string(node->fields[static_cast<book::Field>(i)]);
                }
                record[book::Field::City] = "Round " + std::to_string(round);
                batch.replace(node->RecNo, record);
                ++changed;
            }
        }
        carddav::DavClient other(carddav::Credentials{f.server->user(), f.server->password(), {}});
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("Other%1x%2").arg(round).arg(i);
            QUrl url = f.server->addressBook().resolved(QUrl(name + QStringLiteral(".vcf")));
            const QByteArray card =
                QStringLiteral(
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nN:%1;Other;;;\r\nFN:Other %1\r\nEND:VCARD\r\n")
                    .arg(name)
                    .toUtf8();
            QEventLoop loop;
            other.send({"PUT", url, card, "text/vcard", {}}, [&](carddav::DavReply) { loop.quit(); });
            loop.exec();
        }
        report(state, sync(book, *f.server));
        book.CloseAll();
    }
}

} // namespace

constexpr auto kRadicale = static_cast<int64_t>(DavServer::Kind::Radicale);
constexpr auto kCyrus = static_cast<int64_t>(DavServer::Kind::Cyrus);

// Arguments: the server (0 Radicale, 2 Cyrus), and the book's size.
BENCHMARK(BM_FirstSyncIntoAnEmptyServer)
    ->Args({kRadicale, 1000})
    ->Args({kCyrus, kContacts})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_FirstSyncIntoAnEmptyBook)
    ->Arg(kRadicale)
    ->Arg(kCyrus)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_TenChangesOnTenThousandCards)
    ->Arg(kRadicale)
    ->Arg(kCyrus)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The event loop the syncs run in lives while the benchmarks run.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture(DavServer::Kind::Radicale).server.reset();
    fixture(DavServer::Kind::Cyrus).server.reset();
    return 0;
}
