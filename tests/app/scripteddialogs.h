#pragma once

#include <QAction>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/dialogprovider.h"
#include "app/qtconvert.h"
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
    // The index of the answer given to each question; none left: closed (-1).
    QList<int> askAnswers;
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
    // The answer chosen in each question, by its text (one that is none of
    // its answers: the box closed without a choice). With the script used
    // up, a question gets its first answer, the default button, as Enter
    // gives it: tests that do not look at a question pass through it.
    QStringList choiceAnswers;
    struct Choice {
        QString title;
        QString text;
        QStringList answers;
    };
    QList<Choice> choices;
    // What the user does in each of the window's other dialogs (the
    // recipes'), in the order they come; a script is used once, and a dialog
    // without one, or left open by its script, is cancelled.
    QList<std::function<void(QDialog&)>> dialogScripts;
    QStringList dialogTitles;

    QList<Request> openRequests;
    QList<Request> saveRequests;
    QList<Message> messages;
    // Every question asked, its text and its answers.
    QList<Message> questions;
    QList<QStringList> questionAnswers;
    // Every unsaved-changes question asked.
    QStringList saveQuestions;
    QList<QStringList> menus;
    QStringList opened;

    std::filesystem::path openFilePath(QWidget*, const QString& caption, const QString& dir,
                                       const QString& filter) override {
        openRequests.append({caption, dir, filter, QString()});
        return openAnswers.isEmpty() ? std::filesystem::path() : toPath(openAnswers.takeFirst());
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
    int ask(QWidget*, const QString& title, const QString& text,
            const QStringList& answers) override {
        questions.append({title, text});
        questionAnswers.append(answers);
        return askAnswers.isEmpty() ? -1 : askAnswers.takeFirst();
    }
    SaveAnswer askToSave(QWidget*, const QString& question) override {
        saveQuestions.append(question);
        return saveChangesAnswers.isEmpty() ? SaveAnswer::DontSave : saveChangesAnswers.takeFirst();
    }
    bool openExternally(const QString& path) override {
        opened.append(path);
        return openerWorks;
    }
    int choose(QWidget*, const QString& title, const QString& text,
               const QStringList& answers) override {
        choices.append({title, text, answers});
        if (choiceAnswers.isEmpty())
            return answers.isEmpty() ? -1 : 0;
        return static_cast<int>(answers.indexOf(choiceAnswers.takeFirst()));
    }
    bool runDialog(QDialog& dialog) override {
        dialogTitles.append(dialog.windowTitle());
        dialog.show();
        if (!dialogScripts.isEmpty())
            dialogScripts.takeFirst()(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result() == QDialog::Accepted;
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
