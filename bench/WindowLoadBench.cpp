// The main window over generated books: opening it on 10,000 and 100,000
// contacts (the file, the contact index and the alphabetical list together),
// and, at 100,000, the user's commands from the click to the repainted
// window. Run on Qt's offscreen platform (make bench sets it).
//
// Targets at 100,000 contacts: showing any contact under 1 ms; adding,
// renaming and deleting under 2 ms each plus the one sync (left out here);
// each key typed into the search field, the first included, filtering and
// repainting the list in under 16 ms (median), with the process growing by
// under a tenth of the book's file size while it searches; the notice of near yearly dates, which the window
// makes once the book is open, under 5 ms (the generated book holds a date for about a third of its contacts,
// some 700 of them within the week).
#include "ScriptedMessageBoxes.h"
#include "app/MainWindow.h"
#include "bench/ProcessMemory.h"
#include "bench/WindowFixture.h"
#include "locale/Translations.h"
#include "widgets/ContactListBox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using bench::BookFolder;
using bench::largeWindow;
using bench::OpenWindow;

void BM_OpenWindow(benchmark::State& state)
{
    BookFolder folder(static_cast<int>(state.range(0)));
    locale::Translations translations; // the program's, made once
    for (auto _ : state) {
        auto settings = std::make_unique<app::ProgramSettings>();
        auto boxes = std::make_unique<widgets::ScriptedMessageBoxes>();
        auto window = std::make_unique<app::MainWindow>(*settings, *boxes, translations);
        window->show();
        QCoreApplication::processEvents(); // painted
        benchmark::DoNotOptimize(window->listCount());
        state.PauseTiming(); // closing is not part of opening
        window->close();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ShowContactInWindow(benchmark::State& state)
{
    OpenWindow& w = largeWindow();
    const bool last = state.range(0) == 1;
    for (auto _ : state) {
        w.list->selectRow(last ? w.list->count() - 1 : 0);
        w.window.lstListClick();
        QCoreApplication::processEvents();
    }
    state.SetLabel(last ? "last entry" : "first entry");
}
BENCHMARK(BM_ShowContactInWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BirthdayNoticeInWindow(benchmark::State& state)
{
    OpenWindow& w = largeWindow();
    for (auto _ : state) {
        w.window.showBirthdays();
        QCoreApplication::processEvents(); // painted
    }
}
BENCHMARK(BM_BirthdayNoticeInWindow)->Unit(benchmark::kMicrosecond);

void BM_CommandInWindow(benchmark::State& state)
{
    OpenWindow& w = largeWindow();
    auto* lastName = w.window.findChild<QLineEdit*>(QStringLiteral("txtLastName"));
    const int command = static_cast<int>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        // Each round adds a contact, renames it and deletes it; only one of
        // the three is timed.
        state.PauseTiming();
        w.window.NewButClick();
        lastName->setText(QStringLiteral("Newcomer%1").arg(round++ % 1000));
        if (command != 0) {
            w.window.SaveButClick();
            QCoreApplication::processEvents();
            lastName->setText(QStringLiteral("Renamed"));
        }
        if (command == 2) {
            w.window.SaveButClick();
            QCoreApplication::processEvents();
        }
        state.ResumeTiming();
        if (command == 2) {
            w.window.TrashButClick();
        } else {
            w.window.SaveButClick();
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (command == 0) {
            w.window.SaveButClick(); // rename, so that the delete below takes this one
            lastName->setText(QStringLiteral("Renamed"));
            w.window.SaveButClick();
        }
        if (command != 2) {
            w.window.TrashButClick();
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(command == 0 ? "add" : command == 1 ? "rename" : "delete");
}
BENCHMARK(BM_CommandInWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Typing into the search field key by key, each key from its event to the
// repainted list: a name, a number's digits, a word of accents typed
// without them, and a name erased again key by key (each key there widens
// the search, which then looks through every contact). The first key of
// each search looks through every contact too.
void BM_SearchAsYouType(benchmark::State& state)
{
    OpenWindow& w = largeWindow();
    auto* field = w.window.findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    struct Typing {
        const char* label;
        const char* keys; // '\b' erases
    };
    static constexpr Typing typings[] = {
        {"name", "martin"},
        {"digits", "555 12"},
        {"accents", "levesque"},
        {"erasing", "dupont\b\b\b\b\b"},
    };
    const Typing& typing = typings[state.range(0)];
    std::vector<double> keys;          // every key's milliseconds
    std::vector<double> firstKeys;     // the first key of each search, as a user's next search finds it
    std::vector<double> coldFirstKeys; // the first key after the heap has given its free pages back
    // Each round types twice. First with the heap's free pages given back,
    // so that memory kept from an earlier round neither hides its growth
    // nor counts as its own: the memory the search takes, and its first key
    // as the session's first search pays it, touching fresh pages. Then
    // again at once, as every later search runs. The peak resident memory
    // takes in what a key holds only while it runs; the heap in use after
    // each key is what the search keeps. The most of every round of the
    // typing, the first included.
    static double peakGrowths[std::size(typings)] = {};
    static double heldGrowths[std::size(typings)] = {};
    double& peakGrowth = peakGrowths[state.range(0)];
    double& heldGrowth = heldGrowths[state.range(0)];
    // Types the keys from an empty field; the milliseconds of each key.
    auto type = [&](const std::function<void()>& afterKey) {
        std::vector<double> took;
        for (const char* key = typing.keys; *key; ++key) {
            const auto start = std::chrono::steady_clock::now();
            if (*key == '\b') {
                QTest::keyClick(field, Qt::Key_Backspace);
            } else {
                QTest::keyClick(field, *key);
            }
            w.list->viewport()->repaint();
            QCoreApplication::processEvents();
            took.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            afterKey();
        }
        return took;
    };
    auto emptyField = [&] {
        field->clear();
        field->setFocus();
        QCoreApplication::processEvents();
    };
    for (auto _ : state) {
        state.PauseTiming();
        emptyField();
        bench::trimHeap();
        const bool peakKnown = bench::resetPeakResident();
        const long residentBefore = bench::residentKilobytes();
        const std::size_t heapBefore = bench::heapInUseBytes();
        std::size_t heapMost = heapBefore;
        state.ResumeTiming();
        const std::vector<double> cold =
            type([&] { heapMost = std::max(heapMost, bench::heapInUseBytes()); });
        state.PauseTiming();
        if (!peakKnown) {
            state.SkipWithError("the peak resident memory cannot be reset");
            break;
        }
        peakGrowth = std::max(peakGrowth,
                              static_cast<double>(bench::peakResidentKilobytes() - residentBefore) / 1024.0);
        heldGrowth = std::max(heldGrowth, static_cast<double>(heapMost - heapBefore) / (1024.0 * 1024.0));
        coldFirstKeys.push_back(cold.front());
        emptyField();
        state.ResumeTiming();
        const std::vector<double> warm = type([] {});
        firstKeys.push_back(warm.front());
        keys.insert(keys.end(), warm.begin(), warm.end());
    }
    field->clear();
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["key_median_ms"] = median(keys);
    state.counters["key_max_ms"] = keys.empty() ? 0.0 : *std::max_element(keys.begin(), keys.end());
    state.counters["first_key_median_ms"] = median(firstKeys);
    state.counters["cold_first_key_median_ms"] = median(coldFirstKeys);
    // The most any round took, in MiB, as the tenth of the file's size.
    state.counters["peak_growth_MiB"] = peakGrowth;
    state.counters["held_MiB"] = heldGrowth;
    state.counters["tenth_of_file_MiB"] = 100000.0 * book::kRecordSize / 10.0 / (1024.0 * 1024.0);
    state.SetLabel(typing.label);
}
BENCHMARK(BM_SearchAsYouType)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
