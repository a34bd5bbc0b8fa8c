#pragma once

#include "dialer/DialerWindow.h"

#include <QPointer>

namespace dialer {

// The program's quick dialer, owned by the main window: at most one dialer
// window, made by the first dial request and owned by `owner`. Closing the
// window destroys it; the next request makes a new one.
class Dialer {
public:
    // `telephony` must outlive the dialer window.
    Dialer(QWidget* owner, telephony::Telephony& telephony) : m_owner(owner), m_telephony(telephony) {}

    // What every dial button does with its field's text: the dialer window
    // (made now when there is none) takes the number unchanged and comes to
    // the front.
    void open(const QString& number);

    // The dialer window, while there is one.
    DialerWindow* window() const { return m_window.data(); }

private:
    QWidget* m_owner;
    telephony::Telephony& m_telephony;
    QPointer<DialerWindow> m_window;
};

} // namespace dialer
