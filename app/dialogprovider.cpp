/*
 * Shows the window's modal dialogs and hands files to the desktop, turning each outcome into a
 * plain value: a path, an index, an enum or a bool. An empty path or name stands for a cancelled
 * file dialog. Saving takes the longest path: saveFileName() runs a SaveDialog, whose accept()
 * either leaves the name to Qt or resolves it here, and chosen() then reports whichever of the two
 * applied. The dialogs, menus and boxes built here live on the stack, so results are read before
 * the function returns.
 */
#include "app/dialogprovider.h"

#include "app/qtconvert.h"
#include "merge/merge_file_gui.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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
    // A cancelled dialog yields an empty URL, which is not a local file, so it and a remote choice
    // both come back as the empty path.
    return chosen.isLocalFile() ? pathOfUrl(chosen) : std::filesystem::path();
}

// A start of "/logs/day1.ale" opens the folder "/logs" and offers "day1.ale".
SaveDialog::SaveDialog(QWidget* parent, const QString& caption, const QString& start,
                       const QString& filter, const QString& defaultSuffix)
    : QFileDialog(parent, caption, QFileInfo(start).path(), filter),
      m_offered(QFileInfo(start).fileName()) {
    setAcceptMode(QFileDialog::AcceptSave);
    setDefaultSuffix(defaultSuffix);
    // Set on the dialog, never through its start path, which it would read
    // by its own rules.
    selectFile(m_offered);
}

QString SaveDialog::chosen() const {
    if (result() != QDialog::Accepted)
        return QString();
    // Set only when accept() resolved the name itself; otherwise Qt's own selection holds the
    // answer.
    if (!m_chosen.isEmpty())
        return m_chosen;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

void SaveDialog::accept() {
    // Qt's own dialog widgets hold the name field; the desktop's dialog
    // reads its names itself.
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = field && field->isVisible() ? field->text() : QString();
    // With "a.ale" offered, typing "b.ale" goes to Qt, while "a.ale" left as it is, or a typed
    // name with a quote in it, is resolved below. An empty or hidden field also goes to Qt.
    if (typed.isEmpty() || (typed != m_offered && !typed.contains(QLatin1Char('"')))) {
        // chosen() prefers this member, so a name left from an earlier run would hide Qt's
        // selection.
        m_chosen.clear();
        QFileDialog::accept();
        return;
    }
    QString path = QDir::isAbsolutePath(typed) ? typed : directory().filePath(typed);
    // "take" becomes "take.ale" when the default suffix is "ale"; "take.1" already has the suffix
    // "1" and stays as it is.
    if (QFileInfo(path).suffix().isEmpty() && !defaultSuffix().isEmpty())
        path += QLatin1Char('.') + defaultSuffix();
    const QFileInfo info(path);
    // Naming a folder moves into it and keeps the dialog open, since a folder can't be the file to
    // save.
    if (info.isDir()) {
        setDirectory(path);
        return;
    }
    // Returning without accepting leaves the dialog open for another name.
    if (info.exists() && !testOption(DontConfirmOverwrite) &&
        QMessageBox::warning(
            this, windowTitle(),
            tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    m_chosen = path;
    // The base QFileDialog::accept() would parse the name field again, so it is bypassed; this
    // still sets the result that chosen() checks.
    QDialog::accept();
}

QString DialogProvider::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, const QString& defaultSuffix) {
    SaveDialog dialog(parent, caption, dir, filter, defaultSuffix);
    dialog.exec();
    return dialog.chosen();
}

void DialogProvider::runMenu(QWidget* parent, const QList<QAction*>& actions,
                             const QPoint& globalPos) {
    // The chosen entry triggers its action on its way out of exec().
    QMenu menu(parent);
    // The menu doesn't take ownership of the actions, so they outlive it.
    menu.addActions(actions);
    menu.exec(globalPos);
}

void DialogProvider::message(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

int DialogProvider::ask(QWidget* parent, const QString& title, const QString& text,
                        const QStringList& answers) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    // Three answers get the roles accept, accept, reject; a lone answer stays an accept.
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
    // Buttons were appended in the order of the answers, so the position is the answer's index; a
    // button outside the list gives -1.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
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
    // Whatever isn't an explicit Save or Don't Save counts as Cancel, so no changes are dropped by
    // dismissing the box.
    return SaveAnswer::Cancel;
}

bool DialogProvider::openExternally(const QString& path) {
    const QFileInfo file(path);
    // The desktop's opener often reports success for a missing file and then
    // fails out of sight; checking first keeps the failure in front of the user.
    if (!file.isFile())
        return false;
    // The path is made absolute because a relative one would give a URL without a full location.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(file.absoluteFilePath())));
}

void DialogProvider::runMergeDialog(Merge_file_gui& dialog) {
    dialog.exec();
}

// Goes through the virtual ask(), so an override of ask() answers these questions too unless
// choose() is overridden as well.
int DialogProvider::choose(QWidget* parent, const QString& title, const QString& text,
                           const QStringList& answers) {
    return ask(parent, title, text, answers);
}

bool DialogProvider::runDialog(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

} // namespace rowmend
