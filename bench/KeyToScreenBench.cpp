// The main window on 100,000 contacts as the user sees it: from a key given
// to the window, as the window system gives it, to the window having painted
// what the key changed. Each command runs several times; the median is the
// figure to read.
//
// Target: under 16 ms (one frame) for each.
#include "bench/WindowFixture.h"
#include "book/ContactBook.h"
#include "widgets/ContactListBox.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using bench::largeWindow;
using bench::OpenWindow;

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++m_count;
        }
        return false;
    }

private:
    QWidget* m_widget;
    int m_count = 0;
};

void settle()
{
    while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {
    }
}

// Gives `key` to the window, then runs the event loop until `done` holds and
// every event it left (the repaints among them) has been handled. Returns the
// seconds this took, or a negative number when `done` did not hold within five
// seconds, and adds the list's repaints to `listPaints`.
double keyToScreen(OpenWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers,
                   const std::function<bool()>& done, int& listPaints)
{
    constexpr qint64 kGiveUpAfterMs = 5000;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    PaintCounter paints(w.list->viewport());
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(w.window.windowHandle(), key, modifiers);
    // Not waiting for events: the clock must see the first moment `done` holds.
    while (!done()) {
        if (clock.elapsed() > kGiveUpAfterMs) {
            return -1;
        }
        dispatcher->processEvents(QEventLoop::AllEvents);
    }
    settle();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    listPaints += paints.count();
    return seconds;
}

// Records one run's time, or stops the benchmark when the key did not take effect.
bool record(benchmark::State& state, double seconds)
{
    if (seconds < 0) {
        state.SkipWithError("the key did not take effect");
        return false;
    }
    state.SetIterationTime(seconds);
    return true;
}

// The window, active so that keys reach it; null, the benchmark skipped, when it is not.
OpenWindow* readyWindow(benchmark::State& state)
{
    OpenWindow& w = largeWindow();
    if (!w.window.isActiveWindow()) {
        w.window.activateWindow();
        if (!QTest::qWaitForWindowActive(&w.window)) {
            state.SkipWithError("the window did not become active");
            return nullptr;
        }
    }
    settle();
    return &w;
}

QLineEdit* field(OpenWindow& w, const char* name)
{
    return w.window.findChild<QLineEdit*>(QLatin1String(name));
}

QString selectedText(const OpenWindow& w)
{
    return w.list->itemText(w.list->selectedRow());
}

// Adds a contact of the last name `name` the way the user does, untimed; it is selected.
void addContact(OpenWindow& w, const QString& name)
{
    w.window.NewButClick();
    field(w, "txtLastName")->setText(name);
    w.window.SaveButClick();
    settle();
}

void deleteSelected(OpenWindow& w)
{
    w.window.TrashButClick();
    w.boxes.clear();
    settle();
}

void finish(benchmark::State& state, int listPaints)
{
    state.counters["list_paints"] = benchmark::Counter(listPaints, benchmark::Counter::kAvgIterations);
}

// One key a round: `prepare` readies the window, untimed, and says how to
// tell that the key's change is shown; the key is timed until it is; `tidy`
// undoes the round, untimed.
void timeKey(benchmark::State& state, Qt::Key key, Qt::KeyboardModifiers modifiers,
             const std::function<std::function<bool()>(OpenWindow&)>& prepare,
             const std::function<void(OpenWindow&)>& tidy = {})
{
    OpenWindow* ready = readyWindow(state);
    if (!ready) {
        return;
    }
    OpenWindow& w = *ready;
    int paints = 0;
    for (auto _ : state) {
        const std::function<bool()> shown = prepare(w);
        if (!record(state, keyToScreen(w, key, modifiers, shown, paints))) {
            break;
        }
        if (tidy) {
            tidy(w);
        }
    }
    finish(state, paints);
}

// End in the focused list on its first entry, or Home on its last: the
// contact at the other end shown, its entry selected.
void BM_KeyToScreen_Select(benchmark::State& state)
{
    const bool toEnd = state.range(0) == 0;
    state.SetLabel(toEnd ? "End" : "Home");
    timeKey(state, toEnd ? Qt::Key_End : Qt::Key_Home, Qt::NoModifier, [toEnd](OpenWindow& w) {
        w.list->setFocus();
        w.list->selectRow(toEnd ? 0 : w.list->count() - 1);
        settle();
        const int target = toEnd ? w.list->count() - 1 : 0;
        return std::function<bool()>([&w, target] { return w.list->selectedRow() == target; });
    });
}

// Alt+S on a new contact: its entry joins the list, selected.
void BM_KeyToScreen_SaveNew(benchmark::State& state)
{
    timeKey(
        state, Qt::Key_S, Qt::AltModifier,
        [](OpenWindow& w) {
            const int before = w.list->count();
            w.window.NewButClick();
            field(w, "txtLastName")->setText(QStringLiteral("Newcomer"));
            settle();
            return std::function<bool()>([&w, before] { return w.list->count() == before + 1; });
        },
        deleteSelected);
}

// Alt+S on a contact given another last name: its entry moves to its new place.
void BM_KeyToScreen_SaveRename(benchmark::State& state)
{
    timeKey(
        state, Qt::Key_S, Qt::AltModifier,
        [](OpenWindow& w) {
            addContact(w, QStringLiteral("Aaron"));
            field(w, "txtLastName")->setText(QStringLiteral("Zygmunt"));
            settle();
            return std::function<bool()>(
                [&w] { return selectedText(w).startsWith(QLatin1String("Zygmunt")); });
        },
        deleteSelected);
}

// Alt+S on a contact with another city: the list stays as it is.
void BM_KeyToScreen_SaveChange(benchmark::State& state)
{
    timeKey(
        state, Qt::Key_S, Qt::AltModifier,
        [](OpenWindow& w) {
            addContact(w, QStringLiteral("Newcomer"));
            field(w, "txtCity")->setText(QStringLiteral("Elsewhere"));
            settle();
            return std::function<bool()>([&w] {
                const book::IndexNode* node = w.list->selectedNode();
                return node && node->fields[book::Field::City] == "Elsewhere";
            });
        },
        deleteSelected);
}

// Alt+D, answered yes: the entry leaves the list and the one before is shown.
void BM_KeyToScreen_Delete(benchmark::State& state)
{
    timeKey(
        state, Qt::Key_D, Qt::AltModifier,
        [](OpenWindow& w) {
            addContact(w, QStringLiteral("Newcomer"));
            const int before = w.list->count();
            return std::function<bool()>([&w, before] { return w.list->count() == before - 1; });
        },
        [](OpenWindow& w) { w.boxes.clear(); });
}

// Each is timed by hand, one key a run, and reported as the runs' median.
void keyToScreenRuns(benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
}

BENCHMARK(BM_KeyToScreen_Select)->Arg(0)->Arg(1)->Apply(keyToScreenRuns);
BENCHMARK(BM_KeyToScreen_SaveNew)->Apply(keyToScreenRuns);
BENCHMARK(BM_KeyToScreen_SaveRename)->Apply(keyToScreenRuns);
BENCHMARK(BM_KeyToScreen_SaveChange)->Apply(keyToScreenRuns);
BENCHMARK(BM_KeyToScreen_Delete)->Apply(keyToScreenRuns);

} // namespace
