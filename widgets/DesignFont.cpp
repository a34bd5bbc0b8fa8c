#include "widgets/DesignFont.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace widgets {

namespace {

constexpr double kDesignPoints = 8;
constexpr double kDesktopPoints = 9;
// The usual desktop font's character height on a screen of 96 dots an inch.
constexpr double kDesktopPixels = 12;

// How much larger than the usual desktop font the application's is.
double scaleOf(const QFont& applicationFont)
{
    return applicationFont.pointSizeF() > 0 ? applicationFont.pointSizeF() / kDesktopPoints
                                            : applicationFont.pixelSize() / kDesktopPixels;
}

// Sets the design font on the window it watches when the application's font changes.
class FontFollower : public QObject {
public:
    explicit FontFollower(QWidget& window) : QObject(&window), m_window(window) {}

    void apply() { m_window.setFont(designFont(QApplication::font())); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::ApplicationFontChange) {
            apply();
        }
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

QFont designFont(const QFont& applicationFont)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(kDesignPoints * scaleOf(applicationFont));
    return font;
}

int designPixels(int pixels, const QFont& applicationFont)
{
    return std::max(1, qRound(pixels * scaleOf(applicationFont)));
}

void followApplicationFont(QWidget& window)
{
    auto* follower = new FontFollower(window);
    window.installEventFilter(follower);
    follower->apply();
}

} // namespace widgets
