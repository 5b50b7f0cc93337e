#include "app/dialogprovider.h"

#include "merge/merge_file_gui.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace rowmend {

DialogProvider::~DialogProvider() = default;

QString DialogProvider::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString DialogProvider::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void DialogProvider::message(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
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
