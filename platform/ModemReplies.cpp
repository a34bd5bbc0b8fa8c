/*
 * Collects bytes in m_line until a CR or LF arrives, then hands the line out trimmed. The empty
 * line between a CR and its LF is dropped. A line still open when the bytes end waits in m_line
 * for the next call.
 */
#include "platform/ModemReplies.h"

namespace platform {

QList<QByteArray> ModemReplies::take(const char* bytes, qsizetype size)
{
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            m_line += c;
            continue;
        }
        const QByteArray line = m_line.trimmed();
        m_line.clear();
        if (!line.isEmpty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace platform
