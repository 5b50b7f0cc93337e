// Saving and closing: a log with unsaved changes is never let go without the
// user's say, whether the window closes (close box or Quit) or another log
// is opened (dialog or drop); each answer of the question, and the logs that
// ask nothing (only opened, saved since, every change undone).

#include <QAction>
#include <QPushButton>
#include <QUrl>

#include "app/alemodel.h"
#include "guihelpers.h"

namespace rowmend::test {

namespace {

// Brings a window into a named state, leaves its log in a named way and compares what was asked,
// written and kept. openInState and leave take the words of the data table, so one test body
// serves every mix of way, state and answer: the state is prepared, the answers are queued in the
// scripted dialogs, the log is left, and the checks follow. The fields made and w are shared by
// these steps and set by openInState, which therefore has to come first. The two logs differ in
// their first column, so reading column 0 tells which one is open.
const QByteArray clipLog = aleBytes(QStringLiteral("Name\tStart\tEnd"),
                                    {QStringLiteral("A001\t01:00:00:00\t01:00:01:00"),
                                     QStringLiteral("A002\t01:00:01:00\t01:00:02:00")});
const QByteArray otherLog = "Clip,Note\r\nB001,good\r\n";

using Answer = DialogProvider::SaveAnswer;

} // namespace

class ClosingTest : public FileTest {
    Q_OBJECT

    TestWindow made;
    // A bare pointer into made: it goes stale as soon as made is given another window, so the two
    // are set together.
    Mywindow* w = nullptr;

    // A window over DAY01_CAMERA.ale in the state the row names.
    void openInState(const QString& state) {
        // A QVERIFY that fails in a helper returns from the helper alone; Qt Test still counts the
        // test as failed.
        QVERIFY(writeFile(at("DAY01_CAMERA.ale"), clipLog));
        QVERIFY(writeFile(at("next/other.csv"), otherLog));
        made = makeWindow();
        w = made.window.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        openByDialog(made, at("DAY01_CAMERA.ale"));
        if (state == QLatin1String("opened"))
            return;
        // The first name goes from A001 to A009. "undone" then takes this back, "saved" writes it
        // to a file, and "changed" matches neither branch below and so keeps it unsaved.
        QVERIFY(w->run(EditCellOp{0, 0, "A009"}).ok);
        if (state == QLatin1String("undone")) {
            control<QAction>(w, "actionUndo")->trigger();
        } else if (state == QLatin1String("saved")) {
            made.dialogs->saveAnswers.append(at("kept.ale"));
            QTest::mouseClick(control<QPushButton>(w, "pushButton_saveale"), Qt::LeftButton);
            QVERIFY(QFile::exists(at("kept.ale")));
            // The save made here is forgotten, so that later counts hold only what the question
            // led to.
            made.dialogs->saveRequests.clear();
        }
    }

    // Closes or opens the other log the way the row names.
    void leave(const QString& way) {
        // A word that is none of "close box", "Quit" and "open" means the drop. Open and drop use
        // the same file, so the same end state is checked for both.
        if (way == QLatin1String("close box"))
            w->close();
        else if (way == QLatin1String("Quit"))
            control<QAction>(w, "action_quit")->trigger();
        else if (way == QLatin1String("open"))
            openByDialog(made, at("next/other.csv"));
        else
            sendDrop(w, {QUrl::fromLocalFile(at("next/other.csv"))});
    }

private slots:
    void unsavedChangesAreAskedFor_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("answer"); // empty: not asked
        QTest::addColumn<bool>("goes");
        // Each way gets eight rows, 32 in all: three with nothing to lose and five for a changed
        // log.
        for (const char* way : {"close box", "Quit", "open", "drop"}) {
            // Nothing to lose: no question.
            for (const char* state : {"opened", "undone", "saved"})
                QTest::addRow("%s, %s", way, state) << way << state << "" << true;
            QTest::addRow("%s, changed, Save", way) << way << "changed"
                                                    << "Save" << true;
            QTest::addRow("%s, changed, Save cancelled", way) << way << "changed"
                                                              << "Save cancelled" << false;
            // The answers are more than labels: the test body turns each into scripted replies, so
            // a new one needs a branch there.
            QTest::addRow("%s, changed, Save fails", way) << way << "changed"
                                                          << "Save fails" << false;
            QTest::addRow("%s, changed, Don't Save", way) << way << "changed"
                                                          << "Don't Save" << true;
            QTest::addRow("%s, changed, Cancel", way) << way << "changed"
                                                      << "Cancel" << false;
        }
    }
    void unsavedChangesAreAskedFor() {
        QFETCH(QString, way);
        QFETCH(QString, state);
        QFETCH(QString, answer);
        QFETCH(bool, goes);
        openInState(state);
        // Taken before leaving, so that a refusal can be shown to have touched neither the undo
        // steps nor their files.
        const int steps = int(w->undoHistory().undolist().size());
        const QStringList snapshots = snapshotFiles();
        if (answer == QLatin1String("Save")) {
            made.dialogs->saveChangesAnswers.append(Answer::Save);
            made.dialogs->saveAnswers.append(at("DAY01_CAMERA_fixed.ale"));
        } else if (answer == QLatin1String("Save cancelled")) {
            // No file name is queued, and an empty script means that the file dialog was
            // cancelled.
            made.dialogs->saveChangesAnswers.append(Answer::Save);
        } else if (answer == QLatin1String("Save fails")) {
            made.dialogs->saveChangesAnswers.append(Answer::Save);
            // This folder was never made, so the file cannot be created and the save fails after
            // its dialog was answered.
            made.dialogs->saveAnswers.append(at("no such folder/x.ale"));
        } else if (answer == QLatin1String("Don't Save")) {
            made.dialogs->saveChangesAnswers.append(Answer::DontSave);
        } else if (answer == QLatin1String("Cancel")) {
            made.dialogs->saveChangesAnswers.append(Answer::Cancel);
        }
        const bool closing = way == QLatin1String("close box") || way == QLatin1String("Quit");
        // A change of the preferences reaches their file at the close alone.
        w->preferences().set("lastloc", std::string("/logs/day 1"));
        // Asks for the stored preferences anew at each call, so it can see a write made since the
        // last one.
        auto storedMark = [] { return storedPreferences().text("lastloc") == "/logs/day 1"; };

        leave(way);

        if (answer.isEmpty()) {
            QCOMPARE(made.dialogs->saveQuestions, QStringList());
        } else {
            QCOMPARE(made.dialogs->saveQuestions,
                     QStringList{closing ? "Save changes to DAY01_CAMERA before closing?"
                                         : "Save changes to DAY01_CAMERA before opening another "
                                           "log?"});
        }
        // Save runs Save ALE, its dialog and its file.
        if (answer.startsWith(QLatin1String("Save"))) {
            // All three answers that begin with Save bring up the file dialog once; they differ in
            // what comes after it. "Don't Save" does not begin with Save.
            QCOMPARE(made.dialogs->saveRequests.size(), 1);
            QCOMPARE(made.dialogs->saveRequests[0].caption, QStringLiteral("Save ALE as:"));
        } else {
            QCOMPARE(made.dialogs->saveRequests.size(), 0);
        }
        if (answer == QLatin1String("Save")) {
            const QByteArray written = readFile(at("DAY01_CAMERA_fixed.ale"));
            // The tab and the time tie the new name to its row, so the edit is known to be in the
            // file.
            QVERIFY2(written.contains("A009\t01:00:00:00"), written.constData());
        }
        if (answer == QLatin1String("Save fails"))
            QCOMPARE(made.dialogs->messages.size(), 1);

        if (!goes) {
            // Everything as it was: the window, the log, its history.
            QVERIFY(w->isVisible());
            // The star marks unsaved changes: a save that failed or was cancelled must leave it
            // there.
            QCOMPARE(shownTitle(w), QStringLiteral("DAY01_CAMERA*"));
            QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"A009", "A002"}));
            QCOMPARE(int(w->undoHistory().undolist().size()), steps);
            QCOMPARE(snapshotFiles(), snapshots);
            QVERIFY(!storedMark());
            // The checks below are for a log that was let go.
            return;
        }
        if (closing) {
            // The close sequence ran: the history's files are gone, the
            // preferences written.
            QVERIFY(!w->isVisible());
            QCOMPARE(snapshotFiles(), QStringList());
            QVERIFY(storedMark());
        } else {
            QCOMPARE(shownTitle(w), QStringLiteral("other"));
            QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"B001"});
            // The other log starts with an empty history; steps of the old log would name cells it
            // does not have.
            QVERIFY(w->undoHistory().undolist().empty());
        }
    }

    void aLogReadBadlyReplacesNothingAndAsksNothing() {
        openInState(QStringLiteral("changed"));
        // The three bytes after the heading line are not valid UTF-8, the encoding set below, so
        // the read has to fail.
        QVERIFY(writeFile(at("broken.ale"), QByteArray("Heading\n\xff\xfe\xfd")));
        // A Cancel would keep the log too, so it is the empty saveQuestions that shows no question
        // came before the failed read.
        made.dialogs->saveChangesAnswers.append(Answer::Cancel);
        w->preferences().set("aleinputencoding", std::string("utf-8"));
        openByDialog(made, at("broken.ale"));
        QCOMPARE(made.dialogs->messages.size(), 1);
        QVERIFY(made.dialogs->messages[0].text.startsWith(
            QStringLiteral("Failed to read the ALE, try another encoding")));
        QCOMPARE(made.dialogs->saveQuestions, QStringList());
        QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"A009", "A002"}));
    }

    void mergingAndAppendingKeepTheLogAndAskNothing() {
        openInState(QStringLiteral("changed"));
        openByDialog(made, at("next/other.csv"), "picksource_append");
        QCOMPARE(made.dialogs->openRequests.last().caption, QStringLiteral("Pick a log to append"));
        // The merge is cancelled and adds nothing, so the third row checked below comes from the
        // append alone.
        made.dialogs->mergeScript = [](Merge_file_gui& dialog) { dialog.reject(); };
        openByDialog(made, at("next/other.csv"), "picksource_merge");
        QCOMPARE(made.dialogs->openRequests.last().caption, QStringLiteral("Pick a log to merge"));
        QCOMPARE(made.dialogs->saveQuestions, QStringList());
        // The appended log has the columns Clip and Note but no Name, hence the empty third name.
        QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"A009", "A002", ""}));
    }
};

// The test object keeps its last window until this function ends, so the application object has to
// outlive the call.
int runClosingTests(int argc, char** argv) {
    ClosingTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_closing.moc"
