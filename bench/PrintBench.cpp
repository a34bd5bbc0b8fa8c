// Printing a book of 10,000 contacts in both layouts: to the recording
// printer (the layouts and the engine alone) and through the Qt printer to a
// PDF file. Run on Qt's offscreen platform (make bench sets it).
#include "RecordingPrinter.h"
#include "SampleBook.h"
#include "print/PageList.h"
#include "print/PrintEngine.h"
#include "print/WalletBook.h"
#include "printer/QtPrinter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One index shared by every benchmark in the process, refilled only when its size differs from the
// count asked for, so a later benchmark with the same count reuses it untimed.
book::ContactIndex& sampleIndex(int contacts)
{
    static book::ContactIndex index;
    if (static_cast<int>(index.size()) != contacts) {
        samples::fillIndex(index, samples::contacts(contacts));
    }
    return index;
}

enum class Layout { PageList, WalletBook };

// The page list is laid out through a print engine over the printer, while the wallet book drives
// the printer itself.
void printBook(printer::Printer& printer, Layout layout, book::IndexNode* head)
{
    if (layout == Layout::PageList) {
        print::PrintEngine engine(printer);
        print::PrintPageList(engine, head);
    } else {
        print::PrintWalletBook(printer, head);
    }
}

// A fresh recording printer each iteration keeps calls and pages from piling up across runs; the
// pages counter holds the last run's figure.
void toRecordingPrinter(benchmark::State& state, Layout layout)
{
    book::IndexNode* head = sampleIndex(static_cast<int>(state.range(0))).head();
    for (auto _ : state) {
        printer::RecordingPrinter printer;
        printer.setMetrics(6, 12); // about the size of a 1200 dpi printer's
        printer.setPageHeight(13699);
        printBook(printer, layout, head);
        // Using the recorded calls keeps the printing from being optimised away.
        benchmark::DoNotOptimize(printer.calls().size());
        state.counters["pages"] = printer.pages();
    }
}

// The environment variable names the PDF file. It is set before the printer is made and cleared at
// the end, and the process id in the name keeps parallel runs apart. One printer serves every
// iteration.
void toPdf(benchmark::State& state, Layout layout)
{
    book::IndexNode* head = sampleIndex(static_cast<int>(state.range(0))).head();
    const auto file =
        std::filesystem::temp_directory_path() / ("zvm-print-bench-" + std::to_string(::getpid()) + ".pdf");
    qputenv("ZVM97_PRINT_PDF", QByteArray::fromStdString(file.string()));
    printer::QtPrinter printer;
    for (auto _ : state) {
        printBook(printer, layout, head);
        // The file's size is read outside the timed part, so only printing is measured.
        state.PauseTiming();
        state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
    qunsetenv("ZVM97_PRINT_PDF");
}

void BM_PageListToRecordingPrinter(benchmark::State& state)
{
    toRecordingPrinter(state, Layout::PageList);
}
void BM_WalletBookToRecordingPrinter(benchmark::State& state)
{
    toRecordingPrinter(state, Layout::WalletBook);
}
void BM_PageListToPdf(benchmark::State& state)
{
    toPdf(state, Layout::PageList);
}
void BM_WalletBookToPdf(benchmark::State& state)
{
    toPdf(state, Layout::WalletBook);
}

BENCHMARK(BM_PageListToRecordingPrinter)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalletBookToRecordingPrinter)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageListToPdf)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalletBookToPdf)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
