#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

namespace telephony {

// What stands behind one line device: a phone program on the desktop, a
// modem, a program of the user's. It carries one call at a time and reports
// through its signals, from the event loop or from inside the call that
// caused them; the telephony service turns them into messages.
//
// A call: dial() is answered by exactly one dialReplied(), unless hangUp()
// comes first. After dialReplied(0) the call's states follow; a call that
// ends by itself reports LINECALLSTATE_DISCONNECTED. After a failed reply
// nothing more is reported. hangUp() ends the call in any stage and is
// answered by hungUp() once the line is free; nothing else follows it.
class LineProvider : public QObject {
    Q_OBJECT
public:
    // Makes the device ready for calls; false when it cannot be used.
    virtual bool open() = 0;
    // Releases the device, ending a call in progress; nothing is reported after.
    virtual void close() = 0;
    // Places a call to the number as the user typed it (8-bit text). Each
    // provider makes it safe for its medium or refuses it with
    // LINEERR_INVALADDRESS.
    virtual void dial(const std::string& number) = 0;
    virtual void hangUp() = 0;
    // The program that carries the call, where known.
    virtual QString appName() const { return {}; }

signals:
    void dialReplied(std::int32_t result);
    void callStateChanged(std::uint32_t state, std::uint32_t mode);
    void hungUp();
};

} // namespace telephony
