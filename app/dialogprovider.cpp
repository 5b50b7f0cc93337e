#include "app/dialogprovider.h"

#include "app/qtconvert.h"
#include "merge/merge_file_gui.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace rowmend {

DialogProvider::~DialogProvider() = default;

std::filesystem::path DialogProvider::openFilePath(QWidget* parent, const QString& caption,
                                                   const QString& dir, const QString& filter) {
    // Asked for as a URL: the desktop's own dialog hands the name's bytes
    // over in it unchanged.
    const QUrl chosen =
        QFileDialog::getOpenFileUrl(parent, caption, QUrl::fromLocalFile(dir), filter);
    return chosen.isLocalFile() ? pathOfUrl(chosen) : std::filesystem::path();
}

QString DialogProvider::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, const QString& defaultSuffix) {
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString DialogProvider::menuChoice(QWidget* parent, const QStringList& entries,
                                   const QPoint& globalPos) {
    QMenu menu(parent);
    for (const QString& entry : entries)
        menu.addAction(entry);
    const QAction* chosen = menu.exec(globalPos);
    return chosen ? chosen->text() : QString();
}

void DialogProvider::message(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

int DialogProvider::ask(QWidget* parent, const QString& title, const QString& text,
                        const QStringList& answers) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (const QString& answer : answers)
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    if (!buttons.isEmpty())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

bool DialogProvider::openExternally(const QString& path) {
    const QFileInfo file(path);
    // The desktop's opener often reports success for a missing file and then
    // fails out of sight; checking first keeps the failure in front of the user.
    if (!file.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(file.absoluteFilePath())));
}

void DialogProvider::runMergeDialog(Merge_file_gui& dialog) {
    dialog.exec();
}

} // namespace rowmend
