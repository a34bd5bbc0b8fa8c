#pragma once

#include "telephony/Telephony.h"

#include <QCoreApplication>

#include <vector>

// A line callback for tests of the service itself: it keeps every message.
struct LineMessage {
    std::uint32_t device;
    std::uint32_t message;
    std::uint32_t param1;
    std::uint32_t param2;

    std::int32_t result() const { return static_cast<std::int32_t>(param2); }
    bool operator==(const LineMessage&) const = default;
};

inline std::vector<LineMessage>& receivedMessages()
{
    static std::vector<LineMessage> messages;
    return messages;
}

inline void recordMessage(std::uint32_t device, std::uint32_t message, std::uint32_t, std::uint32_t param1,
                          std::uint32_t param2, std::uint32_t)
{
    receivedMessages().push_back({device, message, param1, param2});
}

// The parameters of a voice call, as the dialer asks for one.
inline telephony::LINECALLPARAMS voiceCall()
{
    telephony::LINECALLPARAMS params{};
    params.dwTotalSize = sizeof params;
    params.dwBearerMode = telephony::LINEBEARERMODE_VOICE;
    params.dwMediaMode = telephony::LINEMEDIAMODE_INTERACTIVEVOICE;
    return params;
}

// Lets the event loop deliver what is on its way.
inline void deliverMessages()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
