// Saving: ALE with the chosen heading and encoding, CSV, and the search text
// to a file and the clipboard.
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "commands/commandresult.h"
#include "document/filenames.h"
#include "document/searchtext.h"
#include "prefs/keys.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

#include "ui_rowmend.h"

namespace rowmend {

// Gives the path to write to, or an empty text when the dialog is cancelled. `folderKey` is only
// read here; storing the new folder is left to the callers.
QString Mywindow::askSaveName(const QString& caption, const char* folderKey, const QString& filter,
                              const QString& extension) {
    // The dialog starts in the remembered folder with the base name offered
    // in the format's extension; whatever the log was read from, the bytes
    // written are this format's.
    const QString offered = qs(doc.basename()) + QLatin1Char('.') + extension;
    const std::string folder = prefs.text(folderKey);
    // For a log with the base name "day1" saved as ALE, the offer is "day1.ale", put in the
    // remembered folder if there is one and given as a bare name otherwise.
    const QString start = folder.empty() ? offered : QDir(fromPath(folder)).filePath(offered);
    QString chosen = dialogs().saveFileName(this, caption, start, filter, extension);
    // A name typed without an extension gets the format's; one typed with
    // an extension is the user's choice and stays.
    if (!chosen.isEmpty() && extensionOf(str(QFileInfo(chosen).fileName())).empty())
        chosen += QLatin1Char('.') + extension;
    return chosen;
}

void Mywindow::reportSaved(const QString& what, const QString& file, const WriteResult& result) {
    if (result.ok)
        info_status(QStringLiteral("Saved ") + file);
    else
        warnuser(QStringLiteral("The %1 was not saved:\n").arg(what) + qs(result.error));
}

// True only when the file was written. Nothing loaded, the question about errors declined, the
// dialog cancelled and a failed write all give false, so a caller can tell whether the log is
// saved.
bool Mywindow::saveale() {
    if (!doc.hasColumns()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return false;
    }
    if (!saveDespiteErrors())
        return false;
    const QString chosen = askSaveName(QStringLiteral("Save ALE as:"), pref::lastinputloc,
                                       QStringLiteral("Ale files (*.ale)"), QStringLiteral("ale"));
    if (chosen.isEmpty())
        return false;
    const std::filesystem::path file = toPath(chosen);
    // Stored before the write, so the folder is remembered even if writing fails.
    prefs.set(pref::lastinputloc, file.parent_path().string());

    WriteResult result;
    // The result comes back through the captured reference, so the work must be finished when
    // runBusy() returns: `result` is read right after it.
    runBusy(QStringLiteral("Writing %1 ...").arg(chosen), [&] { result = doc.saveAle(file); });
    reportSaved(QStringLiteral("ALE"), chosen, result);
    if (!result.ok)
        return false;
    updateTitle();
    // Replaced characters do not make the save a failure: the file exists, and the user is told
    // how many were lost to the encoding.
    if (result.replaced > 0)
        warnuser(QStringLiteral("%1 character(s) cannot be written in %2 and were written as "
                                "\"?\" in %3.")
                     .arg(result.replaced)
                     .arg(qs(prefs.text(pref::aleoutputencoding)), chosen));
    return true;
}

// Starts in the same remembered folder as saveale() but leaves that preference as it is, and does
// not call saveDespiteErrors().
void Mywindow::savecsv() {
    if (!doc.hasColumns()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    const QString chosen = askSaveName(QStringLiteral("Save CSV as:"), pref::lastinputloc,
                                       QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    if (chosen.isEmpty())
        return;
    WriteResult result;
    runBusy(QStringLiteral("Writing %1 ...").arg(chosen),
            [&] { result = doc.saveCsv(toPath(chosen)); });
    reportSaved(QStringLiteral("CSV file"), chosen, result);
    updateTitle();
}

void Mywindow::saveSearchtext() {
    if (!doc.hasColumns()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    // "none" is no column, also in a log that has a column of that name.
    const int extract = chosenColumn(*doc.curAle(), prefs.text(pref::extract));
    // A negative index stands for no column. It has to be ruled out before the cast to std::size_t
    // below, which would turn it into a huge index.
    if (extract < 0) {
        warnuser(QStringLiteral("Pick the column of the search text first!"));
        return;
    }
    const QString chosen = askSaveName(QStringLiteral("Save search TXT as:"), pref::lastloc,
                                       QStringLiteral("TXT files (*.txt)"), QStringLiteral("txt"));
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file = toPath(chosen);
    prefs.set(pref::lastloc, file.parent_path().string());

    const std::vector<std::string> options = prefs.texts(pref::searchlist);
    // The stored list may be shorter than three; a missing entry is read as empty text instead of
    // past the end. With two entries, option(2) is empty.
    auto option = [&](std::size_t i) { return i < options.size() ? options[i] : std::string(); };
    const Column& column = doc.curAle()->cells(static_cast<std::size_t>(extract));
    const std::string text = searchText(column, option(0), option(1), option(2));
    // The clipboard is filled before the file is written, so the text is there even when the write
    // fails.
    if (prefs.flag(pref::clipboard))
        QGuiApplication::clipboard()->setText(qs(text));
    reportSaved(QStringLiteral("search text"), chosen, writeSearchText(file, text));
}

// The order is a contract with saveSearchtext(), which reads the entries by position: the two
// "plus" fields as 0 and 1, the delimiter as 2.
void Mywindow::setSearchOptions() {
    prefs.set(pref::searchlist,
              std::vector<std::string>{ui->lineEdit_plus_10->text().toStdString(),
                                       ui->lineEdit_plus_11->text().toStdString(),
                                       ui->lineEdit_searchdelim->text().toStdString()});
}

// Flips the stored flag without looking at any control, so it must be called exactly once for each
// change; a second call undoes the first.
void Mywindow::clipboard() {
    prefs.set(pref::clipboard, !prefs.flag(pref::clipboard));
}

} // namespace rowmend
