// Opening: the open dialog, drops of files and folders, and the reader chosen
// by the file's extension.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "commands/panel.h"
#include "document/openlog.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <iostream>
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
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&blocker);
    setAcceptDrops(tookDrops);
}

void Mywindow::picksource(const QString& path, OpenMode mode) {
    if (mode != OpenMode::Open && !curAle)
        mode = OpenMode::Open;

    QString file = path;
    if (file.isEmpty()) {
        file = dialogs().openFileName(this, QStringLiteral("Pick input:"),
                                      QString::fromStdString(prefs.text("lastinputloc")),
                                      QStringLiteral("files (*.xlsx *.ale *.txt *.csv)"));
        if (file.isEmpty())
            return;
    }
    const std::filesystem::path filePath = toPath(file);
    prefs.set("lastinputloc", filePath.parent_path().string());
    basename = nextBasename(mode, basename, filePath.filename().string());

    Ale* target = nullptr;
    if (mode == OpenMode::Open) {
        // The table lets go of the old document before it is freed.
        model->setDocument(nullptr);
        curAle = std::make_unique<Ale>();
        resetUndo();
        model->setDocument(curAle.get());
        target = curAle.get();
    } else {
        newAle = Ale();
        target = &newAle;
    }

    LoadResult result;
    const std::string encoding = prefs.text("aleinputencoding");
    runBusy(QStringLiteral("Reading %1 ...").arg(fromPath(filePath.filename())),
            [&] { result = readLogFile(*target, filePath, encoding, std::cout); });
    if (mode == OpenMode::Open) {
        model->setDocument(curAle.get());
        // The header now counts the new document's columns; the view code
        // must count the same names, also when the load ends here.
        headings = curAle->keys;
    }
    if (!result.message.empty())
        warnuser(QString::fromStdString(result.message));
    if (!result.goesOn)
        return;

    setWindowTitle(QString::fromStdString(basename));
    if (mode != OpenMode::Open)
        return; // Merge and append take the second document from here.

    prefs.set("headerlist", dropMissingColumns(prefs.texts("headerlist"), curAle->keys));
    // The preset is loaded without its own redisplay; the one display below
    // shows the document, so the heading check speaks once per open.
    headings = curAle->keys;
    if (!readPreset(QString::fromStdString(prefs.text("binview"))))
        newview();
    setIface();
}

void Mywindow::getfiles(const QStringList& paths, const QStringList& extensions) {
    std::vector<std::filesystem::path> list;
    for (const QString& p : paths)
        list.push_back(p.isEmpty() ? std::filesystem::path() : toPath(p));
    std::vector<std::string> exts;
    for (const QString& e : extensions)
        exts.push_back(e.toStdString());
    const DroppedFiles found = collectDroppedFiles(list, exts, prefs.integer("sourceSub") != 0);
    if (found.startFolder.empty())
        return;
    prefs.set("lastinputloc", found.startFolder.string());
    if (found.files.empty())
        return;
    picksource(fromPath(found.files.front()), OpenMode::Open);
}

void Mywindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Mywindow::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(url.isLocalFile() ? url.toLocalFile() : QString());
    getfiles(paths, {QStringLiteral(".ale"), QStringLiteral(".csv"), QStringLiteral(".xlsx")});
}

} // namespace rowmend
