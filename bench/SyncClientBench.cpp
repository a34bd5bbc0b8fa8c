// The client's own share of a sync with 10 changes (5 on each side) on a
// 10,000-card address book, without a server: reading the state file,
// planning, and writing the state file again. The sync with Radicale in
// SyncBench.cpp adds the server's answers to this.
//
// Target: well under the 1 s the whole sync may take, so that the server's
// time is most of it.
#include "bench/BookGenerator.h"
#include "carddav/CardMerge.h"
#include "carddav/SyncPlan.h"
#include "carddav/SyncState.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

constexpr int kCards = 10000;
const std::string kCollection = "/bench/contacts/";

struct KnownBook {
    carddav::SyncState state;
    carddav::BookContacts book;
    carddav::ServerListing listing;
    std::map<std::string, carddav::FetchedCard> fetched;
    std::string statePath;
};

// A book synced with its address book, then 5 contacts changed here and 5
// cards made there.
const KnownBook& knownBook()
{
    static const QTemporaryDir dir;
    static const KnownBook made = [] {
        KnownBook k;
        k.state.addressBook = "http://127.0.0.1:5232" + kCollection;
        k.state.user = "bench";
        k.state.syncToken = "http://radicale.org/ns/sync/0";
        const bench::GeneratedBook generated = bench::generateBook(kCards);
        for (std::size_t i = 1; i < generated.records.size(); ++i) {
            const book::ContactRecord& record = generated.records[i];
            if (record.isDeleted()) {
                continue;
            }
            const std::string uid = "known-" + std::to_string(i);
            const auto recNo = static_cast<std::int32_t>(i);
            k.state.contacts.push_back(carddav::SyncedContact{recNo, kCollection + uid + ".vcf",
                                                              "\"" + uid + "\"", record,
                                                              carddav::cardForContact(record, {}, uid, {})});
            k.book.emplace(recNo, record);
        }
        int changed = 0;
        for (auto& [recNo, contact] : k.book) {
            if (changed++ == 5) {
                break;
            }
            contact[book::Field::City] = "Elsewhere";
        }
        k.listing.complete = false;
        for (int i = 0; i < 5; ++i) {
            const std::string uid = "other-" + std::to_string(i);
            const std::string href = kCollection + uid + ".vcf";
            k.listing.cards[href] = "\"" + uid + "\"";
            k.fetched[href] = carddav::FetchedCard{
                "\"" + uid + "\"", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nN:" + uid +
                                       ";Other;;;\r\nFN:Other " + uid + "\r\nEND:VCARD\r\n"};
        }
        k.statePath = dir.filePath(QStringLiteral("ZVM97.SYN")).toStdString();
        carddav::saveSyncState(k.statePath, k.state);
        return k;
    }();
    return made;
}

void BM_StateFileRead(benchmark::State& state)
{
    const KnownBook& k = knownBook();
    for (auto _ : state) {
        carddav::LoadedState loaded = carddav::loadSyncState(k.statePath);
        if (loaded.outcome != carddav::LoadedState::Outcome::Loaded) {
            state.SkipWithError("the state file does not load");
            return;
        }
        benchmark::DoNotOptimize(loaded.state.contacts.data());
    }
}

void BM_PlanTenChanges(benchmark::State& state)
{
    const KnownBook& k = knownBook();
    carddav::PlanOptions options;
    options.collectionPath = kCollection;
    int uid = 0;
    options.newUid = [&uid] { return "new-" + std::to_string(++uid); };
    for (auto _ : state) {
        const carddav::SyncPlan plan = carddav::planSync(k.state, k.book, k.listing, k.fetched, options);
        benchmark::DoNotOptimize(plan.items.data());
    }
}

void BM_StateFileWrite(benchmark::State& state)
{
    const KnownBook& k = knownBook();
    for (auto _ : state) {
        if (!carddav::saveSyncState(k.statePath, k.state).done()) {
            state.SkipWithError("the state file cannot be written");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_StateFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanTenChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateFileWrite)->Unit(benchmark::kMillisecond);
