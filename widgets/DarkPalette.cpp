/*
 * Builds a dark palette from a light text grey and a dark window grey. The bevel shades are
 * derived from the window colour, and it adds a blue highlight, a half-transparent placeholder and
 * separate colours for disabled controls.
 */
#include "widgets/DarkPalette.h"

namespace widgets {

QPalette darkFusionPalette()
{
    const QColor windowText(240, 240, 240);
    const QColor window(50, 50, 50);
    // The factors are percentages: a window grey of 50 gives light about 75 and base about 36, so
    // text fields sit darker than the window.
    const QColor light = window.lighter(150);
    const QColor mid = window.darker(130);
    const QColor midLight = mid.lighter(110);
    const QColor base = window.darker(140);
    const QColor dark = window.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor highlight(48, 140, 198);
    const QColor disabledText(130, 130, 130);
    // Placeholder text is the normal text at half opacity, so it reads as a hint over any
    // background.
    QColor placeholder = windowText;
    placeholder.setAlpha(128);

    // This constructor fills every colour group. The single-role settings that follow override a
    // role in all groups; the later ones change only the Disabled or Inactive group.
    QPalette palette(windowText, window, light, dark, mid, windowText, base);
    palette.setBrush(QPalette::Midlight, midLight);
    palette.setBrush(QPalette::Button, window);
    palette.setBrush(QPalette::Shadow, shadow);
    palette.setBrush(QPalette::HighlightedText, windowText);
    palette.setBrush(QPalette::Highlight, highlight);
    palette.setBrush(QPalette::Link, highlight);
    palette.setBrush(QPalette::PlaceholderText, placeholder);

    // All three kinds of disabled text share one grey of 130, dimmer than the 240 text against the
    // 50 window.
    palette.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::Base, window);
    palette.setBrush(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    palette.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    palette.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    // Inactive windows keep the same blue selection as active ones.
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
    return palette;
}

} // namespace widgets
