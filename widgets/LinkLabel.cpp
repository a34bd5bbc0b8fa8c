/*
 * Makes a rich-text label's links reachable one at a time with Tab and Shift+Tab. linkStarts
 * parses the label's text again to find where each link starts. focusedLink matches the label's
 * selection start against those positions. focusInEvent and focusNextPrevChild choose a target
 * index, and focusLink reaches it by clearing the selection and stepping forwards through the
 * label's own link navigation.
 */
#include "widgets/LinkLabel.h"

#include <QFocusEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

namespace widgets {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
}

std::vector<int> LinkLabel::linkStarts() const
{
    // The label lays its text out in a document of its own, read from the
    // same text: the positions are the same.
    QTextDocument document;
    document.setHtml(text());
    std::vector<int> starts;
    QString previous;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            // Neighbouring fragments with the same href count as one link split by formatting;
            // only a change of href starts a new one.
            if (!href.isEmpty() && href != previous) {
                starts.push_back(fragment.fragment().position());
            }
            // A fragment that is not a link resets previous to empty, so the same address after
            // plain text starts a new link.
            previous = href;
        }
    }
    return starts;
}

int LinkLabel::focusedLink() const
{
    // The focused link shows as selected text; with nothing selected, no link has the keyboard.
    if (!hasSelectedText()) {
        return -1;
    }
    const std::vector<int> starts = linkStarts();
    // The result is also -1 when the selection starts somewhere other than a link start.
    const auto found = std::find(starts.begin(), starts.end(), selectionStart());
    return found == starts.end() ? -1 : static_cast<int>(found - starts.begin());
}

void LinkLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason) {
        focusLink(0);
    } else if (event->reason() == Qt::BacktabFocusReason) {
        // With no links this passes -1, which focusLink ignores.
        focusLink(static_cast<int>(linkStarts().size()) - 1);
    }
}

bool LinkLabel::focusNextPrevChild(bool next)
{
    const int links = static_cast<int>(linkStarts().size());
    const int at = focusedLink();
    // With 3 links and link 2 focused, next gives 3, which is out of range, so the focus leaves
    // the label. With no link focused, next starts at 0 and back starts at 2.
    const int to = at < 0 ? (next ? 0 : links - 1) : at + (next ? 1 : -1);
    if (to < 0 || to >= links) {
        return QWidget::focusNextPrevChild(next);
    }
    focusLink(to);
    return true;
}

// The label itself only steps forwards reliably: from no link, it steps to
// the one asked for.
void LinkLabel::focusLink(int link)
{
    if (link < 0) {
        return;
    }
    // From no link, link + 1 forward steps land on index link, so link 0 takes one step.
    setSelection(0, 0);
    for (int step = 0; step <= link; ++step) {
        QLabel::focusNextPrevChild(true);
    }
}

} // namespace widgets
