#pragma once

#include "book/ContactBook.h"
#include "carddav/SyncTypes.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

namespace carddav {

class SyncEngine;

// A sync of an open book, driven from the thread the book belongs to (the
// window's, or the command line's). The network and the planning run on a
// thread of their own, so the window stays responsive; the changes the
// server brought are made in the book back on its own thread, through one
// batch that keeps its file, index and list in step. Progress and the end
// are signalled on the book's thread.
//
//     auto* sync = new SyncSession(book, account, password, options, parent);
//     connect(sync, &SyncSession::progressed, ...);
//     connect(sync, &SyncSession::finished, ...); // the counts, or the error
//     sync->start();                              // sync->cancel() stops it cleanly
class SyncSession : public QObject {
    Q_OBJECT
public:
    SyncSession(book::ContactBook& book, SyncAccount account, QString password, SyncOptions options,
                QObject* parent = nullptr);
    // Cancels a sync under way and waits for its thread.
    ~SyncSession() override;

    // The state file beside the book is the default; a test may put it elsewhere.
    void setStatePath(std::string path) { m_statePath = std::move(path); }
    // Starts a sync; ignored while one is under way. A book that is not
    // writable finishes at once with BookNotWritable.
    void start();
    void cancel();
    bool running() const { return m_thread != nullptr; }

signals:
    void progressed(const carddav::SyncProgress& progress);
    void finished(const carddav::SyncResult& result);

private:
    void ended(const SyncResult& result);
    void stopThread();

    book::ContactBook& m_book;
    SyncAccount m_account;
    QString m_password;
    SyncOptions m_options;
    std::string m_statePath;
    std::unique_ptr<QThread> m_thread;
    SyncEngine* m_engine = nullptr;
};

} // namespace carddav
