// Recipes in the real window: the day's fixes done through the panel, the
// table menu and the merge dialog, saved with Edit → "Save recipe…" and
// replayed by rowmend-cli to the window's own bytes; the recipe applied to
// the next day's log with Edit → "Apply recipe…" as one undo step, giving
// the bytes the command line gives; the save dialog's choices, and the
// steps that cannot run, a bad file and a cancelled second log.

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/alemodel.h"
#include "app/qtconvert.h"
#include "app/recipedialogs.h"
#include "commands/recipe.h"
#include "guihelpers.h"
#include "merge/merge_file_gui.h"

namespace rowmend::test {

namespace {

// The headings are tab-separated in file order. day1 and day2 are built from this string, so it
// has to stay above them to be initialised first, and the undo check later splits it again to get
// the original headings.
const QString names = QStringLiteral("Name\tTape\tScene\tTake\tStart\tEnd\tSource File\tTracks");
// The rows give the steps something to change: lower-case names out of order, one empty Tracks
// cell, and a Source File that has an extension but no path. The join turns the names into
// A001_12-1, A001_12-2 and A002_13-1, which are already sorted.
const QByteArray day1 =
    aleBytes(names, {QStringLiteral("b001\tA001\t12\t1\t10:00:00:00\t10:00:10:00\t/media/day1/"
                                    "B001.mov\tV"),
                     QStringLiteral("a002\tA001\t12\t2\t10:00:10:01\t10:00:20:00\t/media/day1/"
                                    "A002.mov\t"),
                     QStringLiteral("c003\tA002\t13\t1\t11:00:00:00\t11:00:05:00\tC003.MXF\tVA1")});
// Take 2 comes before take 1 here, so the joined names B001_20-2 and B001_20-1 change places when
// the recipe sorts. On day1 the same sort moves nothing.
const QByteArray day2 =
    aleBytes(names, {QStringLiteral("d002\tB001\t20\t2\t14:00:04:00\t14:00:09:00\t/media/day2/"
                                    "D002.mov\t"),
                     QStringLiteral("d001\tB001\t20\t1\t14:00:00:00\t14:00:04:00\t/media/day2/"
                                    "D001.mov\tV")});
// After one second is added to Start, b001 runs 10:00:01:00 to 10:00:10:00 and still overlaps
// s1-1, which ends at 10:00:03:00. c003 then starts at 11:00:01:00, exactly where s1-2 starts, and
// a002 overlaps neither line.
const QByteArray sound1 = "Roll,Start,End,Sound\r\nS1,09:59:58:00,10:00:03:00,s1-1\r\n"
                          "S1,11:00:01:00,11:00:02:00,s1-2\r\n";
// With a second added, d002 starts at 14:00:05:00, the start of s7-1, while d001 ends at
// 14:00:04:00, before it. So s7-1 in the output shows that the merge ran on day2.
const QByteArray sound2 = "Roll,Start,End,Sound\r\nS7,14:00:05:00,14:00:06:00,s7-1\r\n";

// Looks the control up as QAbstractButton, so one helper serves push buttons and check boxes. On a
// check box each click toggles, so the result depends on the state before it.
void click(QWidget* parent, const char* button) {
    QTest::mouseClick(control<QAbstractButton>(parent, button), Qt::LeftButton);
}

// Finds the button by its standard role and not by its text, because the apply dialog labels its
// OK button "Run" or "Run the rest".
void clickOk(QDialog& dialog) {
    QTest::mouseClick(control<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

bool okEnabled(QDialog& dialog) {
    return control<QDialogButtonBox>(&dialog, "buttonBox")
        ->button(QDialogButtonBox::Ok)
        ->isEnabled();
}

// A missing item records a failure, but QVERIFY2 returns only from this function, so the caller
// carries on with its next step.
void pick(Mywindow* w, const char* list, const QString& text) {
    QVERIFY2(pickText(control<QComboBox>(w, list), text),
             qPrintable(QStringLiteral("%1 has no item %2").arg(QLatin1String(list), text)));
}

QStringList listTexts(QListWidget* list) {
    QStringList items;
    for (int k = 0; k < list->count(); ++k)
        items.append(list->item(k)->text());
    return items;
}

// Reads top-level items only. In the apply dialog column 0 holds the numbered step and column 1
// the verdict on it.
QStringList treeColumn(QTreeWidget* tree, int column) {
    QStringList items;
    for (int k = 0; k < tree->topLevelItemCount(); ++k)
        items.append(tree->topLevelItem(k)->text(column));
    return items;
}

// The steps the window records below, in words.
const QStringList daysSteps{
    "Remove Path and Extension in Source File",
    "Join into Name: Tape + \"_\" + Scene + \"-\" + Take",
    "Set Tracks: V, A1",
    "Add 00:00:01:00 to Start at 25",
    "Merge on TC with sound1.csv: Start-End meets the second log's Start-End, copying Sound",
    "Add Column Day",
    "Sort by Name",
};

} // namespace

// Dialogs open and close inside the click or trigger that raises them, so a test queues its
// scripts and file answers in made.dialogs first, then acts, then checks what was captured.
// Titles, requests and messages add up over a test, which is why some checks skip earlier entries
// or compare counts.
class RecipesTest : public FileTest {
    Q_OBJECT

    TestWindow made;
    // Points at the window held by made, so it has to be set again whenever made is replaced.
    Mywindow* w = nullptr;

    // The log is opened through the window's own open dialog, and the empty message list makes
    // sure a test starts without a warning left over from opening.
    void openShown(const QString& file) {
        made = makeWindow();
        w = made.window.get();
        QVERIFY(showActive(w));
        openByDialog(made, at(file));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // The answer is queued before the click because the file dialog asks during it. Success is
    // judged by the file existing, so give each save in a test a name not used before; on failure
    // the window's messages are printed.
    void saveAle(const QString& file) {
        made.dialogs->saveAnswers.append(at(file));
        click(w, "pushButton_saveale");
        QVERIFY2(QFile::exists(at(file)), qPrintable(messageTexts(made.dialogs).join('\n')));
    }

    // The day's fixes, as the user does them: the panel's groups, a merge
    // through its dialog, a column added, a step undone, the table menu's
    // sort last (its selection would otherwise choose rows for the others).
    void fixTheDay(const QString& sound) {
        // The order of the commands is the order of daysSteps. Adding, dropping or moving one here
        // means changing that list, and the step numbers and totals the tests spell out.
        pick(w, "comboBox_column_remove_path", "Source File");
        click(w, "checkBox_remove_extention");
        click(w, "pushButton_removepath");

        // Join parts and separators alternate: Tape, "_", Scene, "-", Take. Row b001 with A001, 12
        // and 1 becomes A001_12-1.
        pick(w, "comboBox_column_target", "Name");
        pick(w, "comboBox_column_1", "Tape");
        typeInto(control<QLineEdit>(w, "lineEdit_plus_1"), "_");
        pick(w, "comboBox_column_2", "Scene");
        typeInto(control<QLineEdit>(w, "lineEdit_plus_2"), "-");
        pick(w, "comboBox_column_3", "Take");
        click(w, "pushButton_setmerge");

        // The track boxes are cleared first, since the two clicks after it toggle. From a cleared
        // state they leave just V and A1 on, as the step's text expects.
        click(w, "pushButton_notracks");
        click(w, "checkBox_ch_0");
        click(w, "checkBox_ch_1");
        click(w, "pushButton_forcetracks");

        // Sets the frame rate before the timecode is added; the recorded step carries it as "at
        // 25".
        control<QAction>(w, "action25")->trigger();
        pick(w, "comboBox_column_timecodesource", "Start");
        pick(w, "comboBox_column_timecodetarget", "Start");
        pick(w, "comboBox_timecodeoperator", "Add");
        typeInto(control<QLineEdit>(w, "lineEdit_TC"), "00:00:01:00");
        click(w, "pushButton_settimecode");

        // The script must be in place before the second log is opened, because the merge dialog
        // comes up within that call.
        made.dialogs->mergeScript = [](Merge_file_gui& dialog) {
            auto* bar = control<QTabWidget>(&dialog, "tabWidget")->findChild<QTabBar*>();
            // Tab index 1 holds the timecode merge, the one recorded as "Merge on TC". It is
            // chosen by a real click on the tab bar, as a user would.
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
            // Only the first entry spells out std::pair; the list's element type is deduced from
            // it and the braced entries after it convert to that type.
            for (auto [list, text] : {std::pair{"comboBox_currentstart", "Start"},
                                      {"comboBox_currentend", "End"},
                                      {"comboBox_targetstart", "Start"},
                                      {"comboBox_targetend", "End"},
                                      {"comboBox_columnstocopy", "Sound"}})
                QVERIFY(pickText(control<QComboBox>(&dialog, list), QString::fromLatin1(text)));
            clickOk(dialog);
        };
        openByDialog(made, at(sound), "picksource_merge");

        // A step undone is no step of the recipe.
        pick(w, "comboBox_column_7", "Tape");
        typeInto(control<QLineEdit>(w, "lineEdit_plus_7"), "gone");
        click(w, "pushButton_forcetext");
        control<QAction>(w, "actionUndo")->trigger();

        typeInto(control<QLineEdit>(w, "lineEdit_newcolumn"), "Day");
        click(w, "pushButton_addcolumn");

        // The column is looked up by heading at this point because positions can shift: adding Day
        // puts it in front of Name in the headings checked for day2.
        clickCell(w->table(), 0, w->currentDocument()->columnIndex("Name"));
        // Queued before the menu opens, since contextmenu takes its choice from this list while it
        // runs.
        made.dialogs->menuAnswers.append(QStringLiteral("Sort"));
        w->contextmenu(QPoint(400, 500));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // Edit → "Save recipe…" under a name, every step ticked.
    void saveRecipe(const QString& name) {
        QStringList shown;
        made.dialogs->dialogScripts.append([&](QDialog& dialog) {
            shown = listTexts(control<QListWidget>(&dialog, "recipeSteps"));
            typeInto(control<QLineEdit>(&dialog, "recipeName"), name);
            clickOk(dialog);
        });
        control<QAction>(w, "actionSave_recipe")->trigger();
        QStringList numbered;
        for (int k = 0; k < daysSteps.size(); ++k)
            numbered.append(QStringLiteral("%1. %2").arg(k + 1).arg(daysSteps[k]));
        QCOMPARE(shown, numbered);
    }

    // The path where the window is expected to keep its recipes, below the test's private data
    // folder. The name is given without its extension.
    QString recipeFile(const QString& name) const {
        return privateDataHome() + QStringLiteral("/KLP/Rowmend/recipes/") + name +
               QStringLiteral(".json");
    }

    // rowmend-cli apply with the window's encodings; its standard error.
    QString cli(const QStringList& args) {
#ifndef ROWMEND_CLI
        Q_UNUSED(args);
        // Not an empty string, so a test that compares the result with QString() fails here
        // instead of passing without the program.
        return QStringLiteral("rowmend-cli is not built");
#else
        QProcess process;
        // The window's encoding preferences are handed over because the tests compare whole files
        // byte for byte; another output encoding would make equal logs differ.
        process.start(QStringLiteral(ROWMEND_CLI),
                      QStringList{"apply"} + args +
                          QStringList{"--encoding", qs(w->preferences().text("aleinputencoding")),
                                      "--output-encoding",
                                      qs(w->preferences().text("aleoutputencoding"))});
        // Waits at most a minute. The wait also returns false when the program could not be
        // started, so that case gives this text too.
        if (!process.waitForFinished(60000))
            return QStringLiteral("rowmend-cli did not finish");
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Empty means success. Otherwise the "failed: " prefix keeps the result non-empty even
        // when the program wrote nothing to standard error.
        return process.exitCode() == 0 ? QString() : QStringLiteral("failed: ") + err;
#endif
    }

    // Writes the inputs for a test into its folder. Call it before opening a log, since openShown
    // reads one of these files.
    void writeFiles() {
        QVERIFY(writeFile(at("day1.ale"), day1));
        QVERIFY(writeFile(at("day2.ale"), day2));
        QVERIFY(writeFile(at("sound1.csv"), sound1));
        QVERIFY(writeFile(at("sound2.csv"), sound2));
    }

private slots:
    void savedInTheWindowReplaysToTheWindowsOwnBytes() {
#ifndef ROWMEND_CLI
        QSKIP("rowmend-cli is not built");
#endif
        writeFiles();
        openShown("day1.ale");
        fixTheDay("sound1.csv");
        saveAle("window1.ale");
        // Shows that the merge really copied Sound. Without this the two files could agree byte
        // for byte while both lacked it.
        QVERIFY(readFile(at("window1.ale")).contains("s1-2"));
        saveRecipe("day fixes");
        QVERIFY(QFile::exists(recipeFile("day fixes")));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QCOMPARE(control<QLabel>(w, "info")->text(),
                 QStringLiteral("Saved recipe ") + recipeFile("day fixes"));
        // The file names no second log; the command line is given it.
        QVERIFY(!readFile(recipeFile("day fixes")).contains("sound1"));

        // The command line starts again from the untouched day1.ale, so equal bytes mean the
        // recipe alone carries everything the user did, with the second log supplied separately.
        QCOMPARE(cli({at("day1.ale"), at("cli1.ale"), "--recipe", recipeFile("day fixes"),
                      "--second", at("sound1.csv")}),
                 QString());
        QCOMPARE(readFile(at("cli1.ale")), readFile(at("window1.ale")));
    }

    void appliedToAnotherDayInTheWindowAndTheCommandLineAlike() {
#ifndef ROWMEND_CLI
        QSKIP("rowmend-cli is not built");
#endif
        writeFiles();
        openShown("day1.ale");
        fixTheDay("sound1.csv");
        saveRecipe("day fixes");

        openByDialog(made, at("day2.ale"));
        // The first column before the recipe runs, in the order d002, d001. It is compared again
        // after Undo to show that both the names and the row order came back.
        const QStringList opened = shownColumn(w->tableModel(), 0);
        QStringList offered, steps, verdicts;
        QString summary, run;
        // Two dialogs follow one another: the list of recipes, then the steps of the chosen one.
        // Their scripts run in the order they are appended, with the request for the second log
        // coming between them.
        made.dialogs->dialogScripts.append([&](QDialog& dialog) {
            auto* list = control<QListWidget>(&dialog, "recipeList");
            offered = listTexts(list);
            clickOk(dialog);
        });
        made.dialogs->openAnswers.append(at("sound2.csv"));
        made.dialogs->dialogScripts.append([&](QDialog& dialog) {
            auto* tree = control<QTreeWidget>(&dialog, "recipeSteps");
            steps = treeColumn(tree, 0);
            verdicts = treeColumn(tree, 1);
            summary = control<QLabel>(&dialog, "recipeSummary")->text();
            run = control<QDialogButtonBox>(&dialog, "buttonBox")
                      ->button(QDialogButtonBox::Ok)
                      ->text();
            clickOk(dialog);
        });
        // Earlier opens are in the same list, so only the growth by one is checked.
        const int requests = made.dialogs->openRequests.size();
        control<QAction>(w, "actionApply_recipe")->trigger();
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QCOMPARE(offered, QStringList{"day fixes"});
        // The first title belongs to the earlier "Save recipe" dialog and is skipped.
        QCOMPARE(made.dialogs->dialogTitles.mid(1),
                 (QStringList{"Apply recipe", "Apply recipe \"day fixes\""}));
        // The second log is asked for by the step that takes it.
        QCOMPARE(made.dialogs->openRequests.size(), requests + 1);
        QCOMPARE(made.dialogs->openRequests.last().caption,
                 QStringLiteral("day fixes, step 5: Merge on TC"));
        QCOMPARE(steps.size(), daysSteps.size());
        // Index 4 is step 5. Its text has no "with sound1.csv", unlike the step recorded on day1,
        // because the saved recipe names no second log.
        QCOMPARE(steps[4], QStringLiteral("5. Merge on TC: Start-End meets the second log's "
                                          "Start-End, copying Sound"));
        for (const QString& verdict : verdicts)
            QCOMPARE(verdict, QStringLiteral("runs"));
        QCOMPARE(run, QStringLiteral("Run"));
        QCOMPARE(summary, QStringLiteral("The recipe's 7 steps run on this log as one step, which "
                                         "Undo takes back."));
        QCOMPARE(control<QLabel>(w, "info")->text(),
                 QStringLiteral("Recipe \"day fixes\": 7 of 7 steps ran"));
        QCOMPARE(control<QAction>(w, "actionUndo")->text(),
                 QStringLiteral("Undo Recipe day fixes"));
        // Day was added in front and Sound was copied to the end, so the eight original headings
        // become ten.
        QCOMPARE(shownHeadings(w->tableModel()),
                 (QStringList{"Day", "Name", "Tape", "Scene", "Take", "Start", "End", "Source File",
                              "Tracks", "Sound"}));
        saveAle("window2.ale");

        // The window's result is checked against a run of the same recipe on the same two files,
        // again from the file on disk.
        QCOMPARE(cli({at("day2.ale"), at("cli2.ale"), "--recipe", recipeFile("day fixes"),
                      "--second", at("sound2.csv")}),
                 QString());
        QCOMPARE(readFile(at("cli2.ale")), readFile(at("window2.ale")));
        QVERIFY(readFile(at("cli2.ale")).contains("s7-1"));

        // One Undo takes the whole recipe back.
        QCOMPARE(w->undoHistory().undolist().size(), std::size_t(1));
        control<QAction>(w, "actionUndo")->trigger();
        QCOMPARE(shownHeadings(w->tableModel()), names.split('\t'));
        QCOMPARE(shownColumn(w->tableModel(), 0), opened);
        QVERIFY(!control<QAction>(w, "actionUndo")->isEnabled());
        // Undo also takes the steps out of what a new recipe would record, so the log counts as
        // unchanged.
        QVERIFY(w->document().recipeSoFar().empty());
        saveAle("undone.ale");
        // With no recipe the command line just reads the log and writes it again. That output is
        // the measure for the undone log, so differences that come from rewriting the file do not
        // count.
        QCOMPARE(cli({at("day2.ale"), at("opened.ale")}), QString());
        QCOMPARE(readFile(at("undone.ale")), readFile(at("opened.ale")));
    }

    // The save dialog: every step listed and ticked; a step unticked is left
    // out; the rows of a command run on a selection are kept only when asked.
    void theSaveDialogsChoices_data() {
        QTest::addColumn<bool>("keepRows");
        QTest::newRow("on every row") << false;
        QTest::newRow("the selected rows kept") << true;
    }
    void theSaveDialogsChoices() {
        // Runs once for each data row; only the click on recipeKeepRows and the expected rows
        // differ.
        QFETCH(bool, keepRows);
        writeFiles();
        openShown("day1.ale");
        // Selects the second row, so the next command works on that row alone. Row index 1 is
        // shown to the user as "on rows 2".
        clickCell(w->table(), 1, 1);
        pick(w, "comboBox_column_7", "Tape");
        typeInto(control<QLineEdit>(w, "lineEdit_plus_7"), "X");
        click(w, "pushButton_forcetext");
        // Without this the case commands would also be limited to the selected row, and their
        // steps would not read plain "Upper Case Name".
        w->table()->clearSelection();
        pick(w, "comboBox_column_8", "Name");
        click(w, "pushButton_forcecase");
        // The second click finds the names already in upper case, yet it is still a step of its
        // own; that gives three steps, the last of which is unticked below.
        click(w, "pushButton_forcecase");
        QCOMPARE(w->document().recipeSoFar().size(), std::size_t(3));

        bool rowsOffered = false, savable = true;
        QString note, replaceNote;
        made.dialogs->dialogScripts.append([&](QDialog& dialog) {
            auto* steps = control<QListWidget>(&dialog, "recipeSteps");
            QCOMPARE(listTexts(steps), (QStringList{"1. Set Text in Tape: \"X\", on rows 2",
                                                    "2. Upper Case Name", "3. Upper Case Name"}));
            // Read before a name is typed, so it captures the dialog's first state, in which OK
            // must be off.
            savable = okEnabled(dialog); // no name yet
            note = control<QLabel>(&dialog, "recipeNote")->text();
            steps->item(2)->setCheckState(Qt::Unchecked);
            auto* rows = control<QCheckBox>(&dialog, "recipeKeepRows");
            rowsOffered = rows->isEnabled();
            if (keepRows)
                click(&dialog, "recipeKeepRows");
            // Typed with the extension on purpose: the file must still be first.json and the
            // recipe's name plain "first".
            typeInto(control<QLineEdit>(&dialog, "recipeName"), "first.json");
            clickOk(dialog);
        });
        control<QAction>(w, "actionSave_recipe")->trigger();
        QVERIFY(rowsOffered);
        QVERIFY(!savable);
        QCOMPARE(note, QStringLiteral("Type a name for the recipe."));
        const RecipeRead read = readRecipe(toPath(recipeFile("first")));
        QVERIFY2(read.ok, read.error.c_str());
        QCOMPARE(read.recipe.name, std::string("first"));
        // RowSet() stands for no stored rows, so the step runs on every row. The kept row is
        // stored counting from zero, as 1, although the dialog shows it as 2.
        const RowSet rows = keepRows ? RowSet(std::vector<std::size_t>{1}) : RowSet();
        QVERIFY(read.recipe.steps == (std::vector<Operation>{SetTextOp{"Tape", "X", rows},
                                                             CaseOp{"Name", true, std::nullopt}}));

        // The name of a recipe there already: the dialog says it replaces it.
        made.dialogs->dialogScripts.append([&](QDialog& dialog) {
            typeInto(control<QLineEdit>(&dialog, "recipeName"), "first");
            replaceNote = control<QLabel>(&dialog, "recipeNote")->text();
            QVERIFY(okEnabled(dialog));
            // A name that would lead out of the recipes folder must turn OK off again after a
            // valid name had turned it on.
            typeInto(control<QLineEdit>(&dialog, "recipeName"), "../first");
            QVERIFY(!okEnabled(dialog));
        });
        control<QAction>(w, "actionSave_recipe")->trigger();
        QCOMPARE(replaceNote, QStringLiteral("Replaces the recipe \"first\"."));
        QCOMPARE(made.dialogs->dialogTitles, (QStringList{"Save recipe", "Save recipe"}));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // Starts without openShown because the first two actions need a window with no log. The third
    // message comes from a log whose only command was undone, which leaves nothing to record.
    // Messages add up, so they are compared once, in order.
    void nothingToSaveOrToApplyTo() {
        made = makeWindow();
        w = made.window.get();
        control<QAction>(w, "actionSave_recipe")->trigger();
        control<QAction>(w, "actionApply_recipe")->trigger();
        writeFiles();
        openByDialog(made, at("day1.ale"));
        pick(w, "comboBox_column_8", "Name");
        click(w, "pushButton_forcecase");
        control<QAction>(w, "actionUndo")->trigger();
        control<QAction>(w, "actionSave_recipe")->trigger();
        QCOMPARE(messageTexts(made.dialogs),
                 (QStringList{"Open a log first: a recipe is what you did to the open log.",
                              "Open a log first: a recipe runs on the open log.",
                              "Nothing to save: no command has changed this log since it was "
                              "opened (or every one was undone)."}));
        QVERIFY(made.dialogs->dialogTitles.isEmpty());
    }

    // Steps that cannot run are listed with why; Cancel changes nothing, "Run
    // the rest" runs the others as one step.
    void stepsThatCannotRun() {
        writeFiles();
        // Steps 1 and 3 name columns that day1 lacks, Comments and Reel; steps 2 and 4 work on
        // Name. This puts a step that cannot run before each one that can.
        const Recipe recipe{"mixed",
                            {SetTextOp{"Comments", "x", std::nullopt}, SortOp{"Name", std::nullopt},
                             RenameColumnOp{"Reel", "Roll"}, CaseOp{"Name", true, std::nullopt}}};
        QCOMPARE(QString::fromStdString(writeRecipe(toPath(recipeFile("mixed")), recipe)),
                 QString());
        openShown("day1.ale");
        // The cancelled pass comes first, while the undo list is still empty, so its expected size
        // of 0 shows that nothing ran. The second pass then adds a single entry for both steps.
        for (bool running : {false, true}) {
            QStringList verdicts;
            QString run, summary;
            // Accepts the recipe list as it opens, relying on the only recipe being selected
            // already.
            made.dialogs->dialogScripts.append([](QDialog& dialog) { clickOk(dialog); });
            made.dialogs->dialogScripts.append([&, running](QDialog& dialog) {
                verdicts = treeColumn(control<QTreeWidget>(&dialog, "recipeSteps"), 1);
                run = control<QDialogButtonBox>(&dialog, "buttonBox")
                          ->button(QDialogButtonBox::Ok)
                          ->text();
                summary = control<QLabel>(&dialog, "recipeSummary")->text();
                if (running)
                    clickOk(dialog);
            });
            control<QAction>(w, "actionApply_recipe")->trigger();
            QCOMPARE(verdicts,
                     (QStringList{"cannot run: The log has no column named \"Comments\".", "runs",
                                  "cannot run: The log has no column named \"Reel\".", "runs"}));
            QCOMPARE(run, QStringLiteral("Run the rest"));
            QCOMPARE(summary, QStringLiteral("2 of the recipe's 4 steps cannot run on this log. "
                                             "Run the rest as one step, which Undo takes back, "
                                             "or cancel."));
            QCOMPARE(w->undoHistory().undolist().size(), std::size_t(running ? 1 : 0));
        }
        // Both remaining steps show in the result: b001, a002, c003 were sorted by name and then
        // put in upper case.
        QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"A002", "B001", "C003"}));
        QCOMPARE(control<QLabel>(w, "info")->text(),
                 QStringLiteral("Recipe \"mixed\": 2 of 4 steps ran"));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // A file that is no recipe says why, naming the file and the step; no
    // second log given, nothing runs.
    void aBadFileOrNoSecondLogChangesNothing() {
        writeFiles();
        // The first step is valid and the second has a number where a text belongs. The file must
        // be refused as a whole, so the valid sort may not run either.
        QVERIFY(writeFile(at("bad.json"),
                          R"({"rowmend-recipe": 1, "steps": [{"op": "sort", "column": "Name"},)"
                          R"( {"op": "set-text", "column": "Name", "text": 5}]})"));
        QVERIFY(writeFile(at("merge.json"), R"({"rowmend-recipe": 1, "name": "sound", "steps": [)"
                                            R"({"op": "append"}]})"));
        openShown("day1.ale");
        // No recipe in the folder yet: the open dialog at once.
        made.dialogs->openAnswers.append(at("bad.json"));
        control<QAction>(w, "actionApply_recipe")->trigger();
        // No recipe list was shown. This holds only while the folder has no recipe, so the one
        // named "kept" is written after this check.
        QVERIFY(made.dialogs->dialogTitles.isEmpty());
        QCOMPARE(request(made.dialogs->openRequests.last()),
                 (QStringList{"Apply recipe", privateDataHome() + "/KLP/Rowmend/recipes",
                              "recipes (*.json)"}));
        QCOMPARE(messageTexts(made.dialogs),
                 QStringList{"bad.json: step 2: \"set-text\": \"text\" must be a text"});

        // With recipes in the folder, "Other file…" asks for one.
        QCOMPARE(QString::fromStdString(
                     writeRecipe(toPath(recipeFile("kept")), {"kept", {SortOp{"Name", {}}}})),
                 QString());
        made.dialogs->dialogScripts.append(
            [](QDialog& dialog) { click(&dialog, "recipeOtherFile"); });
        // Only the recipe file gets an answer; the request for the second log that follows finds
        // none queued and so counts as cancelled.
        made.dialogs->openAnswers.append(at("merge.json"));
        // The second log's dialog is cancelled.
        control<QAction>(w, "actionApply_recipe")->trigger();
        // The caption uses the name stored inside the recipe, "sound", and not the file's name,
        // merge.json.
        QCOMPARE(made.dialogs->openRequests.last().caption,
                 QStringLiteral("sound, step 1: Append"));
        QCOMPARE(made.dialogs->dialogTitles, QStringList{"Apply recipe"});
        // Still just the message about bad.json: cancelling the second log is not reported as an
        // error.
        QCOMPARE(messageTexts(made.dialogs).size(), 1);
        QVERIFY(w->undoHistory().undolist().empty());
        QVERIFY(!w->isWindowModified());
    }
};

// Returns the result of qExec, which is zero when every test passed, so the caller can add it to
// those of other test classes.
int runRecipesTests(int argc, char** argv) {
    RecipesTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_recipes.moc"
