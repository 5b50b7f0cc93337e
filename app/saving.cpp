// Saving: ALE with the chosen heading and encoding, CSV, and the search text
// to a file and the clipboard.
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/filenames.h"
#include "document/searchtext.h"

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
        return qs(basename);
    return QDir(qs(folder)).filePath(qs(basename));
}

void Mywindow::saveale() {
    if (!curAle || curAle->keys.empty()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    const QString chosen =
        dialogs().saveFileName(this, QStringLiteral("Save ALE as:"), startPath("lastinputloc"),
                               QStringLiteral("Ale files (*.ale)"));
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file = toPath(chosen);
    prefs.set("lastinputloc", file.parent_path().string());

    WriteResult result;
    const std::string format = prefs.text("headingFormat");
    const std::string fps = prefs.text("headingFPS");
    const std::string encoding = prefs.text("aleoutputencoding");
    runBusy(QStringLiteral("Writing %1 ...").arg(chosen),
            [&] { result = writeAle(file, *curAle, format, fps, encoding); });
    if (!result.ok) {
        warnuser(QStringLiteral("The ALE was not saved:\n") + qs(result.error));
        return;
    }
    basename = stemOf(file.filename().string());
    setWindowTitle(qs(basename));
    if (result.replaced > 0)
        warnuser(QStringLiteral("%1 character(s) cannot be written in %2 and were written as "
                                "\"?\" in %3.")
                     .arg(result.replaced)
                     .arg(qs(encoding), chosen));
}

void Mywindow::setheaderformat(const QString& text) {
    prefs.set("headingFormat", text.toStdString());
}

void Mywindow::setheaderfps(const QString& text) {
    prefs.set("headingFPS", text.toStdString());
}

void Mywindow::savecsv() {
    if (!curAle || curAle->keys.empty()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    const QString chosen =
        dialogs().saveFileName(this, QStringLiteral("Save CSV as:"), startPath("lastinputloc"),
                               QStringLiteral("CSV files (*.csv)"));
    if (chosen.isEmpty())
        return;
    bool ok = false;
    std::string error;
    runBusy(QStringLiteral("Writing %1 ...").arg(chosen),
            [&] { ok = writeCsv(toPath(chosen), *curAle, &error); });
    if (!ok)
        warnuser(QStringLiteral("The CSV file was not saved:\n") + qs(error));
}

void Mywindow::saveSearchtext() {
    if (!curAle || curAle->keys.empty()) {
        warnuser(QStringLiteral("nothing loaded!"));
        return;
    }
    const Column* column = curAle->column(prefs.text("extract"));
    if (!column) {
        warnuser(QStringLiteral("Pick the column of the search text first!"));
        return;
    }
    const QString chosen =
        dialogs().saveFileName(this, QStringLiteral("Save search TXT as:"), startPath("lastloc"),
                               QStringLiteral("TXT files (*.txt)"));
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file = toPath(chosen);
    prefs.set("lastloc", file.parent_path().string());

    const std::vector<std::string> options = prefs.texts("searchlist");
    auto option = [&](std::size_t i) { return i < options.size() ? options[i] : std::string(); };
    const std::string text = searchText(*column, option(0), option(1), option(2));
    if (prefs.flag("clipboard"))
        QGuiApplication::clipboard()->setText(qs(text));
    const WriteResult result = writeSearchText(file, text);
    if (!result.ok)
        warnuser(QStringLiteral("The search text was not saved:\n") + qs(result.error));
}

void Mywindow::setSearchOptions() {
    prefs.set("searchlist",
              std::vector<std::string>{ui->lineEdit_plus_10->text().toStdString(),
                                       ui->lineEdit_plus_11->text().toStdString(),
                                       ui->lineEdit_searchdelim->text().toStdString()});
}

void Mywindow::clipboard() {
    prefs.set("clipboard", !prefs.flag("clipboard"));
}

} // namespace rowmend
