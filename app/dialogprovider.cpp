#include "app/dialogprovider.h"

#include "merge/merge_file_gui.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace rowmend {

DialogProvider::~DialogProvider() = default;

QString DialogProvider::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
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

void DialogProvider::runMenu(QWidget* parent, const QList<QAction*>& actions,
                             const QPoint& globalPos) {
    // The chosen entry triggers its action on its way out of exec().
    QMenu menu(parent);
    menu.addActions(actions);
    menu.exec(globalPos);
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

bool DialogProvider::runDialog(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

} // namespace rowmend
