// Syncing with Radicale, started on a loopback port: the first sync of a
// book into an empty address book, the first sync of a 10,000-card address
// book into an empty book, and a sync of 10 changes (5 on each side) on those
// 10,000 cards.
//
// Radicale itself takes longer for each card it stores as its address book
// grows (its storage checks the collection on every PUT), so the first sync
// into an empty address book is timed with 1,000 contacts; the 10,000-card
// address book is put into Radicale's storage folder before it starts.
//
// Target: the sync of 10 changes takes under 1 s, and fetches only the cards
// that changed (the sync-collection report, then a multiget of those).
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

Fixture& fixture()
{
    static Fixture f;
    return f;
}

carddav::SyncResult sync(book::ContactBook& book, const DavServer& server)
{
    carddav::SyncSession session(book, carddav::SyncAccount{server.addressBook(), server.user(), {}},
                                 server.password(), {});
    std::optional<carddav::SyncResult> result;
    QEventLoop loop;
    QObject::connect(&session, &carddav::SyncSession::finished, &loop, [&](const carddav::SyncResult& r) {
        result = r;
        loop.quit();
    });
    session.start();
    while (!result) {
        loop.exec();
    }
    return *result;
}

void report(benchmark::State& state, const carddav::SyncResult& result, double seconds)
{
    state.SetIterationTime(seconds);
    state.counters["received"] = static_cast<double>(result.summary.received);
    state.counters["sent"] = static_cast<double>(result.summary.sent);
    if (result.error) {
        state.SkipWithError(result.error->describe().toStdString().c_str());
    }
}

void BM_FirstSyncIntoAnEmptyServer(benchmark::State& state)
{
    if (auto why = DavServer::missing(DavServer::Kind::Radicale)) {
        state.SkipWithError(why->toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QTemporaryDir dir;
        DavServer server(DavServer::Kind::Radicale, true);
        QString error;
        if (!server.start(DavFaults(), &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        const std::string path = dir.filePath(QStringLiteral("ZVM97.NAM")).toStdString();
        bench::writeGeneratedBook(path, static_cast<int>(state.range(0)));
        QuietView view;
        book::ContactBook book(view);
        book.OpenFile(path);
        const auto start = std::chrono::steady_clock::now();
        const carddav::SyncResult result = sync(book, server);
        report(state, result,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        book.CloseAll();
    }
}

void BM_FirstSyncIntoAnEmptyBook(benchmark::State& state)
{
    Fixture& f = fixture();
    if (auto why = DavServer::missing(DavServer::Kind::Radicale)) {
        state.SkipWithError(why->toStdString().c_str());
        return;
    }
    f.server = std::make_unique<DavServer>(DavServer::Kind::Radicale, true);
    const bench::GeneratedBook generated = bench::generateBook(kContacts);
    std::vector<QByteArray> cards;
    for (std::size_t i = 1; i < generated.records.size(); ++i) {
        if (!generated.records[i].isDeleted()) {
            cards.push_back(QByteArray::fromStdString(
                carddav::cardForContact(generated.records[i], {}, "preloaded-" + std::to_string(i), {})));
        }
    }
    QString error;
    if (!f.server->preload(cards) || !f.server->start(DavFaults(), &error)) {
        state.SkipWithError(("no server: " + error.toStdString()).c_str());
        f.server.reset();
        return;
    }
    {
        // Radicale reads and checks every card of a folder it has not seen
        // before on the first request: that is the server's, not timed.
        carddav::DavClient warmUp(carddav::Credentials{f.server->user(), f.server->password(), {}});
        warmUp.setTimeout(3600000);
        QEventLoop loop;
        warmUp.send({"PROPFIND", f.server->addressBook(), {}, {}, {{"Depth", "1"}}},
                    [&](carddav::DavReply) { loop.quit(); });
        loop.exec();
    }
    QDir().mkpath(f.dir.filePath(QStringLiteral("empty")));
    f.emptyBook = f.dir.filePath(QStringLiteral("empty/ZVM97.NAM")).toStdString();
    for (auto _ : state) {
        QuietView view;
        book::ContactBook book(view);
        book.OpenFile(f.emptyBook);
        const auto start = std::chrono::steady_clock::now();
        const carddav::SyncResult result = sync(book, *f.server);
        report(state, result,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        book.CloseAll();
    }
}

void BM_TenChangesOnTenThousandCards(benchmark::State& state)
{
    Fixture& f = fixture();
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
        const auto start = std::chrono::steady_clock::now();
        const carddav::SyncResult result = sync(book, *f.server);
        report(state, result,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        book.CloseAll();
    }
}

} // namespace

BENCHMARK(BM_FirstSyncIntoAnEmptyServer)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FirstSyncIntoAnEmptyBook)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TenChangesOnTenThousandCards)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The event loop the syncs run in lives while the benchmarks run.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().server.reset();
    return 0;
}
