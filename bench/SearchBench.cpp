// Find as you type at 100,000 generated contacts, without a window: one
// search through every contact, as the first key of a search and every key
// that widens it do. The window's figures, list and count line included,
// are window_bench's BM_SearchAsYouType (target: 16 ms a key).
#include "bench/BookGenerator.h"
#include "search/ContactFilter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct LoadedContacts {
    book::ContactIndex index;
    // The index's order stands in for the list's: neither is the order the
    // contacts lie in memory.
    std::vector<const book::IndexNode*> listOrder;

    LoadedContacts()
    {
        const bench::GeneratedBook generated = bench::generateBook(100000);
        book::ContactIndex::Filling filling(index, generated.records.size());
        for (std::size_t recNo = 1; recNo < generated.records.size(); ++recNo) {
            if (!generated.records[recNo].isDeleted()) {
                filling.add(
                    book::NodeImage::fromRecord(static_cast<std::int32_t>(recNo), generated.records[recNo]));
            }
        }
        filling.finish();
        listOrder.assign(index.nodes().begin(), index.nodes().end());
    }
};

const LoadedContacts& contacts()
{
    static const LoadedContacts loaded;
    return loaded;
}

void BM_SearchEveryContact(benchmark::State& state)
{
    static const char* const typed[] = {"m", "dupon", "quebec 514", "0472"};
    const std::string text = typed[state.range(0)];
    const search::SearchQuery query = search::SearchQuery::parse(text);
    search::ContactFilter filter(book::indexOrderLess);
    filter.setAll(contacts().listOrder);
    std::size_t found = 0;
    for (auto _ : state) {
        filter.changed(); // through every contact each time
        found = filter.filter(query).size();
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetLabel(text);
}
BENCHMARK(BM_SearchEveryContact)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
