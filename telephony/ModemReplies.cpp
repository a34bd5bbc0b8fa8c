/*
 * Splits a modem's bytes into trimmed reply lines, holding an unfinished line across calls and
 * dropping blank or overlong lines.
 */
#include "telephony/ModemReplies.h"

namespace telephony {

QList<QByteArray> ModemReplies::take(const char* bytes, qsizetype size)
{
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            const QByteArray line = m_line.trimmed();
            const bool overlong = m_overlong;
            clear();
            if (!line.isEmpty() && !overlong) {
                lines.push_back(line);
            }
        } else if (m_overlong) {
            continue;
        } else if (m_line.size() == kLongestLine) {
            m_overlong = true;
            m_line = QByteArray();
        } else {
            m_line += c;
        }
    }
    return lines;
}

void ModemReplies::clear()
{
    m_line.clear();
    m_overlong = false;
}

} // namespace telephony
