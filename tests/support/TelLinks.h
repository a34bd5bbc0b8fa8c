#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's phone program: every tel: link opened while one
// exists comes here instead, as its encoded text.
class TelLinks : public QObject {
    Q_OBJECT
public:
    TelLinks() { QDesktopServices::setUrlHandler(QStringLiteral("tel"), this, "open"); }
    ~TelLinks() override { QDesktopServices::unsetUrlHandler(QStringLiteral("tel")); }

    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << QString::fromLatin1(url.toEncoded()); }
};
