#pragma once

#include <QAction>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/dialogprovider.h"
#include "merge/merge_file_gui.h"

#include <functional>

namespace rowmend::test {

// Stands in for the window's dialogs: answers file dialogs from a script,
// plays the user's part in the merge options dialog, records every message
// and every request to open a file, and never blocks.
class ScriptedDialogs : public DialogProvider {
public:
    struct Request {
        QString caption;
        QString dir;
        QString filter;
        QString defaultSuffix;
    };
    struct Message {
        QString title;
        QString text;
    };

    // Answers given in order; an empty or used-up script means "cancelled".
    QStringList openAnswers;
    QStringList saveAnswers;
    // The entry chosen in each pop-up menu; empty: dismissed.
    QStringList menuAnswers;
    // The answers to the unsaved-changes question, in order; an empty or
    // used-up script answers "Don't Save", as a test that does not care
    // about the question would.
    QList<SaveAnswer> saveChangesAnswers;
    // Whether the desktop manages to open a file.
    bool openerWorks = true;
    // What the user does in the merge options dialog, which is shown but runs
    // no event loop: choose, click, then OK or Cancel. Without a script, or
    // when the script leaves the dialog open, the user cancels.
    std::function<void(Merge_file_gui&)> mergeScript;
    int mergeDialogs = 0;

    QList<Request> openRequests;
    QList<Request> saveRequests;
    QList<Message> messages;
    // Every unsaved-changes question asked.
    QStringList saveQuestions;
    QList<QStringList> menus;
    QStringList opened;

    QString openFileName(QWidget*, const QString& caption, const QString& dir,
                         const QString& filter) override {
        openRequests.append({caption, dir, filter, QString()});
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir,
                         const QString& filter, const QString& defaultSuffix) override {
        saveRequests.append({caption, dir, filter, defaultSuffix});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    void runMenu(QWidget*, const QList<QAction*>& actions, const QPoint&) override {
        QStringList entries;
        for (const QAction* action : actions)
            entries.append(action->text());
        menus.append(entries);
        const QString answer = menuAnswers.isEmpty() ? QString() : menuAnswers.takeFirst();
        for (QAction* action : actions)
            if (action->text() == answer)
                action->trigger();
    }
    void message(QWidget*, const QString& title, const QString& text) override {
        messages.append({title, text});
    }
    SaveAnswer askToSave(QWidget*, const QString& question) override {
        saveQuestions.append(question);
        return saveChangesAnswers.isEmpty() ? SaveAnswer::DontSave : saveChangesAnswers.takeFirst();
    }
    bool openExternally(const QString& path) override {
        opened.append(path);
        return openerWorks;
    }
    void runMergeDialog(Merge_file_gui& dialog) override {
        ++mergeDialogs;
        dialog.show();
        if (mergeScript)
            mergeScript(dialog);
        if (dialog.isVisible())
            dialog.reject();
    }
};

} // namespace rowmend::test
