#include "dialer/Dialer.h"

namespace dialer {

void Dialer::open(const QString& number)
{
    if (!m_window) {
        m_window = new DialerWindow(m_telephony, m_owner);
    }
    m_window->setNumber(number);
    // Showing a visible window only brings it to the front.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace dialer
