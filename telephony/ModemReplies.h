#pragma once

#include <QByteArray>
#include <QList>

namespace telephony {

// What a modem sends, cut into its reply lines as the bytes come. Replies end
// in CR, LF or both; blank lines between them mean nothing. A reply line is
// short: of a longer one (a device that sends bytes without line ends) no
// more than kLongestLine bytes are held, and the whole line is dropped.
class ModemReplies {
public:
    static constexpr qsizetype kLongestLine = 256;

    // Takes the bytes read; returns the reply lines they complete, trimmed.
    QList<QByteArray> take(const char* bytes, qsizetype size);
    // Forgets an unfinished line.
    void clear();
    // The bytes of an unfinished line held now.
    qsizetype held() const { return m_line.size(); }

private:
    QByteArray m_line;
    bool m_overlong = false; // the bytes up to the next line end are dropped
};

} // namespace telephony
