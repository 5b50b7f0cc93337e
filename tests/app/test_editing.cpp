// Editing the table by hand in the real window: a cell through its editor,
// the table menu, Copy and Paste through the system clipboard, the keys of
// the text fields, the "Add / Delete Column:" group, and the keys of the
// table itself, which move its current cell and never a setting.

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>

#include "app/alemodel.h"
#include "commands/columnview.h"
#include "guihelpers.h"
#include "tests/support/loweredlimits.h"

namespace rowmend::test {

namespace {

// Four takes; sorting by Scene, by Take or by Name gives three orders.
const QByteArray takesCsv = "Name,Scene,Take\r\n"
                            "A003,12,2\r\n"
                            "A001,13,1\r\n"
                            "A002,12,1\r\n"
                            "A004,9,3\r\n";
// The log above as documentText() writes it, column by column with the cells in row order. Tests
// compare against it both after an undo and after an edit that must not have happened, so a change
// to takesCsv needs the same change here.
const QString takesAsOpened = QStringLiteral("Name=A003,A001,A002,A004 | Scene=12,13,12,9 | "
                                             "Take=2,1,1,3");

// Cells that the clipboard block has to quote: a tab, double quotes, a line
// break, and an empty cell.
const QByteArray awkwardCsv = "Name,Note,Take\r\n"
                              "A001,\"a\tb\",\"say \"\"hi\"\"\"\r\n"
                              "A002,\"two\nlines\",\r\n"
                              "A003,x,y\r\n"
                              "A004,p,q\r\n";

// The whole document in one line: each column as name=cells.
QString documentText(const Ale& ale) {
    // Columns come in document order, so moving a heading on screen does not alter the text.
    // Commas and bars inside a cell are not escaped, which is why the tests with awkward cells
    // compare row() instead.
    QStringList columns;
    for (std::size_t c = 0; c < ale.columnCount(); ++c) {
        QStringList cells;
        for (std::size_t r = 0; r < ale.rowCount(); ++r)
            cells.append(QString::fromStdString(std::string(ale.cell(c, r))));
        columns.append(QString::fromStdString(ale.keys[c]) + QLatin1Char('=') +
                       cells.join(QLatin1Char(',')));
    }
    return columns.join(QStringLiteral(" | "));
}

// One row read across the columns of the document itself, not of the table model. Keeping the
// cells apart in a list lets a tab, a line break or an empty cell be compared exactly.
QStringList row(const Ale& ale, std::size_t r) {
    QStringList cells;
    for (std::size_t c = 0; c < ale.columnCount(); ++c)
        cells.append(QString::fromStdString(std::string(ale.cell(c, r))));
    return cells;
}

// The user right-clicks the table and picks `entry` (empty: dismisses the menu).
void chooseInTableMenu(TestWindow& made, QWidget* where, const QString& entry) {
    // The answer is queued first because sendEvent() delivers the event before it returns, so a
    // menu that opens has to find its answer waiting. If no menu opens, the answer stays in the
    // queue.
    made.dialogs->menuAnswers.append(entry);
    const QPoint local(where->width() / 2, where->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, where->mapToGlobal(local));
    QApplication::sendEvent(where, &event);
}

// A double click on a cell opens its editor, which then has the focus.
QLineEdit* openEditor(QTableView* table, int row, int column) {
    // The result is null when the focus is not in a QLineEdit after the double click, so callers
    // check it before they type. The row and column are those of the model.
    clickCell(table, row, column);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                       cellCenter(table, row, column));
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// Goes through the window's action, the way the menu entry would, and not through the undo history
// directly. A single call is meant to take back one whole user action, however many cells that
// changed.
void undo(Mywindow* window) {
    control<QAction>(window, "actionUndo")->trigger();
}

} // namespace

// Each test builds its own window and log through openShown(), acts on it with mouse, keys or
// actions, and then compares three things that must agree: the document, what the table model
// shows, and the number of undo steps. Messages the window would have put on screen are collected
// in the window's dialogs object, so an unexpected one fails a test instead of blocking it.
class EditingTest : public FileTest {
    Q_OBJECT

    TestWindow openShown(const QByteArray& csv) {
        // The file has to exist before the dialog opens it, and the window is made active before
        // the log is opened, because key presses and focus checks in the tests depend on an active
        // window.
        writeFile(at("log.csv"), csv);
        TestWindow made = makeWindow();
        // A warning and not a QVERIFY, since that macro returns without a value and cannot be used
        // in a function that returns a TestWindow. The test goes on and may then fail at its first
        // focus check.
        if (!showActive(made.window.get()))
            qWarning("the window did not become active");
        openByDialog(made, at("log.csv"));
        return made;
    }

private slots:
    void editCellThroughItsEditor() {
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        QTableView* table = w->table();
        // Row 1, column 1 is the Scene of A001, the only 13 in the log, so the text in the editor
        // also proves that the right cell was opened.
        QLineEdit* editor = openEditor(table, 1, 1);
        QVERIFY2(editor, "a double click opens the cell's editor");
        QCOMPARE(editor->text(), QStringLiteral("13"));
        typeInto(editor, QStringLiteral("14b"));
        QTest::keyClick(editor, Qt::Key_Return);

        // The editor hands its text over once the key has been handled.
        QTRY_COMPARE(QString::fromStdString(std::string(w->currentDocument()->cell(1, 1))),
                     QStringLiteral("14b"));
        // The document was checked above; this checks that the table shows the same and that the
        // neighbouring cells kept their text. The whole edit, from double click to Return, is one
        // undo step and not one for each letter typed.
        QCOMPARE(shownColumn(w->tableModel(), 1), (QStringList{"12", "14b", "12", "9"}));
        QCOMPARE(w->undoHistory().undolist().size(), std::size_t(1));

        // The Undo and Redo keys, pressed in the table.
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(documentText(*w->currentDocument()), takesAsOpened);
        QCOMPARE(shownColumn(w->tableModel(), 1), (QStringList{"12", "13", "12", "9"}));
        // Redo has to bring back the typed text from the history, since the editor that held it is
        // closed by now.
        QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(shownColumn(w->tableModel(), 1), (QStringList{"12", "14b", "12", "9"}));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    void editorLeftUnchangedMakesNoUndoStep() {
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        QTableView* table = w->table();
        QLineEdit* editor = openEditor(table, 2, 0);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // Focus coming back to the table is the sign that the editor has closed. Without this wait
        // the checks below could pass simply because the text had not been handed over yet.
        QTRY_VERIFY(QApplication::focusWidget() == w->table());
        QCOMPARE(documentText(*w->currentDocument()), takesAsOpened);
        QVERIFY(w->undoHistory().undolist().empty());
    }

    // An edit that would take the log past its budget is refused with a
    // message, and the cell keeps its text.
    void editPastTheBudgetIsRefused() {
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        // Made after the log is open, so opening it runs under the usual limits. The last number
        // is the budget in bytes that the message names; the 300 letters below exceed 200 by
        // themselves, whatever the log already holds.
        const testsupport::LoweredLimits limits(16384, 30'000'000, 200);
        // Calls the model directly instead of typing, because the returned false is part of what
        // is tested: a view learns from it that the edit was not taken.
        QVERIFY(!w->tableModel()->setData(w->tableModel()->index(1, 1), QString(300, 'x')));
        QCOMPARE(messageTexts(made.dialogs),
                 QStringList{"Edit would make the log larger than 200 bytes of text; nothing "
                             "was changed."});
        QCOMPARE(documentText(*w->currentDocument()), takesAsOpened);
        QCOMPARE(shownColumn(w->tableModel(), 1), (QStringList{"12", "13", "12", "9"}));
    }

    void editOfACellBeyondAShortColumn() {
        // A column shorter than the first shows ERROR; that is no cell of the
        // document, and an edit there must not write past the column's end.
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        // Take loses its last cell, leaving 3 where Name has 4. The document is changed behind the
        // window's back, so displayAle() has to run before the model can show row 3, column 2 as
        // ERROR.
        w->currentDocument()->body[2].pop_back();
        w->displayAle();
        const QModelIndex error = w->tableModel()->index(3, 2);
        QCOMPARE(error.data().toString(), QStringLiteral("ERROR"));
        QVERIFY(!w->tableModel()->setData(error, QStringLiteral("4")));
        // Still 3 cells: the refused edit neither wrote to the missing cell nor lengthened the
        // column to make room for it.
        QCOMPARE(w->currentDocument()->cells(2).size(), std::size_t(3));
        QVERIFY(w->undoHistory().undolist().empty());
    }

    // Cells are written as "row,column" in model numbers, counted from 0. The expected document is
    // in the form of documentText(), and a row that expects no undo step also expects the document
    // as opened.
    void tableMenu_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("takeShownFirst"); // Take moved to the left edge
        QTest::addColumn<QStringList>("cells");   // selected, in click order
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("steps"); // undo steps taken

        // Take is shown at the left edge and clicked first, yet Scene is the key: its document
        // column is 1 and that of Take is 2. The keys compare as text, so 9 comes after 13, and
        // the two scenes 12 do not keep their opened order, where A003 stood before A002.
        QTest::newRow("sort keys on the smallest selected document column")
            << "Sort" << true << QStringList{"0,2", "1,1"}
            << "Name=A002,A003,A001,A004 | Scene=12,12,13,9 | Take=1,2,1,3" << 1;
        QTest::newRow("sort by Name") << "Sort" << false << QStringList{"2,0"}
                                      << "Name=A001,A002,A003,A004 | Scene=13,12,12,9 | "
                                         "Take=1,1,2,3"
                                      << 1;
        QTest::newRow("sort by Take, ties by Name")
            << "Sort" << false << QStringList{"3,2"}
            << "Name=A001,A002,A003,A004 | Scene=13,12,12,9 | Take=1,1,2,3" << 1;
        // Nothing selected names no column to sort by: nothing runs.
        QTest::newRow("sort with nothing selected")
            << "Sort" << false << QStringList{} << takesAsOpened << 0;
        // Row 3 is selected through two of its cells but must go once. Rows 1 and 3 are A001 and
        // A004, so A003 and A002 remain; deleting by position without allowing for rows already
        // gone would take the wrong ones.
        QTest::newRow("delete rows 1, 3, 3")
            << "Delete selected rows" << false << QStringList{"1,0", "3,0", "3,2"}
            << "Name=A003,A002 | Scene=12,12 | Take=2,1" << 1;
        QTest::newRow("delete rows, nothing selected")
            << "Delete selected rows" << false << QStringList{} << takesAsOpened << 0;
        // Two cells of column 2 and one of column 0 name two columns, so Scene alone is left.
        // Removing column 0 first would shift Take from 2 to 1, which the command has to allow
        // for.
        QTest::newRow("delete columns 0 and 2")
            << "Delete selected columns" << false << QStringList{"0,0", "2,2", "3,2"}
            << "Scene=12,13,12,9" << 1;
        // With Take moved to the left edge, its cells still have model column 2. Reading the place
        // on screen as the column would delete Name here.
        QTest::newRow("delete a column shown first")
            << "Delete selected columns" << true << QStringList{"1,2"}
            << "Name=A003,A001,A002,A004 | Scene=12,13,12,9" << 1;
        QTest::newRow("delete columns, nothing selected")
            << "Delete selected columns" << false << QStringList{} << takesAsOpened << 0;
        // The menu opens with a cell selected, so each entry would have had something to work on;
        // closing it without a choice must still change nothing.
        QTest::newRow("menu dismissed") << "" << false << QStringList{"1,1"} << takesAsOpened << 0;
    }
    void tableMenu() {
        QFETCH(QString, entry);
        QFETCH(bool, takeShownFirst);
        QFETCH(QStringList, cells);
        QFETCH(QString, after);
        QFETCH(int, steps);
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        QTableView* table = w->table();
        if (takeShownFirst) {
            // Takes positions on screen, from 2 to 0. The check below confirms that the heading
            // now at the left edge is still column 2 of the model, which is the mismatch these
            // rows are about.
            table->horizontalHeader()->moveSection(2, 0);
            QCOMPARE(table->horizontalHeader()->logicalIndex(0), 2);
        }
        selectCells(table, cells);
        // Guards the data itself: a click that replaced the selection or selected a whole row
        // would make the expected results meaningless.
        QCOMPARE(int(table->selectionModel()->selectedIndexes().size()), int(cells.size()));

        chooseInTableMenu(made, table->viewport(), entry);

        // The menu opens once and offers the same three entries even with nothing selected, so an
        // entry must cope with an empty selection itself.
        QCOMPARE(made.dialogs->menus.size(), 1);
        QCOMPARE(made.dialogs->menus[0],
                 (QStringList{"Sort", "Delete selected rows", "Delete selected columns"}));
        QCOMPARE(documentText(*w->currentDocument()), after);
        QCOMPARE(shownHeadings(w->tableModel()), texts(w->currentDocument()->keys));
        QCOMPARE(int(w->undoHistory().undolist().size()), steps);
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        // One undo has to restore rows, columns and order together, also where several rows or
        // columns were deleted at once.
        if (steps > 0) {
            undo(w);
            QCOMPARE(documentText(*w->currentDocument()), takesAsOpened);
        }
    }

    void tableMenuOnlyOverTheTable() {
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        // The selected cell lies in Scene, so a Sort chosen over the headings below orders the log
        // by Scene.
        selectCells(w->table(), {"1,1"});
        // The column headings are a scroll area's viewport too.
        chooseInTableMenu(made, w->table()->horizontalHeader()->viewport(), QStringLiteral("Sort"));
        QCOMPARE(made.dialogs->menus.size(), 1);
        chooseInTableMenu(made, control<QGroupBox>(w, "groupBox_5"),
                          QStringLiteral("Delete selected rows"));
        // The count is still 1, so the group box opened no menu. The answer queued for it was not
        // used, and the four rows in the final check show that no row was deleted.
        QCOMPARE(made.dialogs->menus.size(), 1);
        QCOMPARE(documentText(*w->currentDocument()),
                 QStringLiteral("Name=A002,A003,A001,A004 | Scene=12,12,13,9 | Take=1,2,1,3"));
    }

    void copyThenPasteGivesTheSameCells() {
        TestWindow made = openShown(awkwardCsv);
        Mywindow* w = made.window.get();
        QTableView* table = w->table();
        // A reference, so the row() checks below read the document as it stands after each paste
        // and undo. This needs the window to keep the same document object for the whole test.
        const Ale& doc = *w->currentDocument();
        // Confirms first that the CSV was read as meant. Otherwise a cell already damaged on
        // opening could be copied and pasted faithfully and the test would still pass.
        QCOMPARE(row(doc, 0), (QStringList{"A001", "a\tb", "say \"hi\""}));
        QCOMPARE(row(doc, 1), (QStringList{"A002", "two\nlines", ""}));

        // With nothing selected, Copy leaves the clipboard alone and Paste
        // takes no undo step.
        table->clearSelection();
        // A known text on the clipboard serves two checks: it shows that Copy did not replace it
        // with an empty block, and it gives Paste something it could have written.
        QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
        QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(w->undoHistory().undolist().empty());
        QCOMPARE(row(doc, 0), (QStringList{"A001", "a\tb", "say \"hi\""}));

        selectCells(table, {"0,0", "0,1", "0,2", "1,0", "1,1", "1,2"});
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        // Cells are parted by tabs and each row, the last one too, ends in CR LF. A cell holding a
        // tab, a double quote or a line break is quoted, with inner quotes doubled; the empty last
        // cell is just nothing between the tab and the line end.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("A001\t\"a\tb\"\t\"say \"\"hi\"\"\"\r\n"
                                "A002\t\"two\nlines\"\t\r\n"));

        // A single selected cell is the top left corner of the paste. The block of two rows by
        // three columns therefore fills rows 2 and 3 completely, and the quoted line break must
        // not be taken for the start of a third row.
        selectCells(table, {"2,0"});
        QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(row(doc, 2), row(doc, 0));
        QCOMPARE(row(doc, 3), row(doc, 1));
        QCOMPARE(shownColumn(w->tableModel(), 1),
                 (QStringList{"a\tb", "two\nlines", "a\tb", "two\nlines"}));
        QCOMPARE(messageTexts(made.dialogs), QStringList());

        // A block reaching past the table fills what fits and says what not.
        selectCells(table, {"3,1"});
        // The clipboard still holds the 2 by 3 block. From row 3, column 1 only its first two
        // cells fit, A001 and the one with the tab; the third cell of that row and all three of
        // the next make the 4 that are reported.
        control<QAction>(w, "actionPaste")->trigger();
        QCOMPARE(row(doc, 3), (QStringList{"A002", "A001", "a\tb"}));
        QCOMPARE(w->currentDocument()->rowCount(), std::size_t(4));
        QCOMPARE(w->currentDocument()->columnCount(), std::size_t(3));
        QCOMPARE(
            messageTexts(made.dialogs),
            QStringList{"4 pasted cells lie beyond the last row or column and were left out."});

        // The two pastes are two steps, taken back in reverse order. After the first undo row 3
        // again equals row 1, as the full paste left it; after the second, row 2 has its opened
        // text.
        undo(w);
        QCOMPARE(row(doc, 3), row(doc, 1));
        undo(w);
        QCOMPARE(row(doc, 2), (QStringList{"A003", "x", "y"}));
    }

    void keysInATextFieldActOnTheTable() {
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        // The field is given text of its own so that the test can tell who handled a key: whenever
        // the field reacts instead of the table, this text or the clipboard shows it.
        auto* field = control<QLineEdit>(w, "lineEdit_newcolumn");
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("Clip"));
        selectCells(w->table(), {"1,0", "1,1"});
        QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));

        // The Copy key in "New column name:" copies the table's cells.
        field->setFocus(Qt::MouseFocusReason);
        // With the whole text selected, a Copy handled by the field would put Clip on the
        // clipboard. Focus is set directly instead of by a click, and the two cells chosen in the
        // table stay selected.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A001\t13\r\n"));
        QCOMPARE(field->text(), QStringLiteral("Clip"));

        // Paste there writes into the table, not into the field.
        selectCells(w->table(), {"3,0"});
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // The clipboard holds two cells, so Name and Scene of row 3 are overwritten and its Take
        // stays 3.
        QCOMPARE(row(*w->currentDocument(), 3), (QStringList{"A001", "13", "3"}));
        QCOMPARE(field->text(), QStringLiteral("Clip"));

        // Undo there takes the paste back, Redo brings it again.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        // The field has an undo history of its own from the typing above. Had it taken the key,
        // the typed text would have changed and the paste would have stayed.
        QCOMPARE(documentText(*w->currentDocument()), takesAsOpened);
        QCOMPARE(field->text(), QStringLiteral("Clip"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(row(*w->currentDocument(), 3), (QStringList{"A001", "13", "3"}));
        QCOMPARE(field->text(), QStringLiteral("Clip"));
    }

    // Each row is one press of a button in the group. The field is emptied after an added column,
    // but keeps what was typed after a refusal or a rename, which fieldAfter records.
    void columnGroup_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen"); // in the delete list; empty: as the display left it
        QTest::addColumn<QString>("typed");  // in "New column name:"
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QByteArray>("csv"); // empty: the takes

        const QStringList opened{"Name", "Scene", "Take"};
        // The new column goes in front of the others, not at the end.
        QTest::newRow("add") << "pushButton_addcolumn"
                             << ""
                             << "Tracks" << QStringList{"Tracks", "Name", "Scene", "Take"}
                             << QStringList{} << "" << QByteArray();
        QTest::newRow("add without a name")
            << "pushButton_addcolumn"
            << ""
            << "" << opened << QStringList{"Type a new column name"} << "" << QByteArray();
        // Adding compares names without regard to case, so name clashes with Name. The message
        // quotes the name as typed.
        QTest::newRow("add a name in other case")
            << "pushButton_addcolumn"
            << ""
            << "name" << opened << QStringList{"name is already in the ale! "} << "name"
            << QByteArray();
        QTest::newRow("add an upper-case name")
            << "pushButton_addcolumn"
            << ""
            << "SCENE" << opened << QStringList{"SCENE is already in the ale! "} << "SCENE"
            << QByteArray();
        QTest::newRow("rename") << "pushButton_renamecolumn"
                                << "Scene"
                                << "Sc 1" << QStringList{"Name", "Sc 1", "Take"} << QStringList{}
                                << "Sc 1" << QByteArray();
        // Renaming is looser than adding: an empty name is refused for a new column but accepted
        // here, and so is a name that another column already has, as the next row shows. Both
        // count as a change with its own undo step.
        QTest::newRow("rename to nothing")
            << "pushButton_renamecolumn"
            << "Scene"
            << "" << QStringList{"Name", "", "Take"} << QStringList{} << "" << QByteArray();
        QTest::newRow("rename to another column's name")
            << "pushButton_renamecolumn"
            << "Take"
            << "Name" << QStringList{"Name", "Scene", "Name"} << QStringList{} << "Name"
            << QByteArray();
        QTest::newRow("rename with none chosen")
            << "pushButton_renamecolumn"
            << "none"
            << "X" << opened << QStringList{} << "X" << QByteArray();
        QTest::newRow("delete") << "pushButton_deletecolumn"
                                << "Scene"
                                << "" << QStringList{"Name", "Take"} << QStringList{} << ""
                                << QByteArray();
        QTest::newRow("delete with none chosen")
            << "pushButton_deletecolumn"
            << "none"
            << "" << opened << QStringList{} << "" << QByteArray();
        // "none" is no column, also beside a column of that name.
        const QByteArray withNone = "Name,none\r\nA001,x\r\n";
        // The chosen text alone cannot tell the list's own none from a column of that name. This
        // row and the next require that picking it leaves such a column untouched.
        QTest::newRow("delete with none chosen, a column named none")
            << "pushButton_deletecolumn"
            << "none"
            << "" << QStringList{"Name", "none"} << QStringList{} << "" << withNone;
        QTest::newRow("rename with none chosen, a column named none")
            << "pushButton_renamecolumn"
            << "none"
            << "X" << QStringList{"Name", "none"} << QStringList{} << "X" << withNone;
    }
    void columnGroup() {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, typed);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, messages);
        QFETCH(QString, fieldAfter);
        QFETCH(QByteArray, csv);
        TestWindow made = openShown(csv.isEmpty() ? takesCsv : csv);
        Mywindow* w = made.window.get();
        // Taken from the opened document and not from takesAsOpened, since some rows bring a log
        // of their own.
        const QString asOpened = documentText(*w->currentDocument());
        const QStringList openedHeadings = texts(w->currentDocument()->keys);
        // A row that chooses nothing tests the button with the list exactly as opening the log
        // left it.
        if (!chosen.isEmpty())
            QVERIFY(pickText(control<QComboBox>(w, "comboBox_column_delete"), chosen));
        typeInto(control<QLineEdit>(w, "lineEdit_newcolumn"), typed);

        QTest::mouseClick(control<QPushButton>(w, qPrintable(button)), Qt::LeftButton);

        QCOMPARE(texts(w->currentDocument()->keys), headings);
        QCOMPARE(shownHeadings(w->tableModel()), headings);
        QCOMPARE(messageTexts(made.dialogs), messages);
        QCOMPARE(control<QLineEdit>(w, "lineEdit_newcolumn")->text(), fieldAfter);
        // One that changes the columns is one undo step; a refused one (its
        // headings those of the log as opened) leaves none.
        const bool ran = headings != openedHeadings;
        QCOMPARE(w->undoHistory().undolist().size(), std::size_t(ran ? 1 : 0));
        QCOMPARE(control<QAction>(w, "actionUndo")->isEnabled(), ran);
        // The stored column view has to match the new headings at once. A view that still
        // described the old columns would no longer belong to this document.
        QVERIFY(fits(*w->columnView(), w->currentDocument()->keys));
        // Only the row that adds a column ends with four headings. The new column stands at 0 and
        // must have one empty cell for each of the four takes.
        if (headings.size() == 4)
            QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"", "", "", ""}));
        // For a press that ran, this takes the change back. For a refused one the history is
        // empty, and asking for an undo must leave the document alone.
        undo(w);
        QCOMPARE(documentText(*w->currentDocument()), asOpened);
    }

    void tableKeysMoveTheCurrentCellOnly() {
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        QTableView* table = w->table();
        // A choice in a list of the panel, which keeps the focus after it.
        auto* encoding = control<QComboBox>(w, "comboBox_aleoutputencoding");
        // The click gives the list the focus but may also open its popup, which would catch the
        // keys and clicks that follow, so it is closed again.
        QTest::mouseClick(encoding, Qt::LeftButton);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QVERIFY(pickText(encoding, QStringLiteral("utf-8")));
        QCOMPARE(QApplication::focusWidget(), encoding);
        // Closing a popup can leave the window inactive, so it is activated again before the table
        // is clicked.
        QVERIFY(showActive(w));

        clickCell(table, 0, 0);
        QCOMPARE(QApplication::focusWidget(), table);
        // Taken after the encoding was chosen, so that choice is part of the starting state and
        // any later difference must come from the keys.
        const std::string before = w->preferences().record().dump();
        const QStringList lists{"comboBox_aleoutputencoding",
                                "comboBox_aleinputencoding",
                                "comboBox_format",
                                "comboBox_format_film",
                                "comboBox_FPS",
                                "comboBox_allheaders",
                                "comboBox_column_1"};
        QStringList shown;
        for (const QString& name : lists)
            shown.append(control<QComboBox>(w, qPrintable(name))->currentText());

        // A key press and the cell that must be current after it.
        struct Key {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int row;
            int column;
        };
        // The steps build on each other, starting from the cell clicked at 0,0. Down leads to 1,0,
        // End to the last column of that row, and Page Down to row 3 because the log has only four
        // rows. With Ctrl, End and Home go to the corners of the whole table.
        const Key keys[] = {
            {Qt::Key_Down, Qt::NoModifier, 1, 0},     {Qt::Key_End, Qt::NoModifier, 1, 2},
            {Qt::Key_Home, Qt::NoModifier, 1, 0},     {Qt::Key_PageDown, Qt::NoModifier, 3, 0},
            {Qt::Key_Up, Qt::NoModifier, 2, 0},       {Qt::Key_Right, Qt::NoModifier, 2, 1},
            {Qt::Key_End, Qt::ControlModifier, 3, 2}, {Qt::Key_Home, Qt::ControlModifier, 0, 0}};
        for (const Key& key : keys) {
            // Sent to whichever widget has the focus, as a real key would be. Sending it straight
            // to the table would hide a focus that had gone back to the list.
            QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
            QCOMPARE(QApplication::focusWidget(), table);
            QCOMPARE(table->currentIndex().row(), key.row);
            QCOMPARE(table->currentIndex().column(), key.column);
        }
        // Compares the whole record of settings, so a change in one that has no list here is
        // noticed as well. The lists are then checked separately for what they show.
        QCOMPARE(w->preferences().record().dump(), before);
        for (int i = 0; i < lists.size(); ++i)
            QCOMPARE(control<QComboBox>(w, qPrintable(lists[i]))->currentText(), shown[i]);
        QCOMPARE(documentText(*w->currentDocument()), takesAsOpened);
    }

    void wheelOverAnUnclickedListChangesNothing() {
        TestWindow made = openShown(takesCsv);
        Mywindow* w = made.window.get();
        // Puts the focus in the table, so that none of the lists turned over below has it.
        clickCell(w->table(), 0, 0);
        for (const char* name :
             {"comboBox_FPS", "comboBox_aleoutputencoding", "comboBox_column_1"}) {
            auto* box = control<QComboBox>(w, name);
            const QString before = box->currentText();
            // One notch downwards. A plain QComboBox would step to its next entry even without the
            // focus, so scrolling the panel could change a setting unnoticed. The event is sent to
            // the box itself, since that is where the pointer would be.
            QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPoint(5, 5)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(box, &wheel);
            QCOMPARE(box->currentText(), before);
        }
        // The lists may look unchanged while a setting behind them was written, so two of the
        // stored values are checked too.
        QCOMPARE(w->preferences().text("headingFPS"), std::string("FPS 25"));
        QCOMPARE(w->preferences().text("aleoutputencoding"), std::string("cp1255"));
    }
};

// Called with the program's arguments, which Qt Test reads for its own options and for the names
// of single tests. Returns the number of failed tests, so 0 means success.
int runEditingTests(int argc, char** argv) {
    EditingTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_editing.moc"
