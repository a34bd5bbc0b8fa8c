// Opening the main window on a generated book of 10,000 and 100,000
// contacts: the file, the contact index and the alphabetical list together.
// Run on Qt's offscreen platform (make bench sets it).
#include "platform/Application.h"
#include "book/ContactRecord.h"
#include "ScriptedMessageBoxes.h"
#include "app/zvm.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

void writeBook(const std::filesystem::path& path, int contacts)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto header = book::ContactRecord::newHeader().encode();
    out.write(reinterpret_cast<const char*>(header.data()), header.size());
    std::mt19937 random(contacts);
    const char* lastNames[] = {"Martin", "Tremblay", "Dupont", "de Vries", "Lef\xE8vre", "\xC9mond", "Nguyen", "roy"};
    for (int i = 0; i < contacts; ++i) {
        book::ContactRecord record;
        record[book::Field::LastName] = std::string(lastNames[random() % 8]) + std::to_string(random() % 100000);
        record[book::Field::FirstName] = "Anne" + std::to_string(random() % 1000);
        record[book::Field::City] = "Montr\xE9" "al";
        record[book::Field::Comment] = "Met at the conference; call back about the order.";
        record[book::Field::Birth] = "24-06-61";
        const auto bytes = record.encode();
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
}

void BM_OpenWindow(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("zvm-window-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    writeBook(folder / "ZVM97.NAM", static_cast<int>(state.range(0)));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (auto _ : state) {
        app::ProgramSettings settings;
        platform::ScriptedMessageBoxes boxes;
        app::TfrmMain window(settings, boxes);
        window.show();
        benchmark::DoNotOptimize(window.listCount());
        state.PauseTiming(); // closing is not part of opening
        window.close();
        state.ResumeTiming();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    platform::Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
