// The address book started as its program starts it, on the contact file of
// the current folder, that reports the moment its contact list is first
// painted and ends there. Run by startup_bench, which times it from exec.
//
// Prints one line: the CLOCK_MONOTONIC time of the first paint in
// nanoseconds, and the list's row count.
#include "app/MainWindow.h"
#include "app/Program.h"
#include "widgets/ContactListBox.h"

#include <QEvent>

#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(widgets::ContactListBox* list) : m_list(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == m_list->viewport() && !m_painted) {
            // Report once the paint has happened, as the next thing the event loop does.
            m_painted = true;
            QMetaObject::invokeMethod(this, &FirstPaint::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report()
    {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%lld %d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    m_list->count());
        std::fflush(stdout);
        ::_exit(0); // the start is what is measured, not the tear-down
    }

    widgets::ContactListBox* m_list;
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<FirstPaint> probe;
    return app::runAddressBook(argc, argv, [&probe](app::MainWindow& frmMain) {
        auto* list = frmMain.findChild<widgets::ContactListBox*>(QStringLiteral("lstList"));
        probe = std::make_unique<FirstPaint>(list);
        list->viewport()->installEventFilter(probe.get());
    });
}
