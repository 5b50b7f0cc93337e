#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <filesystem>

#include <QFileDialog>

class QAction;
class QDialog;
class QWidget;

namespace rowmend {

class Merge_file_gui;

// The save dialog: it starts in a folder with a name offered, and gives back
// the name in its name field exactly as it stands. Qt's own dialog reads a
// double quote there as the start of a list of names ("quo"te's.ale" would
// come back as "te's.ale", and another log of that name be replaced), and
// may expand a leading "~"; a save dialog takes one name, so the offered
// name, and any name with a quote, is taken as the text it is.
class SaveDialog : public QFileDialog {
    Q_OBJECT
public:
    // `start` is the folder joined with the name offered.
    SaveDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
               const QString& defaultSuffix);
    // The file chosen once the dialog was accepted; empty otherwise.
    QString chosen() const;

public slots:
    void accept() override;

private:
    QString m_offered;
    QString m_chosen;
};

// Everything of the window that waits for the user or hands work to the
// desktop goes through here: file dialogs, message boxes, opening a file with
// its default application. The default shows the real Qt dialogs; tests put a
// scripted one in its place, since a modal dialog would block them forever.
class DialogProvider {
public:
    // The answers to "Save changes to ... before closing?".
    enum class SaveAnswer { Save, DontSave, Cancel };

    virtual ~DialogProvider();

    // The chosen file as the system names it (its bytes need not be UTF-8,
    // which a QString cannot hold), or the empty path when the user cancels.
    virtual std::filesystem::path openFilePath(QWidget* parent, const QString& caption,
                                               const QString& dir, const QString& filter);
    // A name typed without an extension gets `defaultSuffix` (no dot).
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, const QString& defaultSuffix = QString());
    // A pop-up menu of these actions at a point on the screen; the one the
    // user chooses is triggered, and a dismissed menu triggers none.
    virtual void runMenu(QWidget* parent, const QList<QAction*>& actions, const QPoint& globalPos);
    // A modal box with one OK button; returns when the user dismisses it.
    virtual void message(QWidget* parent, const QString& title, const QString& text);
    // A modal question with a button for each answer, the first the default
    // and the last the one Escape chooses (it should change nothing); the
    // index of the answer chosen, or -1 when the box was closed.
    virtual int ask(QWidget* parent, const QString& title, const QString& text,
                    const QStringList& answers);
    // The question before a log with unsaved changes goes: "Save ALE...",
    // "Don't Save" or "Cancel" (also the Escape key and the close box).
    virtual SaveAnswer askToSave(QWidget* parent, const QString& question);
    // Asks the desktop to open the file with its default application; false
    // when the file is missing or the desktop refuses.
    virtual bool openExternally(const QString& path);
    // Runs the merge options dialog modally; returns when OK or Cancel closed it.
    virtual void runMergeDialog(Merge_file_gui& dialog);
    // The same box, for a question a user answers with its first answer
    // without looking (Save ALE's before a save of a log with errors); kept
    // apart so that a scripted stand-in may answer it so by default.
    virtual int choose(QWidget* parent, const QString& title, const QString& text,
                       const QStringList& answers);
    // Runs one of the window's other dialogs modally (the recipes'); true when
    // the user accepted it.
    virtual bool runDialog(QDialog& dialog);
};

} // namespace rowmend
