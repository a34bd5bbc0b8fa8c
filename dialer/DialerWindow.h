#pragma once

#include "telephony/Telephony.h"

#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dialer {

// The quick dialer: a small tool window that stays on top, holds its own
// telephony line connection (a registration with the service and one open
// line, made anew each time the window opens without a call going on),
// places a voice call to the number in its field, hangs it up and shows the
// call's progress in its status line. Closing it destroys it; Cancel only
// hides it, and a call goes on.
class DialerWindow : public QWidget {
    Q_OBJECT
public:
    DialerWindow(telephony::Telephony& telephony, QWidget* owner);
    ~DialerWindow() override; // FormDestroy

    // The captions in the installed language; the status texts are the same in every language.
    void retranslateUi();
    // The number to call, as it was typed.
    void setNumber(const QString& number);

    void btnCallClick();
    void btnDropCallClick();
    void Button1Click();

    // The line callback of this window's registration.
    void LineCallback(std::uint32_t hDevice, std::uint32_t dwMessage, std::uint32_t dwCallbackInstance,
                      std::uint32_t dwParam1, std::uint32_t dwParam2, std::uint32_t dwParam3);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override; // a new language: the captions again

private:
    void buildControls();
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // The line connection: a registration with the service and one open line.
    void openLineConnection();
    void closeLineConnection();
    void readLinesAgain();
    void callStateChanged(telephony::HCALL hCall, std::uint32_t state, std::uint32_t mode);
    QString connectedText(telephony::HCALL hCall);

    telephony::Telephony& m_telephony;

    telephony::HLINEAPP LineAppHandle = 0;
    telephony::HLINE LineHandle = 0;
    telephony::HCALL CallHandle = 0; // the call, until it is deallocated
    bool m_opened = false;           // shown at least once
    telephony::LINECALLPARAMS CallParams{};

    QLabel* lblNumber = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblStatus = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* btnCall = nullptr;
    QPushButton* btnDropCall = nullptr;
    QPushButton* Button1 = nullptr;
};

// Where the dialer window goes, from outer window sizes: centred vertically
// on the main window, its left edge a third of its own width and 10 pixels
// more left of the main window's centre line.
QPoint dialerPosition(const QRect& mainWindow, const QSize& dialer);

} // namespace dialer
