#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "app/dialogprovider.h"

namespace rowmend::test {

// Stands in for the window's dialogs: answers file dialogs from a script,
// records every message and every request to open a file, and never blocks.
class ScriptedDialogs : public DialogProvider {
public:
    struct Request {
        QString caption;
        QString dir;
        QString filter;
    };
    struct Message {
        QString title;
        QString text;
    };

    // Answers given in order; an empty or used-up script means "cancelled".
    QStringList openAnswers;
    QStringList saveAnswers;
    // Whether the desktop manages to open a file.
    bool openerWorks = true;

    QList<Request> openRequests;
    QList<Request> saveRequests;
    QList<Message> messages;
    QStringList opened;

    QString openFileName(QWidget*, const QString& caption, const QString& dir,
                         const QString& filter) override {
        openRequests.append({caption, dir, filter});
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir,
                         const QString& filter) override {
        saveRequests.append({caption, dir, filter});
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    void message(QWidget*, const QString& title, const QString& text) override {
        messages.append({title, text});
    }
    bool openExternally(const QString& path) override {
        opened.append(path);
        return openerWorks;
    }
};

} // namespace rowmend::test
