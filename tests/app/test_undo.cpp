// Undo and redo in the window: sequences of commands, undos and redos, the
// snapshot files in the temporary folder and their end, undoing a change of
// the columns, the column layout that every Undo and Redo keeps, and
// snapshots that cannot be written or read back.

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <functional>
#include <optional>

#include "app/alemodel.h"
#include "app/qtconvert.h"
#include "commands/columnview.h"
#include "guihelpers.h"

namespace rowmend::test {

namespace {

// Two rows, of which the tests edit mostly the first cell. "A001" is therefore the text that a
// complete undo has to bring back, and "A002" below it shows that the neighbouring row was left
// alone.
const QByteArray clipLog = aleBytes(QStringLiteral("Name\tStart\tEnd"),
                                    {QStringLiteral("A001\t01:00:00:00\t01:00:01:00"),
                                     QStringLiteral("A002\t01:00:01:00\t01:00:02:00")});

// A command as the window runs every one: through the open log, which takes
// the snapshot, makes the change and has the table show it.
bool runCommand(Mywindow* window, const Operation& op) {
    // Only the ok flag is handed on, so a test can expect a refusal as well as a success.
    return window->run(op).ok;
}

// A command that writes `text` into the first cell.
bool writeFirstCell(Mywindow* window, const QString& text) {
    // The row comes first and the column second, both counted from zero. The undo test for hidden
    // columns uses {1, 2}, which is the End cell of the second row.
    return runCommand(window, EditCellOp{0, 0, text.toStdString()});
}

// Goes through the window's action and not through the document, so the tests cover what the user
// sets off, messages included.
void undo(Mywindow* window) {
    control<QAction>(window, "actionUndo")->trigger();
}

void redo(Mywindow* window) {
    control<QAction>(window, "actionRedo")->trigger();
}

// Points TMPDIR elsewhere for one scope.
class TemporaryFolderAt {
public:
    // The initializer list reads the old value before the body overwrites it. The other way round,
    // the value to put back would be lost.
    explicit TemporaryFolderAt(const QByteArray& folder) : old(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", folder);
    }
    // Runs also when a failed check returns from the test early, so the tests after it do not
    // inherit the folder.
    ~TemporaryFolderAt() { qputenv("TMPDIR", old); }

private:
    QByteArray old;
};

} // namespace

// Each test opens its own window on a freshly written log, so every history starts empty. The
// tests then drive the window by commands and the two actions, and compare what the user sees
// (table, header, titles, messages) with what lies behind it (the document, the history's list and
// the snapshot files on disk). Slots ending in _data supply the rows for the slot of the same
// name, which Qt Test runs once for each row.
class UndoTest : public FileTest {
    Q_OBJECT

    TestWindow openClipLog() {
        writeFile(at("clips.ale"), clipLog);
        TestWindow made = makeWindow();
        openByDialog(made, at("clips.ale"));
        return made;
    }

private slots:
    void sequences_data() {
        // Steps: a letter is a command writing that letter into the first
        // cell; "-" a command that stops after its snapshot; "u" Undo, "r" Redo.
        // After each step the first cell shows the text of `shown` at that place.
        QTest::addColumn<QStringList>("steps");
        // Both lists must have the same length, since the test reads shown[i] for each steps[i].
        QTest::addColumn<QStringList>("shown");

        // One undo and one redo more than there are steps. After A and B the undos give A, then
        // A001, and the third finds nothing left. The redos mirror this and end on B twice.
        QTest::newRow("two commands back and forth")
            << QStringList{"A", "B", "u", "u", "u", "r", "r", "r"}
            << QStringList{"A", "B", "A", "A001", "A001", "A", "B", "B"};
        // Nothing has been undone yet, so "r" must leave A in place and must not disturb the undo
        // that follows.
        QTest::newRow("redo right after a command")
            << QStringList{"A", "r", "u"} << QStringList{"A", "A", "A001"};
        QTest::newRow("undo right after opening")
            << QStringList{"u", "r", "u"} << QStringList{"A001", "A001", "A001"};
        // The snapshot taken for the refused command has to go again. If it stayed in the history,
        // the first "u" would only return to the same A, where A001 is expected.
        QTest::newRow("refused command leaves no step")
            << QStringList{"A", "-", "u", "u"} << QStringList{"A", "A", "A001", "A001"};
        // After the undo the cell holds A, and C starts from there. B is dropped, so "r" keeps C,
        // and the undos pass through A to A001 without ever showing B.
        QTest::newRow("command after an undo drops what could be redone")
            << QStringList{"A", "B", "u", "C", "r", "u", "u", "u"}
            << QStringList{"A", "B", "A", "C", "C", "A", "A001", "A001"};
        // Here the command comes in the middle of the redo steps: one of two is redone, then D
        // takes the place of B. The last two redos must give A and D.
        QTest::newRow("redo then command")
            << QStringList{"A", "B", "u", "u", "r", "D", "u", "u", "r", "r"}
            << QStringList{"A", "B", "A", "A001", "A", "D", "A", "A001", "A", "D"};
    }
    void sequences() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        TestWindow made = openClipLog();
        // A bare pointer into the window that `made` owns, so `made` has to outlive every use of
        // it.
        Mywindow* w = made.window.get();
        // The checks stand inside the loop because a wrong state in the middle can be hidden again
        // by a later step.
        for (int i = 0; i < steps.size(); ++i) {
            const QString& step = steps[i];
            if (step == QLatin1String("u"))
                undo(w);
            else if (step == QLatin1String("r"))
                redo(w);
            else if (step == QLatin1String("-"))
                QVERIFY(!runCommand(w, SetTextOp{"Take", "1", std::nullopt}));
            else
                QVERIFY(writeFirstCell(w, step));
            // Counts from one: the first undo of the first row is reported as "after step 3 (u)".
            // Without it a failure would not tell which step of the row broke.
            const QString where = QStringLiteral("after step %1 (%2)").arg(i + 1).arg(step);
            QVERIFY2(shownColumn(w->tableModel(), 0) == (QStringList{shown[i], "A002"}),
                     qPrintable(where + QStringLiteral(": ") +
                                shownColumn(w->tableModel(), 0).join(QLatin1Char(','))));
            // The table was compared above, and now the document behind it. A change that reached
            // only one of the two fails here or there.
            QCOMPARE(qs(w->currentDocument()->cell(0, 0)), shown[i]);
            // Every snapshot the history knows is on disk, and no other.
            QCOMPARE(snapshotFiles().size(), int(w->undoHistory().undolist().size()));
        }
        // Neither an undo with nothing to undo nor a command refused by run() may open a message.
        // The panel's buttons do report a refusal, as the next test shows.
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    void undoAndRedoNameTheirStep() {
        TestWindow made = openClipLog();
        Mywindow* w = made.window.get();
        auto* undoAction = control<QAction>(w, "actionUndo");
        auto* redoAction = control<QAction>(w, "actionRedo");
        // Reads the actions and the title anew at every call, in the order undo text, undo
        // enabled, redo text, redo enabled, title. One comparison thus covers everything a step
        // should change.
        auto state = [&] {
            return QStringList{undoAction->text(), undoAction->isEnabled() ? "on" : "off",
                               redoAction->text(), redoAction->isEnabled() ? "on" : "off",
                               shownTitle(w)};
        };
        // The inner parentheses keep the commas of the braced list from being taken as separate
        // macro arguments.
        QCOMPARE(state(), (QStringList{"Undo", "off", "Redo", "off", "clips"}));
        // The Edit menu shows its entries' tool tips, also of a greyed-out one.
        QVERIFY(control<QMenu>(w, "menuEdit")->toolTipsVisible());
        QCOMPARE(undoAction->toolTip(), QStringLiteral("Nothing to undo"));
        QCOMPARE(redoAction->toolTip(), QStringLiteral("Nothing to redo"));

        // Two commands from the panel, as the user gives them.
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_column_7"), "Start"));
        typeInto(control<QLineEdit>(w, "lineEdit_plus_7"), "x");
        QTest::mouseClick(control<QPushButton>(w, "pushButton_forcetext"), Qt::LeftButton);
        // The step's name is made of the command and its column, and the star in the title marks
        // unsaved changes.
        QCOMPARE(state(), (QStringList{"Undo Set Text in Start", "on", "Redo", "off", "clips*"}));
        QCOMPARE(undoAction->toolTip(), QStringLiteral("Undo Set Text in Start"));
        typeInto(control<QLineEdit>(w, "lineEdit_newcolumn"), "Notes");
        QTest::mouseClick(control<QPushButton>(w, "pushButton_addcolumn"), Qt::LeftButton);
        QCOMPARE(state(),
                 (QStringList{"Undo Add Column Notes", "on", "Redo", "off", "clips*"}));

        undo(w);
        // The undone step moves from the Undo entry to the Redo entry, and Undo falls back to the
        // step before it. The star stays because the text set in Start is still there.
        QCOMPARE(state(), (QStringList{"Undo Set Text in Start", "on", "Redo Add Column Notes",
                                       "on", "clips*"}));
        QCOMPARE(redoAction->toolTip(), QStringLiteral("Redo Add Column Notes"));
        undo(w);
        // Back to the log as it was opened: nothing to save.
        QCOMPARE(state(), (QStringList{"Undo", "off", "Redo Set Text in Start", "on", "clips"}));
        redo(w);
        redo(w);
        QCOMPARE(state(),
                 (QStringList{"Undo Add Column Notes", "on", "Redo", "off", "clips*"}));

        // A refused command changes none of it.
        QTest::mouseClick(control<QPushButton>(w, "pushButton_addcolumn"), Qt::LeftButton);
        // No new name was typed for this click, so the panel refuses before anything reaches the
        // history.
        QCOMPARE(messageTexts(made.dialogs), QStringList{"Type a new column name"});
        QCOMPARE(state(),
                 (QStringList{"Undo Add Column Notes", "on", "Redo", "off", "clips*"}));

        // Saved, the title loses its mark; opening another log empties the history.
        made.dialogs->saveAnswers.append(at("saved.ale"));
        QTest::mouseClick(control<QPushButton>(w, "pushButton_saveale"), Qt::LeftButton);
        // Saving clears the star and changes the name in the title, but the step can still be
        // undone.
        QCOMPARE(state(), (QStringList{"Undo Add Column Notes", "on", "Redo", "off", "saved"}));
        openByDialog(made, at("clips.ale"));
        QCOMPARE(state(), (QStringList{"Undo", "off", "Redo", "off", "clips"}));
    }

    void nothingToUndoBeforeAnyOpen() {
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        QVERIFY(!control<QAction>(w, "actionUndo")->isEnabled());
        QVERIFY(!control<QAction>(w, "actionRedo")->isEnabled());
        undo(w);
        redo(w);
        // Without a document there is nothing to take a snapshot of. The call must report that,
        // and leave neither a history entry nor a file behind.
        QVERIFY(!w->document().setUndo().ok);
        QVERIFY(w->undoHistory().undolist().empty());
        QCOMPARE(snapshotFiles(), QStringList());
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    void snapshotFilesEndWithTheDocument() {
        // The same content under another path, so opening it differs from the first log only in
        // being a new document.
        writeFile(at("other.ale"), clipLog);
        TestWindow made = openClipLog();
        Mywindow* w = made.window.get();
        QVERIFY(writeFirstCell(w, "A"));
        QVERIFY(writeFirstCell(w, "B"));
        undo(w);
        // Two snapshots come from the two commands. The third is written by the undo itself and
        // holds the state with B, which Redo needs to come back to.
        QCOMPARE(int(w->undoHistory().undolist().size()), 3);
        QCOMPARE(snapshotFiles().size(), 3);
        for (const auto& file : w->undoHistory().undolist()) {
            const QFileInfo info(QString::fromStdString(file.string()));
            QCOMPARE(info.absolutePath(), QDir(undoFolder()).absolutePath());
            QCOMPARE(info.suffix(), QStringLiteral("und"));
        }

        // A new current document starts a new history.
        openByDialog(made, at("other.ale"));
        QCOMPARE(snapshotFiles(), QStringList());
        QVERIFY(w->undoHistory().undolist().empty());
        // If an entry of the old document had survived, this undo would act on the wrong log or
        // open a message about a missing file.
        undo(w);
        QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"A001", "A002"}));

        QVERIFY(writeFirstCell(w, "C"));
        QCOMPARE(snapshotFiles().size(), 1);
        QVERIFY(w->close());
        QCOMPARE(snapshotFiles(), QStringList());
        // The folder goes with the last of them.
        QVERIFY(!QFileInfo::exists(undoFolder()));
    }

    void undoOfAnAddedColumn() {
        TestWindow made = openClipLog();
        Mywindow* w = made.window.get();
        const QStringList opened{"Name", "Start", "End"};
        const QStringList added{"Name", "Start", "End", "Tracks"};
        // A change of the columns no command makes: a snapshot, the change,
        // the display.
        QVERIFY(w->document().setUndo().ok);
        // Names and cells are parallel lists: keys[c] is the heading of body[c]. Both have to grow
        // together, and the new column needs one cell for each of the two rows.
        w->currentDocument()->keys.push_back("Tracks");
        w->currentDocument()->body.push_back({"A1A2", "A1"});
        // The document was changed directly, so the table and the lists know nothing of it until
        // the display is renewed.
        w->displayAle();
        QCOMPARE(shownHeadings(w->tableModel()), added);
        QCOMPARE(w->columnView()->order.size(), std::size_t(4));

        undo(w);
        QCOMPARE(shownHeadings(w->tableModel()), opened);
        QCOMPARE(w->table()->horizontalHeader()->count(), 3);
        // The view has to shrink along with the document. Left with four columns, it would no
        // longer fit the three names.
        QVERIFY(fits(*w->columnView(), {"Name", "Start", "End"}));
        // This list is sorted by name after "none", while comboBox_allheaders below follows the
        // order of the document.
        QCOMPARE(comboItems(control<QComboBox>(w, "comboBox_column_1")),
                 (QStringList{"none", "End", "Name", "Start"}));

        redo(w);
        QCOMPARE(shownHeadings(w->tableModel()), added);
        QCOMPARE(shownColumn(w->tableModel(), 3), (QStringList{"A1A2", "A1"}));
        // Skips the three fixed entries "all", "none" and "-----". The star marks a column that is
        // shown.
        QCOMPARE(comboItems(control<QComboBox>(w, "comboBox_allheaders")).mid(3),
                 (QStringList{"Name *", "Start *", "End *", "Tracks *"}));
    }

    void undoKeepsTheViewAndTheTitle() {
        TestWindow made = openClipLog();
        Mywindow* w = made.window.get();
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "Start *"));
        QVERIFY(runCommand(w, EditCellOp{1, 2, "changed"}));
        undo(w);
        QCOMPARE(shownColumn(w->tableModel(), 2), (QStringList{"01:00:01:00", "01:00:02:00"}));
        // Hiding belongs to the view and not to the document, so undoing the edit must not show
        // Start again.
        QVERIFY(w->table()->isColumnHidden(1));
        QCOMPARE(shownTitle(w), QStringLiteral("clips"));
    }

    void layoutSurvivesUndoAndRedo_data() {
        QTest::addColumn<QString>("steps"); // e edit, u Undo, r Redo, b spoil the first snapshot
        QTest::addColumn<QStringList>("shown"); // the first column after the steps
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("undo and redo of an edit")
            << "eur" << QStringList{"changed", "A002"} << QStringList{};
        QTest::newRow("undo of an edit") << "eu" << QStringList{"A001", "A002"} << QStringList{};
        QTest::newRow("undo right after opening")
            << "u" << QStringList{"A001", "A002"} << QStringList{};
        QTest::newRow("redo with nothing to redo")
            << "er" << QStringList{"changed", "A002"} << QStringList{};
        // The undo fails here, so the edited text stays, and the layout has to survive the failure
        // as well.
        QTest::newRow("undo of a snapshot that cannot be read")
            << "ebu" << QStringList{"changed", "A002"} << QStringList{"Could not undo:"};
    }
    void layoutSurvivesUndoAndRedo() {
        QFETCH(QString, steps);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, messages);
        TestWindow made = openClipLog();
        Mywindow* w = made.window.get();
        QTableView* table = w->table();
        QHeaderView* header = table->horizontalHeader();
        // moveSection counts by position on screen, resizeSection by document column. End goes to
        // the front, and the 150 belongs to Start, although Start now stands last.
        header->moveSection(2, 0);
        header->resizeSection(1, 150);
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "Name *"));
        // A copy, because the window's own view may change during the steps and is compared with
        // this state at the end.
        const ColumnView view = *w->columnView();
        // The hidden Name column keeps its place in the order, between End and Start.
        QCOMPARE(QVector<int>(view.order.begin(), view.order.end()), (QVector<int>{2, 0, 1}));
        // By position on screen: the column shown there and its width, or hidden.
        auto layout = [&] {
            QStringList sections;
            for (int v = 0; v < header->count(); ++v) {
                const int logical = header->logicalIndex(v);
                sections.append(QStringLiteral("%1:%2").arg(logical).arg(
                    table->isColumnHidden(logical)
                        ? QStringLiteral("hidden")
                        : QString::number(header->sectionSize(logical))));
            }
            return sections;
        };
        const QStringList opened = layout();
        // Read from the left: End at its default 92, Name hidden, Start at 150.
        QCOMPARE(opened, (QStringList{"2:92", "0:hidden", "1:150"}));

        for (const QChar step : steps) {
            if (step == QLatin1Char('e')) {
                // Edits through the model, the way the table itself does, and not by a command
                // given to the window as in the other tests.
                QVERIFY(w->tableModel()->setData(w->tableModel()->index(0, 0),
                                                 QStringLiteral("changed")));
            } else if (step == QLatin1Char('u')) {
                undo(w);
            } else if (step == QLatin1Char('r')) {
                redo(w);
            } else {
                // The file object ends with this block, which closes it and writes out its content
                // before the next step tries to read the snapshot.
                QFile spoilt(qs(w->undoHistory().undolist().front().string()));
                QVERIFY(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
                spoilt.write("{ not a snapshot");
            }
            // Checked after every step, so a layout lost by Undo and put right again by Redo would
            // still be noticed.
            QCOMPARE(layout(), opened);
        }
        QCOMPARE(shownColumn(w->tableModel(), 0), shown);
        QStringList firstLines;
        // What follows the first line is detail about the failure, which the test does not fix.
        for (const QString& text : messageTexts(made.dialogs))
            firstLines.append(text.section(QLatin1Char('\n'), 0, 0));
        QCOMPARE(firstLines, messages);
        QVERIFY(*w->columnView() == view);
        QCOMPARE(comboItems(control<QComboBox>(w, "comboBox_allheaders")).mid(3),
                 (QStringList{"Name", "Start *", "End *"}));
        // The next move of a column starts from the layout the user made.
        header->resizeSection(2, 120);
        QCOMPARE(QVector<int>(w->columnView()->order.begin(), w->columnView()->order.end()),
                 (QVector<int>{2, 0, 1}));
        // Widths are stored by document column, so index 1 is Start wherever it stands on screen.
        QCOMPARE(w->columnView()->width[1], 150);
        QCOMPARE(*w->columnView()->label("Name"), false);
    }

    void snapshotTrouble_data() {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("message"); // its first line

        QTest::newRow("no temporary folder for a command")
            << "command"
            << "Could not save an undo step, so nothing was changed:";
        QTest::newRow("no temporary folder for undo") << "undo"
                                                      << "Could not undo:";
        QTest::newRow("snapshot gone before undo") << "deleted"
                                                   << "Could not undo:";
        QTest::newRow("snapshot cut short before undo") << "cut"
                                                        << "Could not undo:";
    }
    void snapshotTrouble() {
        QFETCH(QString, trouble);
        QFETCH(QString, message);
        TestWindow made = openClipLog();
        Mywindow* w = made.window.get();
        // Gives the history exactly one step, whose snapshot the rows below remove, cut or leave
        // whole.
        QVERIFY(writeFirstCell(w, "A"));
        // Copied before the trouble starts, to show afterwards that a failure leaves the list as
        // it was.
        const auto before = w->undoHistory().undolist();
        {
            // Filled only in the rows that need a folder that does not exist. It is built in place
            // because a temporary copy would put TMPDIR back as soon as it ended. The surrounding
            // block ends the redirection before the checks and the final undo.
            std::optional<TemporaryFolderAt> gone;
            if (trouble == QLatin1String("deleted"))
                QVERIFY(std::filesystem::remove(before.front()));
            else if (trouble == QLatin1String("cut"))
                std::filesystem::resize_file(before.front(),
                                             std::filesystem::file_size(before.front()) / 2);
            else
                gone.emplace(QFile::encodeName(at("no/such/folder")));
            if (trouble == QLatin1String("command"))
                QVERIFY(!writeFirstCell(w, "B"));
            else
                undo(w);
        }
        // Exactly one message in every row, the command included: a snapshot that cannot be
        // written is reported by the window itself.
        QCOMPARE(made.dialogs->messages.size(), 1);
        QCOMPARE(made.dialogs->messages[0].text.section(QLatin1Char('\n'), 0, 0), message);
        // Nothing changed: the document, what the table shows, the history.
        QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"A", "A002"}));
        QVERIFY(w->undoHistory().undolist() == before);
        // The position still stands behind the one step, so a failed undo has not used it up.
        QCOMPARE(w->undoHistory().undoPos(), std::size_t(1));
        // In the other two rows the snapshot file itself is damaged, so its step cannot be undone
        // even now.
        if (trouble != QLatin1String("deleted") && trouble != QLatin1String("cut")) {
            // With the folder back, the step is there to undo.
            undo(w);
            QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"A001", "A002"}));
        }
    }
};

int runUndoTests(int argc, char** argv) {
    UndoTest test;
    // The result is zero when all tests passed, so the caller can use it as an exit code.
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_undo.moc"
