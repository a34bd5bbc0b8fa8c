// Loading generated books of 1,000 to 100,000 contacts into the contact
// index, and adding a contact to the largest one.
//
// Targets: load(100,000) / load(10,000) at most 12 (loading grows like
// n log n, not n squared), and 100,000 contacts loaded in under 0.5 s.
#include "book/ContactBook.h"
#include "book/ContactFile.h"
#include "book/ContactLoader.h"
#include "book/ContactRecord.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// A book of `contacts` plausible contacts, every 50th slot deleted.
std::string makeBook(int contacts)
{
    static std::map<int, std::string> made;
    if (auto it = made.find(contacts); it != made.end()) {
        return it->second;
    }
    const std::string path = (std::filesystem::temp_directory_path()
                              / ("zvm-bench-" + std::to_string(::getpid()) + "-" + std::to_string(contacts)))
                                 .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto header = book::ContactRecord::newHeader().encode();
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    std::mt19937 random(contacts);
    const char* lastNames[] = {"Martin", "Tremblay", "Dupont", "de Vries", "Lef\xE8vre", "Smith", "Nguyen", "Roy"};
    for (int i = 0; i < contacts; ++i) {
        book::ContactRecord record;
        if (i % 50 == 49) {
            record = book::ContactRecord::deletedSlot();
        } else {
            record[book::Field::LastName] = std::string(lastNames[random() % 8]) + std::to_string(random() % 100000);
            record[book::Field::FirstName] = "Anne" + std::to_string(random() % 1000);
            record[book::Field::City] = "Montr\xE9" "al";
            record[book::Field::Phone1] = "514-555-" + std::to_string(1000 + random() % 9000);
            record[book::Field::Email] = "someone@example.org";
            record[book::Field::Comment] = "Met at the conference; call back about the order.";
            record[book::Field::Birth] = "24-06-61";
        }
        const auto bytes = record.encode();
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    made[contacts] = path;
    return path;
}

void BM_LoadIntoIndex(benchmark::State& state)
{
    const std::string path = makeBook(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        book::ContactFile file;
        if (file.openExisting(path).availability != book::ContactFile::Availability::Opened) {
            state.SkipWithError("cannot open the generated book");
            return;
        }
        book::LoadedBook loaded = book::loadContactFile(file, {});
        auto index = std::make_unique<book::ContactIndex>();
        index->assign(std::move(loaded.contacts));
        benchmark::DoNotOptimize(index->head());
        state.PauseTiming(); // freeing the book is not part of loading it
        index.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadIntoIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// A main window that does nothing, so that only the book is measured.
class SilentView : public book::MainView {
public:
    std::string fieldText(book::Field field) const override
    {
        return field == book::Field::LastName ? "Newcomer" : std::string();
    }
    void setFieldText(book::Field, std::string_view) override {}
    void setButtonEnabled(book::ToolButton, bool) override {}
    void focusLastName() override {}
    void focusList() override {}
    int addListEntry(std::string_view) override { return 0; }
    void addListEntries(const std::vector<std::string>&) override {}
    void deleteListEntry(int) override {}
    void clearList() override {}
    int listCount() const override { return 0; }
    std::string listEntry(int) const override { return {}; }
    int findListEntry(std::string_view) const override { return -1; }
    int selectedListEntry() const override { return -1; }
    void selectListEntry(int) override {}
    void setListEnabled(bool) override {}
    void showMessage(std::string_view) override {}
    bool confirm(std::string_view) override { return true; }
    void showIoError(const book::IoError&) override {}
};

void BM_AddToLargeBook(benchmark::State& state)
{
    const std::string source = makeBook(100000);
    const std::string path = source + "-add";
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    SilentView view;
    book::ContactBook contacts(view);
    if (!contacts.OpenFile(path)) {
        state.SkipWithError("cannot open the generated book");
        return;
    }
    for (auto _ : state) {
        contacts.NewButClick();
        contacts.SaveButClick();
    }
    contacts.CloseAll();
    std::filesystem::remove(path);
}
BENCHMARK(BM_AddToLargeBook)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

// The console report, followed by the load times set against the targets.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.benchmark_name().rfind("BM_LoadIntoIndex/", 0) == 0) {
                const std::string size = run.benchmark_name().substr(std::string("BM_LoadIntoIndex/").size());
                m_loadSeconds[size] = run.GetAdjustedRealTime() / 1000.0; // reported in milliseconds
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto small = m_loadSeconds.find("10000");
        const auto large = m_loadSeconds.find("100000");
        if (small == m_loadSeconds.end() || large == m_loadSeconds.end()) {
            return;
        }
        std::printf("\nload(100,000) / load(10,000) = %.1f (target: at most 12)\n", large->second / small->second);
        std::printf("load(100,000) = %.3f s (target: under 0.5 s)\n", large->second);
    }

private:
    std::map<std::string, double> m_loadSeconds;
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int n : {1000, 10000, 100000}) {
        std::filesystem::remove(makeBook(n));
    }
    return 0;
}
