#pragma once

#include <QLabel>

#include <vector>

namespace widgets {

// A rich-text label whose links the keyboard walks through like controls:
// Tab coming in lands on the first link and Shift+Tab on the last, each
// press moves one link on, and past either end the focus goes on to the
// next or previous control. A plain label keeps the focus among its links
// going backwards and lands on no link at all coming in.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    // Where each link of the text starts, in the order they are read.
    std::vector<int> linkStarts() const;
    // The link that has the keyboard, counted from 0; -1 when none has.
    int focusedLink() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void focusLink(int link);
};

} // namespace widgets
