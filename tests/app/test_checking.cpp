// Checking the log in the window: "Check log" in the Edit menu and its list
// of findings beside the window, a finding's way to its cell (a hidden column
// shown for it), and the question Save ALE asks of a log with errors, with
// each of its answers.

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>

#include "app/alemodel.h"
#include "app/checkdialog.h"
#include "guihelpers.h"

namespace rowmend::test {

namespace {

// Drives a real window over small logs written to disk and compares what the check reports with
// literal rows. openLog writes kNames and a set of rows to a file and opens it through the
// scripted file dialog; the check is then started from the menu, by its shortcut or by way of Save
// ALE, and findings are read back through shownFindings. The order of the names here fixes the
// column numbers used below (Name 0, Start 2, End 3, Tape 5). Answers for Save ALE have to be
// queued in the scripted dialogs before its button is clicked.
const QString kNames = QStringLiteral("Name\tTracks\tStart\tEnd\tDuration\tTape");

// Three errors and a warning, in rows 2 and 3.
const QStringList kFaultyRows = {
    QStringLiteral("A1\tVA1A2\t10:00:00:00\t10:00:10:00\t00:00:10:00\tA001"),
    QStringLiteral("A2\tVA1A2\t10:00:20:00\t10:00:10:00\t\tA001"),
    QStringLiteral("\tV\t10:00:00:25\t10:00:30:00\t00:00:05:00\tA 1"),
};

// Start to End is ten seconds and Duration says the same, so the row agrees with itself.
// saveAleAsksOnceWithTheCount adds one bad row to it to get a count of exactly 1.
const QStringList kCleanRows = {
    QStringLiteral("A1\tVA1A2\t10:00:00:00\t10:00:10:00\t00:00:10:00\tA001"),
};

// What the list of findings shows, row by row: severity, row, column and
// message.
QList<QStringList> shownFindings(const CheckDialog* dialog) {
    // data() without a role asks for the display text, so the tests compare what the user sees. An
    // empty model gives an empty list.
    const QAbstractItemModel* model = dialog->list()->model();
    QList<QStringList> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row.append(model->index(r, c).data().toString());
        rows.append(row);
    }
    return rows;
}

// trigger() runs slots connected in the same thread before it returns, so a caller may look at
// checkDialog() on its next line.
void checkLogFromMenu(Mywindow* window) {
    control<QAction>(window, "actionCheck_log")->trigger();
}

// The user double-clicks a finding in the list (its first click lands as a
// click of its own, as a person's does).
void activateFinding(CheckDialog* dialog, int row) {
    // Column 3 is the message. visualRect answers in the coordinates of the viewport, so both
    // mouse events have to go to the viewport and not to the view.
    QTableView* list = dialog->list();
    const QPoint at = list->visualRect(list->model()->index(row, 3)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The current cell and the selection are separate things in Qt, so the tests that jump to a cell
// look at both.
QModelIndex current(Mywindow* window) {
    return window->table()->selectionModel()->currentIndex();
}

} // namespace

// The class has no fields, so no window or log passes from one slot to the next through it. A slot
// with a twin ending in _data runs once for each row of that table.
class CheckingTest : public FileTest {
    Q_OBJECT

    TestWindow openLog(const QStringList& rows) {
        // The file must exist before its path goes through the dialog. The TestWindow owns the
        // window: a caller has to keep it for as long as it uses the bare pointer taken from it.
        writeFile(at("clips.ale"), aleBytes(kNames, rows));
        TestWindow made = makeWindow();
        openByDialog(made, at("clips.ale"));
        return made;
    }

private slots:
    void listsTheFindingsByRow() {
        TestWindow made = openLog(kFaultyRows);
        Mywindow* w = made.window.get();
        QVERIFY(showActive(w));
        // checkDialog() is null until a check has run, so the pointer found after the key press
        // shows that the shortcut worked.
        QVERIFY(!w->checkDialog());
        // Ctrl+K, as the Edit menu says.
        QTest::keySequence(w, QKeySequence(QStringLiteral("Ctrl+K")));
        CheckDialog* dialog = w->checkDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Check log"));
        // Rows are counted from 1 here, so "2" is row 1 of the model. Findings come by row, and
        // within a row in the order of the columns. Row 3 has no Duration finding because its
        // Start cannot be read at 25 fps.
        const QList<QStringList> expected = {
            {"Error", "2", "End", "End 10:00:10:00 is earlier than Start 10:00:20:00."},
            {"Error", "3", "Name", "Name is empty: an editing system needs a name for every clip."},
            {"Error", "3", "Start",
             "Start \"10:00:00:25\" is not a timecode at 25 fps: frames go to 24."},
            {"Warning", "3", "Tape",
             "Tape \"A 1\" holds a blank: an editing system takes letters, digits, \"_\" and "
             "\"-\" in a tape name."},
        };
        QCOMPARE(shownFindings(dialog), expected);
        QCOMPARE(dialog->summary()->text(),
                 QStringLiteral(
                     "clips: 3 errors, 1 warning. Double-click a finding to go to its cell."));
        QVERIFY(made.dialogs->messages.isEmpty());

        // The window stays usable; after a mend, "Check again" lists what is left.
        QVERIFY(w->tablechanged(2, 0, QStringLiteral("A3")));
        QTest::mouseClick(control<QPushButton>(dialog, "pushButton_checkagain"), Qt::LeftButton);
        // The open dialog is filled again; no second one is made.
        QCOMPARE(w->checkDialog(), dialog);
        // Naming row 3 takes one finding away, 4 - 1 = 3, and Start moves up from index 2 to index
        // 1.
        QCOMPARE(shownFindings(dialog).size(), 3);
        QCOMPARE(shownFindings(dialog)[1][2], QStringLiteral("Start"));
    }

    void aCleanLogHasNoFindings() {
        TestWindow made = openLog(kCleanRows);
        checkLogFromMenu(made.window.get());
        CheckDialog* dialog = made.window->checkDialog();
        QVERIFY(dialog);
        // A clean log still gets the dialog: the empty list and the summary together say that the
        // check ran.
        QCOMPARE(shownFindings(dialog), QList<QStringList>{});
        QCOMPARE(dialog->summary()->text(), QStringLiteral("clips: no problems found."));
    }

    void nothingToCheck() {
        TestWindow made = makeWindow();
        checkLogFromMenu(made.window.get());
        QCOMPARE(messageTexts(made.dialogs), QStringList{"nothing loaded!"});
        QVERIFY(!made.window->checkDialog());
    }

    // The window's frame rate is the Setup menu's: at 30 frame 25 is a frame.
    void checksAtTheSetupMenusRate() {
        TestWindow made = openLog(kFaultyRows);
        Mywindow* w = made.window.get();
        control<QAction>(w, "action30")->trigger();
        checkLogFromMenu(w);
        QStringList ids;
        for (const QStringList& row : shownFindings(w->checkDialog()))
            ids.append(row[2]);
        // At 30 fps 10:00:00:25 is a timecode, so the Start finding goes. Now the length can be
        // worked out: 10:00:30:00 less 10:00:00:25 is 29 seconds and 5 frames, which is not the
        // 00:00:05:00 in the cell, so Duration takes its place.
        QCOMPARE(ids, (QStringList{"End", "Name", "Duration", "Tape"}));
    }

    void aFindingSelectsItsCellAndShowsItsColumn() {
        TestWindow made = openLog(kFaultyRows);
        Mywindow* w = made.window.get();
        QVERIFY(showActive(w));
        // The End column hidden through the view.
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "End *"));
        // Column 3 has to be hidden at this point, or finding it shown after the jump would prove
        // nothing.
        QVERIFY(w->table()->isColumnHidden(3));
        checkLogFromMenu(w);
        CheckDialog* dialog = w->checkDialog();
        // The clicks need the positions of a list that is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        activateFinding(dialog, 0); // End, row 2
        QVERIFY(!w->table()->isColumnHidden(3));
        QVERIFY(w->columnView()->label("End") && *w->columnView()->label("End"));
        // The star marks a shown column: picking "End *" hid it, and the star is back with the
        // column.
        QVERIFY(comboItems(control<QComboBox>(w, "comboBox_allheaders")).contains("End *"));
        // The finding says row 2, counted from 1; the model counts from 0, hence index 1.
        QCOMPARE(current(w), w->tableModel()->index(1, 3));
        QCOMPARE(w->table()->selectionModel()->selectedIndexes(),
                 QModelIndexList{w->tableModel()->index(1, 3)});

        // Enter on a finding goes there too.
        dialog->list()->setCurrentIndex(dialog->list()->model()->index(3, 0));
        QTest::keyClick(dialog->list(), Qt::Key_Return);
        QCOMPARE(current(w), w->tableModel()->index(2, 5));
        QCOMPARE(w->table()->selectionModel()->selectedIndexes().size(), 1);
    }

    // The log changed since the check: a column is found by its name, and
    // one that is gone is said to be.
    void aFindingFollowsItsColumn() {
        TestWindow made = openLog(kFaultyRows);
        Mywindow* w = made.window.get();
        checkLogFromMenu(w);
        CheckDialog* dialog = w->checkDialog();
        // "Tracks" deleted: Tape is column 4 now.
        w->run(DeleteColumnOp{"Tracks"});
        QCOMPARE(w->currentDocument()->keys[4], std::string("Tape"));
        QTableView* list = dialog->list();
        list->setCurrentIndex(list->model()->index(3, 0));
        // The signal is emitted by hand, so the jump is tested without the dialog having to take
        // mouse or keys.
        emit list->activated(list->currentIndex());
        // Five columns are left, 0 to 4, so a finding that had kept the old number 5 would point
        // past the last one.
        QCOMPARE(current(w), w->tableModel()->index(2, 4));

        w->run(DeleteColumnOp{"Tape"});
        // The list still holds the findings of the old check, so its row 3 is Tape although that
        // column is gone.
        emit list->activated(list->currentIndex());
        QCOMPARE(control<QLabel>(w, "info")->text(),
                 QStringLiteral("The column \"Tape\" is no longer in the log: check it again."));
    }

    void saveAleAsksOfALogWithErrors_data() {
        QTest::addColumn<QStringList>("answers"); // of the question; none: no answer scripted
        QTest::addColumn<bool>("asksForAFile");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("listed");
        QTest::newRow("Save") << QStringList{"Save"} << true << true << false;
        QTest::newRow("Show problems") << QStringList{"Show problems"} << false << false << true;
        QTest::newRow("Cancel") << QStringList{"Cancel"} << false << false << false;
        // "closed" is none of the answers offered, so choose() returns the -1 of indexOf, as for a
        // box closed without a choice.
        QTest::newRow("the box closed") << QStringList{"closed"} << false << false << false;
    }
    void saveAleAsksOfALogWithErrors() {
        QFETCH(QStringList, answers);
        QFETCH(bool, asksForAFile);
        QFETCH(bool, written);
        QFETCH(bool, listed);
        TestWindow made = openLog(kFaultyRows);
        Mywindow* w = made.window.get();
        made.dialogs->choiceAnswers = answers;
        // A file name is queued in every row, so it is the count of saveRequests that tells
        // whether the file dialog was reached.
        made.dialogs->saveAnswers.append(at("saved.ale"));
        QTest::mouseClick(control<QPushButton>(w, "pushButton_saveale"), Qt::LeftButton);

        QCOMPARE(made.dialogs->choices.size(), 1);
        const ScriptedDialogs::Choice& asked = made.dialogs->choices.constFirst();
        QCOMPARE(asked.title, QStringLiteral("Save ALE"));
        // The question counts errors alone: 3, while the list behind "Show problems" has 4 rows
        // with the warning.
        QCOMPARE(asked.text,
                 QStringLiteral("The log has 3 errors an editing system may refuse. Save anyway?"));
        QCOMPARE(asked.answers, (QStringList{"Save", "Show problems", "Cancel"}));
        QCOMPARE(made.dialogs->saveRequests.size(), asksForAFile ? 1 : 0);
        QCOMPARE(QFile::exists(at("saved.ale")), written);
        // The pointer can be null where the problems were not shown, so it is tested before
        // isVisible().
        QCOMPARE(w->checkDialog() && w->checkDialog()->isVisible(), listed);
        if (listed)
            QCOMPARE(shownFindings(w->checkDialog()).size(), 4);
        QVERIFY(made.dialogs->messages.isEmpty());
    }

    void saveAleAsksOnceWithTheCount() {
        QStringList rows = kCleanRows;
        rows.append(QStringLiteral("A2\tV\t10:00:20:00\t10:00:10:00\t\tA001"));
        TestWindow made = openLog(rows);
        made.dialogs->choiceAnswers = QStringList{"Save"};
        made.dialogs->saveAnswers.append(at("saved.ale"));
        QTest::mouseClick(control<QPushButton>(made.window.get(), "pushButton_saveale"),
                          Qt::LeftButton);
        QCOMPARE(made.dialogs->choices.size(), 1);
        QCOMPARE(made.dialogs->choices.constFirst().text,
                 QStringLiteral("The log has 1 error an editing system may refuse. Save anyway?"));
        QVERIFY(QFile::exists(at("saved.ale")));
    }

    // Warnings never stop a save, and a clean log is saved without a word.
    void saveAleDoesNotAskWithoutErrors_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("clean") << kCleanRows;
        QTest::newRow("warnings only")
            << QStringList{QStringLiteral("A1\tVX\t10:00:00:00\t10:00:10:00\t00:00:10:00\tA 1")};
    }
    void saveAleDoesNotAskWithoutErrors() {
        QFETCH(QStringList, rows);
        TestWindow made = openLog(rows);
        made.dialogs->saveAnswers.append(at("saved.ale"));
        QTest::mouseClick(control<QPushButton>(made.window.get(), "pushButton_saveale"),
                          Qt::LeftButton);
        // Had a question come, choose() would have given it the first answer, Save, and the file
        // would exist all the same. This empty list is what shows that nothing was asked.
        QVERIFY(made.dialogs->choices.isEmpty());
        QVERIFY(QFile::exists(at("saved.ale")));
    }
};

// The tests make widgets, so the application object must exist before this call. The result is 0
// when every test passed.
int runCheckingTests(int argc, char** argv) {
    CheckingTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_checking.moc"
