#include "app/dialogprovider.h"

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

DialogProvider::SaveAnswer DialogProvider::askToSave(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved changes"), question,
                    QMessageBox::NoButton, parent);
    box.setInformativeText(
        QStringLiteral("The changes since the log was opened or last saved are lost if you "
                       "don't save them."));
    QPushButton* save =
        box.addButton(QStringLiteral("Save ALE") + QChar(0x2026), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::DontSave;
    return SaveAnswer::Cancel;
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
