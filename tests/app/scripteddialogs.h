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
    // Whether the desktop manages to open a file.
    bool openerWorks = true;

    QList<Request> openRequests;
    QList<Request> saveRequests;
    QList<Message> messages;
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
    QString menuChoice(QWidget*, const QStringList& entries, const QPoint&) override {
        menus.append(entries);
        return menuAnswers.isEmpty() ? QString() : menuAnswers.takeFirst();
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
