// The contact book at 1,000 to 100,000 generated contacts, without a window:
// loading into the index, and the editing commands on the largest book.
//
// Targets: loading grows about linearly (load(300,000) / load(100,000) at
// most 3.2; a small book fits in the processor's caches and loads faster per
// contact, so the ratio is taken between two large ones); at 100,000 contacts, showing any contact under 1
// ms, and adding, renaming and deleting under 2 ms plus the one sync (measured here with the sync left out,
// and the sync on its own).
#include "bench/BookGenerator.h"
#include "book/ContactBook.h"
#include "book/ContactFile.h"
#include "book/ContactLoader.h"
#include "book/WindowlessView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string bookPath(int contacts)
{
    static std::map<int, std::string> made;
    if (auto it = made.find(contacts); it != made.end()) {
        return it->second;
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zvm-bench-" + std::to_string(::getpid()) + "-" + std::to_string(contacts)))
                                 .string();
    bench::writeGeneratedBook(path, contacts);
    made[contacts] = path;
    return path;
}

void BM_LoadIntoIndex(benchmark::State& state)
{
    const std::string path = bookPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new file and new memory every time: nothing is reused from the last round.
        auto file = std::make_unique<book::ContactFile>();
        if (file->openExisting(path).availability != book::ContactFile::Availability::Opened) {
            state.SkipWithError("cannot open the generated book");
            return;
        }
        auto loaded = std::make_unique<book::LoadedBook>(book::loadContactFile(*file));
        benchmark::DoNotOptimize(loaded->index.head());
        state.PauseTiming(); // freeing the book is not part of loading it
        loaded.reset();
        file.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadIntoIndex)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Every sync left out, to measure the rest of a command.
class NoSyncFileSystem : public book::FileSystem {
public:
    int fdatasync(int) override { return 0; }
};

// A main window that keeps the fields and a list in the order of the index
// (the window's own order is measured with the window), nothing else.
class PlainView : public book::WindowlessView {
public:
    std::vector<const book::IndexNode*> rows;
    int selected = -1;

    static bool less(const book::IndexNode* a, const book::IndexNode* b)
    {
        return book::indexOrderLess(*a, *b);
    }
    void showContacts(const book::ContactIndex& index) override
    {
        rows.assign(index.nodes().begin(), index.nodes().end());
    }
    void addListEntry(const book::IndexNode& node) override
    {
        rows.insert(std::lower_bound(rows.begin(), rows.end(), &node, less), &node);
    }
    void removeListEntry(const book::IndexNode& node) override
    {
        const int at = listPosition(node);
        if (at >= 0) {
            rows.erase(rows.begin() + at);
            selected = selected == at ? -1 : selected - (selected > at);
        }
    }
    void clearList() override { rows.clear(); }
    int listCount() const override { return static_cast<int>(rows.size()); }
    const book::IndexNode* listEntry(int position) const override
    {
        return position >= 0 && position < listCount() ? rows[static_cast<std::size_t>(position)] : nullptr;
    }
    int listPosition(const book::IndexNode& node) const override
    {
        auto at = std::lower_bound(rows.begin(), rows.end(), &node, less);
        return at != rows.end() && *at == &node ? static_cast<int>(at - rows.begin()) : -1;
    }
    const book::IndexNode* selectedListEntry() const override { return listEntry(selected); }
    void selectListEntry(const book::IndexNode* node) override { selected = node ? listPosition(*node) : -1; }
    void setListEnabled(bool) override {}
    void showNotice(book::Notice, const std::string&) override {}
    bool confirmDelete(std::string_view) override { return true; }
    void showIoError(const book::IoError&) override {}
};

// The largest book, opened once for all the editing benchmarks.
struct OpenBook {
    NoSyncFileSystem fs;
    PlainView view;
    book::ContactBook contacts{view, fs};
    std::string path;

    OpenBook()
    {
        path = bookPath(100000) + "-edit";
        std::filesystem::copy_file(bookPath(100000), path, std::filesystem::copy_options::overwrite_existing);
        contacts.OpenFile(path);
    }
    ~OpenBook() { std::filesystem::remove(path); }
};

OpenBook& largeBook()
{
    static OpenBook book;
    return book;
}

void BM_ShowContact(benchmark::State& state)
{
    OpenBook& book = largeBook();
    const bool last = state.range(0) == 1;
    for (auto _ : state) {
        book.view.selected = last ? book.view.listCount() - 1 : 0;
        book.contacts.FillTextBox();
    }
    state.SetLabel(last ? "last entry" : "first entry");
}
BENCHMARK(BM_ShowContact)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AddRenameDelete(benchmark::State& state)
{
    OpenBook& book = largeBook();
    int round = 0;
    for (auto _ : state) {
        // Add a contact, rename it, delete it: the book ends as it began.
        book.contacts.NewButClick();
        book.view.setFieldText(book::Field::LastName, "Newcomer" + std::to_string(round++ % 1000));
        book.contacts.SaveButClick();
        book.view.setFieldText(book::Field::LastName, "Renamed");
        book.contacts.SaveButClick();
        book.contacts.TrashButClick();
    }
    state.SetLabel("three commands, no sync");
}
BENCHMARK(BM_AddRenameDelete)->Unit(benchmark::kMicrosecond);

void BM_OneSync(benchmark::State& state)
{
    book::ContactFile file;
    const std::string path = bookPath(100000) + "-sync";
    std::filesystem::copy_file(bookPath(100000), path, std::filesystem::copy_options::overwrite_existing);
    file.openExisting(path);
    const auto record = book::ContactRecord::deletedSlot().encode();
    for (auto _ : state) {
        file.writeRecord(5, record);
    }
    file.close();
    std::filesystem::remove(path);
    state.SetLabel("one record written and synced");
}
BENCHMARK(BM_OneSync)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

// The console report, followed by the figures set against the targets.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e9 *
                                                  (run.time_unit == benchmark::kMillisecond   ? 1e6
                                                   : run.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                              : 1);
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto seconds = [this](const char* name) {
            const auto it = m_seconds.find(name);
            return it == m_seconds.end() ? -1.0 : it->second;
        };
        const double large = seconds("BM_LoadIntoIndex/100000");
        const double larger = seconds("BM_LoadIntoIndex/300000");
        if (large > 0 && larger > 0) {
            std::printf(
                "\nload(100,000) = %.1f ms; load(300,000) / load(100,000) = %.2f (target: at most 3.2)\n",
                large * 1e3, larger / large);
        }
        std::printf("show the first contact = %.3f ms, the last = %.3f ms (target: under 1 ms)\n",
                    seconds("BM_ShowContact/0") * 1e3, seconds("BM_ShowContact/1") * 1e3);
        std::printf(
            "add + rename + delete, without syncs = %.3f ms for the three (target: under 2 ms each)\n",
            seconds("BM_AddRenameDelete") * 1e3);
        std::printf("one sync = %.2f ms\n", seconds("BM_OneSync/iterations:100") * 1e3);
    }

private:
    std::map<std::string, double> m_seconds;
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int n : {1000, 10000, 100000, 300000}) {
        std::filesystem::remove(bookPath(n));
    }
    return 0;
}
