#pragma once

#include <QLabel>

class QAction;
class QMenu;

namespace widgets {
class Desktop;
} // namespace widgets

namespace about {

// A text label that opens its address when clicked: its URL, or its caption
// when URL is blank. It shows the pointing-hand cursor and offers a
// one-item context menu, "Copy", that puts the caption on the clipboard.
// From the keyboard, Tab reaches it, Enter or Space opens it, and the Menu
// key or Shift+F10 opens its menu.
class UrlLabel : public QLabel {
    Q_OBJECT
public:
    UrlLabel(widgets::Desktop& desktop, QWidget* owner = nullptr);

    const QString& URL() const { return m_url; }
    void setURL(const QString& url) { m_url = url; }

    // The label's own click event first, then the target is opened when it
    // is not blank. Runs on every click of the mouse.
    virtual void Click();
    // Puts the caption (not URL) on the clipboard.
    void CopyClick();

    QMenu* contextMenu() const { return m_menu; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    widgets::Desktop& m_desktop;
    QString m_url;
    QMenu* m_menu = nullptr;
    QAction* m_copy = nullptr;
    bool m_pressed = false;
};

} // namespace about
