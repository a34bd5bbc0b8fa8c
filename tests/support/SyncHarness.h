#pragma once

#include "DavServer.h"
#include "book/ContactBook.h"
#include "book/WindowlessView.h"
#include "carddav/DavClient.h"
#include "carddav/SyncSession.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <string>
#include <vector>

// A book as the command line holds it: no list to show, every error kept.
class SyncedBook {
public:
    explicit SyncedBook(std::string path, book::FileSystem& fs = book::FileSystem::real());
    ~SyncedBook();

    book::ContactBook& book() { return m_book; }
    const std::string& path() const { return m_path; }
    const std::vector<book::IoError>& errors() const { return m_view.errors; }

    // Adds a contact of these names (and a first phone number), as Save does.
    void add(const std::string& last, const std::string& first, const std::string& phone = {});
    // Changes one field of the contact of that last name, as Save does.
    void edit(const std::string& last, book::Field field, const std::string& text);
    void remove(const std::string& last);
    // The contact of that last name; fails the test when there is not exactly one.
    book::ContactRecord contact(const std::string& last) const;
    // "Last First" of every contact, sorted; the same name twice shows twice.
    std::vector<std::string> names() const;
    // The book read again from its file, as the next start reads it.
    std::vector<std::string> namesOnDisk() const;

private:
    class View : public book::WindowlessView {
    public:
        std::vector<book::IoError> errors;
        std::vector<book::Notice> notices;
        void showNotice(book::Notice notice, const std::string&) override { notices.push_back(notice); }
        bool confirmDelete(std::string_view) override { return true; }
        void showIoError(const book::IoError& error) override { errors.push_back(error); }
    };
    const book::IndexNode* node(const std::string& last) const;

    std::string m_path;
    View m_view;
    book::ContactBook m_book;
};

// Another client of the same address book, changing cards on its own.
class OtherClient {
public:
    OtherClient(QUrl addressBook, QString user, QString password);

    // A new card, returning its path.
    QString create(const QString& name, const QByteArray& card);
    void replace(const QString& path, const QByteArray& card);
    void remove(const QString& path);
    // Every card of the address book by path.
    std::map<QString, QByteArray> cards();
    // The path of the card naming `last` in N; empty when none.
    QString pathOf(const QString& last);
    // "Last First" of every card, sorted.
    std::vector<std::string> names();

private:
    carddav::DavReply call(carddav::DavRequest request);

    QUrl m_addressBook;
    carddav::DavClient m_client;
};

// A card of these names, as a phone writes it (more than the book holds); its
// UID comes from the names, so a card written again is the same card.
QByteArray phoneCard(const QString& last, const QString& first, const QString& phone,
                     const QString& extra = {});

// One sync of `book` with the server's address book, waited for.
struct SyncRun {
    QString password;
    carddav::SyncOptions options;
    QByteArray acceptedCertificate;
    QUrl addressBook; // the server's own when empty
    // Told of each progress step, on the book's thread; may cancel.
    std::function<void(const carddav::SyncProgress&, carddav::SyncSession&)> onProgress;
};
carddav::SyncResult runSync(SyncedBook& book, const DavServer& server, SyncRun run = {});

// The summary as a line, for failure messages and comparisons.
std::string describe(const carddav::SyncSummary& summary);
