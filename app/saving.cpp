// Saving: ALE with the chosen heading and encoding, CSV, and the search text
// to a file and the clipboard.
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "document/searchtext.h"
#include "prefs/keys.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>

#include "ui_rowmend.h"

namespace rowmend {

QString Mywindow::startPath(const char* folderKey) const {
    // The dialog starts in the remembered folder with the base name offered.
    const std::string folder = prefs.text(folderKey);
    if (folder.empty())
        return qs(doc.basename());
    return QDir(qs(folder)).filePath(qs(doc.basename()));
}

void Mywindow::saveale() {
    if (!doc.hasColumns()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    const QString chosen =
        dialogs().saveFileName(this, QStringLiteral("Save ALE as:"), startPath(pref::lastinputloc),
                               QStringLiteral("Ale files (*.ale)"));
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file = toPath(chosen);
    prefs.set(pref::lastinputloc, file.parent_path().string());

    WriteResult result;
    runBusy(QStringLiteral("Writing %1 ...").arg(chosen), [&] { result = doc.saveAle(file); });
    if (!result.ok) {
        warnuser(QStringLiteral("The ALE was not saved:\n") + qs(result.error));
        return;
    }
    setWindowTitle(qs(doc.basename()));
    if (result.replaced > 0)
        warnuser(QStringLiteral("%1 character(s) cannot be written in %2 and were written as "
                                "\"?\" in %3.")
                     .arg(result.replaced)
                     .arg(qs(prefs.text(pref::aleoutputencoding)), chosen));
}

void Mywindow::setheaderformat(const QString& text) {
    prefs.set(pref::headingFormat, str(text));
}

void Mywindow::setheaderfps(const QString& text) {
    prefs.set(pref::headingFPS, str(text));
}

void Mywindow::savecsv() {
    if (!doc.hasColumns()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    const QString chosen =
        dialogs().saveFileName(this, QStringLiteral("Save CSV as:"), startPath(pref::lastinputloc),
                               QStringLiteral("CSV files (*.csv)"));
    if (chosen.isEmpty())
        return;
    WriteResult result;
    runBusy(QStringLiteral("Writing %1 ...").arg(chosen),
            [&] { result = doc.saveCsv(toPath(chosen)); });
    if (!result.ok)
        warnuser(QStringLiteral("The CSV file was not saved:\n") + qs(result.error));
}

void Mywindow::saveSearchtext() {
    if (!doc.hasColumns()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    const Column* column = doc.curAle()->column(prefs.text(pref::extract));
    if (!column) {
        warnuser(QStringLiteral("Pick the column of the search text first!"));
        return;
    }
    const QString chosen =
        dialogs().saveFileName(this, QStringLiteral("Save search TXT as:"),
                               startPath(pref::lastloc), QStringLiteral("TXT files (*.txt)"));
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file = toPath(chosen);
    prefs.set(pref::lastloc, file.parent_path().string());

    const std::vector<std::string> options = prefs.texts(pref::searchlist);
    auto option = [&](std::size_t i) { return i < options.size() ? options[i] : std::string(); };
    const std::string text = searchText(*column, option(0), option(1), option(2));
    if (prefs.flag(pref::clipboard))
        QGuiApplication::clipboard()->setText(qs(text));
    const WriteResult result = writeSearchText(file, text);
    if (!result.ok)
        warnuser(QStringLiteral("The search text was not saved:\n") + qs(result.error));
}

void Mywindow::setSearchOptions() {
    prefs.set(pref::searchlist,
              std::vector<std::string>{ui->lineEdit_plus_10->text().toStdString(),
                                       ui->lineEdit_plus_11->text().toStdString(),
                                       ui->lineEdit_searchdelim->text().toStdString()});
}

void Mywindow::clipboard() {
    prefs.set(pref::clipboard, !prefs.flag(pref::clipboard));
}

} // namespace rowmend
