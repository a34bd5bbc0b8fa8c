/*
 * Checks the number for a tel: link and hands it to the desktop. dial() emits its reply at once,
 * from inside the call, followed by the connected state on success. hangUp() only reports the line
 * free.
 */
#include "telephony/HandoffLine.h"

#include "telephony/DialableNumber.h"
#include "telephony/Telephony.h"

#include <QDesktopServices>

namespace telephony {

HandoffLine::HandoffLine(QString handlerName) : m_handlerName(std::move(handlerName)) {}

QUrl HandoffLine::telUrl(const std::string& dialable)
{
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    // A dialable number holds only ASCII digits and signs, so reading it as Latin-1 loses nothing.
    url.setPath(QString::fromLatin1(dialable));
    return url;
}

void HandoffLine::dial(const std::string& number)
{
    const std::optional<std::string> dialable = dialableNumber(number, DialMedium::Plain);
    if (!dialable) {
        emit dialReplied(LINEERR_INVALADDRESS);
        return;
    }
    if (!QDesktopServices::openUrl(telUrl(*dialable))) {
        emit dialReplied(LINEERR_OPERATIONFAILED);
        return;
    }
    emit dialReplied(0);
    emit callStateChanged(LINECALLSTATE_CONNECTED, 0);
}

void HandoffLine::hangUp()
{
    emit hungUp();
}

} // namespace telephony
