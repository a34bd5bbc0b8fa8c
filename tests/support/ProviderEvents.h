/*
 * Records a line provider's dialReplied, callStateChanged and hungUp signals as short strings, in
 * the order they arrive. replyEvent, stateEvent and kHungUp build the same strings, so a test can
 * compare the whole list at once. The connections use this object as their context and end when it
 * is destroyed.
 */
#pragma once

#include "telephony/LineProvider.h"

#include <QStringList>

// What a line provider reported, in order, as short texts:
// "reply 0", "state 0x100 0", "hung up".
class ProviderEvents : public QObject {
public:
    explicit ProviderEvents(telephony::LineProvider& line)
    {
        connect(&line, &telephony::LineProvider::dialReplied, this,
                [this](std::int32_t result) { events << QStringLiteral("reply %1").arg(result); });
        connect(&line, &telephony::LineProvider::callStateChanged, this,
                [this](std::uint32_t state, std::uint32_t mode) {
                    // The state is printed in lower-case hex without padding and the mode in
                    // decimal: state 256 with mode 0 gives "state 0x100 0", the format stateEvent
                    // must match.
                    events << QStringLiteral("state 0x%1 %2").arg(state, 0, 16).arg(mode);
                });
        connect(&line, &telephony::LineProvider::hungUp, this,
                [this] { events << QStringLiteral("hung up"); });
    }

    QStringList events;
};

inline QString replyEvent(std::int32_t result)
{
    return QStringLiteral("reply %1").arg(result);
}

inline QString stateEvent(std::uint32_t state, std::uint32_t mode = 0)
{
    return QStringLiteral("state 0x%1 %2").arg(state, 0, 16).arg(mode);
}

inline const QString kHungUp = QStringLiteral("hung up");
