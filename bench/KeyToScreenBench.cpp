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

// End in the focused list on its first entry, or Home on its last: the
// contact at the other end shown, its entry selected.
void BM_KeyToScreen_Select(benchmark::State& state)
{
    OpenWindow* ready = readyWindow(state);
    if (!ready) {
        return;
    }
    OpenWindow& w = *ready;
    const bool toEnd = state.range(0) == 0;
    int paints = 0;
    for (auto _ : state) {
        w.list->setFocus();
        w.list->selectRow(toEnd ? 0 : w.list->count() - 1);
        settle();
        const int target = toEnd ? w.list->count() - 1 : 0;
        if (!record(state, keyToScreen(
                               w, toEnd ? Qt::Key_End : Qt::Key_Home, Qt::NoModifier,
                               [&] { return w.list->selectedRow() == target; }, paints))) {
            break;
        }
    }
    state.SetLabel(toEnd ? "End" : "Home");
    finish(state, paints);
}

// Alt+S on a new contact: its entry joins the list, selected.
void BM_KeyToScreen_SaveNew(benchmark::State& state)
{
    OpenWindow* ready = readyWindow(state);
    if (!ready) {
        return;
    }
    OpenWindow& w = *ready;
    int paints = 0;
    for (auto _ : state) {
        const int before = w.list->count();
        w.window.NewButClick();
        field(w, "txtLastName")->setText(QStringLiteral("Newcomer"));
        settle();
        if (!record(state, keyToScreen(
                               w, Qt::Key_S, Qt::AltModifier, [&] { return w.list->count() == before + 1; },
                               paints))) {
            break;
        }
        deleteSelected(w);
    }
    finish(state, paints);
}

// Alt+S on a contact given another last name: its entry moves to its new place.
void BM_KeyToScreen_SaveRename(benchmark::State& state)
{
    OpenWindow* ready = readyWindow(state);
    if (!ready) {
        return;
    }
    OpenWindow& w = *ready;
    int paints = 0;
    for (auto _ : state) {
        addContact(w, QStringLiteral("Aaron"));
        field(w, "txtLastName")->setText(QStringLiteral("Zygmunt"));
        settle();
        if (!record(state,
                    keyToScreen(
                        w, Qt::Key_S, Qt::AltModifier,
                        [&] { return selectedText(w).startsWith(QLatin1String("Zygmunt")); }, paints))) {
            break;
        }
        deleteSelected(w);
    }
    finish(state, paints);
}

// Alt+S on a contact with another city: the list stays as it is.
void BM_KeyToScreen_SaveChange(benchmark::State& state)
{
    OpenWindow* ready = readyWindow(state);
    if (!ready) {
        return;
    }
    OpenWindow& w = *ready;
    int paints = 0;
    for (auto _ : state) {
        addContact(w, QStringLiteral("Newcomer"));
        field(w, "txtCity")->setText(QStringLiteral("Elsewhere"));
        settle();
        if (!record(state, keyToScreen(
                               w, Qt::Key_S, Qt::AltModifier,
                               [&] {
                                   const book::IndexNode* node = w.list->selectedNode();
                                   return node && node->fields[book::Field::City] == "Elsewhere";
                               },
                               paints))) {
            break;
        }
        deleteSelected(w);
    }
    finish(state, paints);
}

// Alt+D, answered yes: the entry leaves the list and the one before is shown.
void BM_KeyToScreen_Delete(benchmark::State& state)
{
    OpenWindow* ready = readyWindow(state);
    if (!ready) {
        return;
    }
    OpenWindow& w = *ready;
    int paints = 0;
    for (auto _ : state) {
        addContact(w, QStringLiteral("Newcomer"));
        const int before = w.list->count();
        if (!record(state, keyToScreen(
                               w, Qt::Key_D, Qt::AltModifier, [&] { return w.list->count() == before - 1; },
                               paints))) {
            break;
        }
        w.boxes.clear();
    }
    finish(state, paints);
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
