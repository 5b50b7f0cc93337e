// Work away from the event loop: reads, writes and undo steps of big logs
// run on a worker thread while the window stays painted and holds the
// user's input back.
#include "app/mywindow.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace rowmend {

namespace {

// Holds back every drag and drop in the application while work runs away
// from the event loop: the loop keeps out the user's input, but the window
// system still delivers drops, and a drop on any field could run a handler
// that reads the document the worker is filling.
class DropBlocker : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void Mywindow::runBusy(const QString& label, const std::function<void()>& work) {
    // The loop below holds back the user's input, but the window system
    // still delivers drops; one would open a file and replace the document
    // the worker is reading into or writing from.
    const bool tookDrops = acceptDrops();
    setAcceptDrops(false);
    DropBlocker blocker;
    qApp->installEventFilter(&blocker);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busy = true;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // The window stays painted while big logs are read or written; the user's
    // input waits, so nothing can touch the document meanwhile. A read that
    // takes longer than half a second shows a progress dialog.
    std::unique_ptr<QProgressDialog> progress;
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, this, [&] {
        if (done)
            return;
        progress = std::make_unique<QProgressDialog>(label, QString(), 0, 0, this);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->show();
    });
    showLater.start(500);
    // The loop runs at least once, also when the work is over before it
    // starts: the worker's quit always comes, and whatever was posted before
    // it is handled here, in the busy state, however fast the work was.
    do
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    while (!done);
    worker.join();
    m_busy = false;
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&blocker);
    setAcceptDrops(tookDrops);
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

} // namespace rowmend
