// Opening: the open dialog, drops of files and folders, and the reader chosen
// by the file's extension.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "document/openlog.h"
#include "document/savefile.h"
#include "prefs/keys.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace rowmend {

void Mywindow::picksource(const QString& path, OpenMode mode) {
    if (!path.isEmpty())
        return openPath(toPath(path), mode);
    // Before the first log a merge or an append opens it.
    QString caption = QStringLiteral("Pick input:");
    if (doc.curAle() && mode == OpenMode::Merge)
        caption = QStringLiteral("Pick a log to merge");
    else if (doc.curAle() && mode == OpenMode::Append)
        caption = QStringLiteral("Pick a log to append");
    const std::filesystem::path file =
        dialogs().openFilePath(this, caption, fromPath(prefs.text(pref::lastinputloc)),
                               QStringLiteral("files (*.xlsx *.ale *.txt *.csv)"));
    if (!file.empty())
        openPath(file, mode);
}

void Mywindow::openPath(const std::filesystem::path& filePath, OpenMode mode) {
    // A save into a file of several names that was cut off may have left it
    // part old, part new, with the whole new content beside it.
    std::filesystem::path readFrom = filePath;
    if (const std::filesystem::path copy = recoveryCopyOf(filePath); !copy.empty()) {
        const QString name = fromPath(filePath.filename());
        const int answer = dialogs().ask(
            this, QStringLiteral("Recovery copy"),
            qs(cutOffSaveReason(filePath, copy)) + QStringLiteral("\n\nOpen the recovery copy?"),
            {QStringLiteral("Open the recovery copy"), QStringLiteral("Open %1 as it is").arg(name),
             QStringLiteral("Cancel")});
        if (answer == 0)
            readFrom = copy;
        else if (answer != 1)
            return;
    }

    // The file is read into a fresh document; the one on screen stays as it
    // is, shown and untouched, unless the read succeeds.
    Ale fresh;
    LoadResult result;
    runBusy(QStringLiteral("Reading %1 ...").arg(fromPath(readFrom.filename())),
            [&] { result = doc.read(fresh, readFrom); });
    if (!result.message.empty())
        warnuser(qs(result.message));
    if (!result.goesOn)
        return;
    // Only a log that was read well replaces the one on screen, and not
    // before the user has had the say over its unsaved changes.
    if (mode == OpenMode::Open && !mayDocumentGo(Leaving::OpeningAnother))
        return;

    // A recovery copy opens as the log it belongs to: its name, its folder.
    mode = doc.adopt(std::move(fresh), mode, filePath);
    // The file itself does not hold what the recovery copy brought.
    if (mode == OpenMode::Open && readFrom != filePath)
        doc.markUnsaved();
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
        std::string damage;
        if (!doc.readPreset(prefs.text(pref::binview), &damage)) {
            if (!damage.empty())
                warnuser(qs(damage));
            newview();
        }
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
    return getfiles(list, exts);
}

bool Mywindow::getfiles(const std::vector<std::filesystem::path>& paths,
                        const std::vector<std::string>& extensions) {
    const DroppedFiles found =
        collectDroppedFiles(paths, extensions, prefs.integer(pref::sourceSub) != 0);
    if (found.startFolder.empty())
        return false;
    prefs.set(pref::lastinputloc, found.startFolder.string());
    if (found.files.empty())
        return false;
    openPath(found.files.front(), OpenMode::Open);
    return true;
}

bool Mywindow::openDropped(const QStringList& paths) {
    return getfiles(paths,
                    {QStringLiteral(".ale"), QStringLiteral(".csv"), QStringLiteral(".xlsx")});
}

bool Mywindow::openDropped(const std::vector<std::filesystem::path>& paths) {
    return getfiles(paths, {".ale", ".csv", ".xlsx"});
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
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.push_back(url.isLocalFile() ? pathOfUrl(url) : std::filesystem::path());
    openDropped(paths);
}

} // namespace rowmend
