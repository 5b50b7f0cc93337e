// Opening: the open dialog, drops of files and folders, and the reader chosen
// by the file's extension.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "prefs/keys.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace rowmend {

void Mywindow::picksource(const QString& path, OpenMode mode) {
    QString file = path;
    if (file.isEmpty()) {
        // Before the first log a merge or an append opens it.
        QString caption = QStringLiteral("Pick input:");
        if (doc.curAle() && mode == OpenMode::Merge)
            caption = QStringLiteral("Pick a log to merge");
        else if (doc.curAle() && mode == OpenMode::Append)
            caption = QStringLiteral("Pick a log to append");
        file = dialogs().openFileName(this, caption, fromPath(prefs.text(pref::lastinputloc)),
                                      QStringLiteral("files (*.xlsx *.ale *.txt *.csv)"));
        if (file.isEmpty())
            return;
    }
    const std::filesystem::path filePath = toPath(file);

    // The file is read into a fresh document; the one on screen stays as it
    // is, shown and untouched, unless the read succeeds.
    Ale fresh;
    LoadResult result;
    runBusy(QStringLiteral("Reading %1 ...").arg(fromPath(filePath.filename())),
            [&] { result = doc.read(fresh, filePath); });
    if (!result.message.empty())
        warnuser(qs(result.message));
    if (!result.goesOn)
        return;
    // Only a log that was read well replaces the one on screen, and not
    // before the user has had the say over its unsaved changes.
    if (mode == OpenMode::Open && !mayDocumentGo(Leaving::OpeningAnother))
        return;

    mode = doc.adopt(std::move(fresh), mode, filePath);
    updateTitle();
    updateUndoActions();
    if (mode == OpenMode::Merge) {
        showMergeOptions();
    } else if (mode == OpenMode::Append) {
        appendfile();
    } else {
        // The preset is loaded without its own redisplay; the one display
        // below shows the document, so the heading check speaks once per open.
        model->refresh();
        if (!doc.readPreset(prefs.text(pref::binview)))
            newview();
        setIface();
    }
    // Said last, so the display's own preview does not cover it at once.
    if (!result.note.empty())
        info_status(qs(result.note));
}

bool Mywindow::getfiles(const QStringList& paths, const QStringList& extensions) {
    std::vector<std::filesystem::path> list;
    for (const QString& p : paths)
        list.push_back(p.isEmpty() ? std::filesystem::path() : toPath(p));
    std::vector<std::string> exts;
    for (const QString& e : extensions)
        exts.push_back(e.toStdString());
    const DroppedFiles found = collectDroppedFiles(list, exts, prefs.integer(pref::sourceSub) != 0);
    if (found.startFolder.empty())
        return false;
    prefs.set(pref::lastinputloc, found.startFolder.string());
    if (found.files.empty())
        return false;
    picksource(fromPath(found.files.front()), OpenMode::Open);
    return true;
}

bool Mywindow::openDropped(const QStringList& paths) {
    return getfiles(paths,
                    {QStringLiteral(".ale"), QStringLiteral(".csv"), QStringLiteral(".xlsx")});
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
    openDropped(paths);
}

} // namespace rowmend
