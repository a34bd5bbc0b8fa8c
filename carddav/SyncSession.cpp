/*
 * Runs one sync of the book by starting a SyncEngine on a QThread of its own and passing work
 * between the two threads only through queued invocations. Each engine hook posts back to the
 * session's thread. Book changes are applied there, and their result is posted back to the engine.
 * The finished hook leads to ended(), which stops the thread before finished is emitted.
 */
#include "carddav/SyncSession.h"

#include "carddav/BookSync.h"
#include "carddav/SyncEngine.h"

namespace carddav {

// The state path comes from the book's path; setStatePath can replace it only before start(),
// because start() hands it to the engine.
SyncSession::SyncSession(book::ContactBook& book, SyncAccount account, QString password, SyncOptions options,
                         QObject* parent)
    : QObject(parent), m_book(book), m_account(std::move(account)), m_password(std::move(password)),
      m_options(std::move(options)), m_statePath(stateFileFor(book.path()))
{
}

SyncSession::~SyncSession()
{
    // Waits for the engine's thread, so no engine outlives the session whose pointer its hooks
    // hold.
    stopThread();
}

void SyncSession::start()
{
    if (running()) {
        return;
    }
    if (!m_book.writable()) {
        SyncResult refused;
        refused.error = SyncError{SyncError::Kind::BookNotWritable, 0, {}, {}};
        // Posted rather than emitted at once, so finished reaches slots connected after start()
        // returns, as it would for a real sync.
        QMetaObject::invokeMethod(
            this, [this, refused] { emit finished(refused); }, Qt::QueuedConnection);
        return;
    }
    SyncEngine::Hooks hooks;
    // Hooks are called on the engine's thread; each one only posts a call to the session's thread.
    hooks.progress = [this](const SyncProgress& p) {
        QMetaObject::invokeMethod(
            this, [this, p] { emit progressed(p); }, Qt::QueuedConnection);
    };
    hooks.applyToBook = [this](std::vector<BookChange> changes) {
        QMetaObject::invokeMethod(
            this,
            [this, changes = std::move(changes)] {
                // The book is changed on its own thread. The engine pointer is read there, when
                // the call runs, and the result is queued back to the engine's thread.
                AppliedChanges applied = applyBookChanges(m_book, changes);
                SyncEngine* engine = m_engine;
                QMetaObject::invokeMethod(
                    engine,
                    [engine, applied = std::move(applied)]() mutable {
                        engine->bookApplied(std::move(applied));
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    };
    hooks.finished = [this](const SyncResult& result) {
        // ended() runs on the session's thread, so stopThread() never waits on the thread it is
        // running in.
        QMetaObject::invokeMethod(
            this, [this, result] { ended(result); }, Qt::QueuedConnection);
    };
    m_thread = std::make_unique<QThread>();
    // The engine has no parent. It is deleted by deleteLater once its thread finishes, not by the
    // session.
    m_engine = new SyncEngine(m_account, m_password, m_options, m_statePath, std::move(hooks));
    m_engine->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, m_engine, &QObject::deleteLater);
    m_thread->start();
    SyncEngine* engine = m_engine;
    // The book's contacts are copied now, on the book's thread, and moved into the engine's start
    // on its thread.
    QMetaObject::invokeMethod(
        engine, [engine, contacts = contactsOf(m_book)]() mutable { engine->start(std::move(contacts)); },
        Qt::QueuedConnection);
}

void SyncSession::cancel()
{
    if (SyncEngine* engine = m_engine) {
        QMetaObject::invokeMethod(
            engine, [engine] { engine->cancel(); }, Qt::QueuedConnection);
    }
}

void SyncSession::ended(const SyncResult& result)
{
    stopThread();
    emit finished(result);
}

void SyncSession::stopThread()
{
    if (!m_thread) {
        return;
    }
    // The engine is told to cancel before its event loop is asked to quit; wait() blocks until the
    // thread has ended. m_engine is only cleared here, since deleteLater does the deleting.
    cancel();
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_engine = nullptr;
}

} // namespace carddav
