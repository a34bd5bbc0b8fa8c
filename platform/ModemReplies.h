#pragma once

#include <QByteArray>
#include <QList>

namespace platform {

// What a modem sends, cut into its reply lines as the bytes come. Replies end
// in CR, LF or both; blank lines between them mean nothing.
class ModemReplies {
public:
    // Takes the bytes read; returns the reply lines they complete, trimmed.
    QList<QByteArray> take(const char* bytes, qsizetype size);
    // Forgets an unfinished line.
    void clear() { m_line.clear(); }
    // The bytes of an unfinished line held now.
    qsizetype held() const { return m_line.size(); }

private:
    QByteArray m_line;
};

} // namespace platform
