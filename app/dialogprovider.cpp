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

int DialogProvider::choose(QWidget* parent, const QString& title, const QString& text,
                           const QStringList& answers) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < answers.size(); ++i) {
        // The last answer is the one that changes nothing: Escape chooses it.
        const auto role =
            i + 1 == answers.size() && i > 0 ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        buttons.append(box.addButton(answers[i], role));
    }
    if (!buttons.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.constFirst()));
        if (buttons.size() > 1)
            box.setEscapeButton(buttons.constLast());
    }
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

} // namespace rowmend
