#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

namespace rowmend {

class Merge_file_gui;

// Everything of the window that waits for the user or hands work to the
// desktop goes through here: file dialogs, message boxes, opening a file with
// its default application. The default shows the real Qt dialogs; tests put a
// scripted one in its place, since a modal dialog would block them forever.
class DialogProvider {
public:
    // The answers to "Save changes to ... before closing?".
    enum class SaveAnswer { Save, DontSave, Cancel };

    virtual ~DialogProvider();

    // The chosen path, or the empty text when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter);
    // A name typed without an extension gets `defaultSuffix` (no dot).
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, const QString& defaultSuffix = QString());
    // A pop-up menu of these actions at a point on the screen; the one the
    // user chooses is triggered, and a dismissed menu triggers none.
    virtual void runMenu(QWidget* parent, const QList<QAction*>& actions, const QPoint& globalPos);
    // A modal box with one OK button; returns when the user dismisses it.
    virtual void message(QWidget* parent, const QString& title, const QString& text);
    // The question before a log with unsaved changes goes: "Save ALE...",
    // "Don't Save" or "Cancel" (also the Escape key and the close box).
    virtual SaveAnswer askToSave(QWidget* parent, const QString& question);
    // Asks the desktop to open the file with its default application; false
    // when the file is missing or the desktop refuses.
    virtual bool openExternally(const QString& path);
    // Runs the merge options dialog modally; returns when OK or Cancel closed it.
    virtual void runMergeDialog(Merge_file_gui& dialog);
};

} // namespace rowmend
