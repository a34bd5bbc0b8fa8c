/*
 * Measures colour contrast by relative luminance and uses it to keep a palette role readable
 * against a widget's background. readableColour walks the candidates in order, takes the first
 * that reaches kReadableContrast, and otherwise returns the best it saw. keepReadable attaches a
 * ReadableRole that applies a choice at once and again whenever the widget's palette or parent
 * changes. Each choice comes from the preferred colour, the inherited role colour and the
 * inherited text colour.
 */
#include "widgets/ReadableColours.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

double linear(double channel)
{
    // Decodes an sRGB channel to linear light; below the threshold the curve is a straight line.
    // For example, 0.5 gives about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// Chooses a colour of the widget's palette from the palette it inherits whenever that changes.
class ReadableRole : public QObject {
public:
    ReadableRole(QWidget& widget, QPalette::ColorRole role, const QColor& preferred)
        : QObject(&widget), m_widget(widget), m_role(role), m_preferred(preferred)
    {
    }

    void apply()
    {
        // The colours as the widget would have them without this choice.
        const QPalette inherited =
            m_widget.parentWidget() ? m_widget.parentWidget()->palette() : QApplication::palette(&m_widget);
        const QPalette own = m_widget.palette();
        // The background comes from the widget's own palette, which may differ from the inherited
        // one.
        const QColor background = own.color(m_widget.backgroundRole());
        const QColor fromParent = inherited.color(m_role);
        const QColor text = inherited.color(m_widget.foregroundRole());
        const QColor chosen = m_preferred.isValid()
                                  ? readableColour({m_preferred, fromParent, text}, background)
                                  : readableColour({fromParent, text}, background);
        // The palette is set only on a real change, which avoids needless palette events.
        if (own.color(m_role) != chosen) {
            QPalette palette = own;
            palette.setColor(m_role, chosen);
            // The PaletteChange raised by setPalette is ignored by the filter while m_applying is
            // set.
            m_applying = true;
            m_widget.setPalette(palette);
            m_applying = false;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && !m_applying &&
            (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)) {
            apply();
        }
        return false;
    }

private:
    QWidget& m_widget;
    QPalette::ColorRole m_role;
    QColor m_preferred;
    bool m_applying = false;
};

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Ranges from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableColour(std::initializer_list<QColor> candidates, const QColor& background)
{
    QColor best;
    double bestRatio = 0;
    for (const QColor& candidate : candidates) {
        const double ratio = contrastRatio(candidate, background);
        // Candidate order is the priority: the first passing candidate wins even if a later one
        // contrasts more.
        if (ratio >= kReadableContrast) {
            return candidate;
        }
        if (ratio > bestRatio) {
            best = candidate;
            bestRatio = ratio;
        }
    }
    // When no candidate passes, the best is returned; an empty list gives an invalid QColor.
    return best;
}

void keepReadable(QWidget& widget, QPalette::ColorRole role, const QColor& preferred)
{
    // Parented to the widget, so the follower is destroyed with it.
    auto* colour = new ReadableRole(widget, role, preferred);
    widget.installEventFilter(colour);
    colour->apply();
}

} // namespace widgets
