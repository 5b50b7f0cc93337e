// The column commands of the panel in the real window: every "Set" button
// with and without a selection, hidden columns, the refusals and their
// messages, the preview line, the timecode group and the Setup menu's frame
// rates, "From ALE" included.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

#include <algorithm>

#include "app/alemodel.h"
#include "guihelpers.h"
#include "tests/support/loweredlimits.h"

namespace rowmend::test {

namespace {

// Name 0, Start 1, Scene 2, Tracks 3, Sync Audio 4; row 2 has no Start. The
// column "none" 5 is one that no list can choose: "none" there means no
// column, and its cells are ones every command would change.
const QByteArray shotsAle =
    aleBytes(QStringLiteral("Name\tStart\tScene\tTracks\tSync Audio\tnone"),
             {QStringLiteral("A001\t01:00:00:00\t12\tV\t/snd/day1/a1.wav\t00:00:01.50"),
              QStringLiteral("a002\t01:00:01:00\t13\tV\tC:\\snd\\b2.WAV\ta/Clip.mov"),
              QString::fromUtf8("stra\xC3\x9F"
                                "e\t\t9\t\t.cshrc\t"),
              QStringLiteral("Clip_X\t00:00:01.50\t10\tA1\tnoext\tn4")});

// Reads the log itself and not the table, so it gives the full text even of a cell the table shows
// cut. A column that is not there gives one entry with its name, which makes a comparison fail
// with readable output instead of reading through a null pointer.
QStringList cellsOf(const Ale& ale, const QString& name) {
    QStringList cells;
    const Column* column = ale.column(name.toStdString());
    if (!column)
        return {QStringLiteral("<no column %1>").arg(name)};
    for (std::size_t r = 0; r < column->size(); ++r)
        cells.append(QString::fromStdString(std::string((*column)[r])));
    return cells;
}

// The names of the columns whose cells differ between two states of a log
// with the same columns.
QStringList changedColumns(const Ale& now, const Ale& before) {
    // Walks the names of the earlier state: a column that is gone is compared by the marker text
    // of cellsOf, but one added since is not listed. A test that has to exclude that compares the
    // keys too, as refusals() does.
    QStringList changed;
    for (const std::string& name : before.keys) {
        const QString column = QString::fromStdString(name);
        if (cellsOf(now, column) != cellsOf(before, column))
            changed.append(column);
    }
    return changed;
}

// Plays the user's part before a command: "name=text" picks text in a list
// or types it into a field; "name" alone clicks a button or a box, or
// chooses a menu entry.
void prepare(Mywindow* w, const QStringList& steps) {
    // The steps run in order, each on the window as the ones before left it: pushButton_notracks
    // clears the boxes that checkBox_ch_0 then sets. QFAIL returns from this helper alone, so a
    // caller that must not go on asks QTest::currentTestFailed() afterwards.
    for (const QString& step : steps) {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        // Everything after the first equals sign is the value, further equals signs included.
        // "name=" and "name" both give an empty value; the type of the control decides what that
        // means.
        const QString value = step.section(QLatin1Char('='), 1);
        // findChild gives null when the name belongs to a control of another type, so the chain
        // tries a list, a field, a button and a menu entry in turn.
        if (auto* box = w->findChild<QComboBox*>(name)) {
            if (!pickText(box, value))
                QFAIL(qPrintable(QStringLiteral("%1 has no item %2").arg(name, value)));
        } else if (auto* field = w->findChild<QLineEdit*>(name)) {
            typeInto(field, value);
        } else if (auto* button = w->findChild<QAbstractButton*>(name)) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (auto* action = w->findChild<QAction*>(name)) {
            action->trigger();
        } else {
            QFAIL(qPrintable(QStringLiteral("no control %1").arg(name)));
        }
    }
}

// Gives every checked entry by its object name and not just the first, so that none or two of them
// show up as a list of the wrong length.
QStringList checkedRates(Mywindow* w) {
    QStringList checked;
    for (QAction* action : control<QMenu>(w, "menuSetup")->actions())
        if (action->isChecked())
            checked.append(action->objectName());
    return checked;
}

// The same label carries the preview while the user types and the report after a command, so a
// test has to read it before the next step writes to it.
QString previewLine(Mywindow* w) {
    return control<QLabel>(w, "info")->text();
}

} // namespace

// The class has no fields, so each slot builds its own window. What passes from one window to
// another is the stored preferences: openShown writes the encoding there before its window exists,
// and setupMenuKeepsOneEntryChecked closes one window and looks for its choice in the next.
class ColumnsTest : public FileTest {
    Q_OBJECT

    // A window over a log, shown so that cells can be clicked; ALE files are
    // read as UTF-8.
    TestWindow openShown(const QString& name, const QByteArray& bytes) {
        // The encoding must be stored before makeWindow, because a window takes up the stored
        // preferences when it is made. The names in shotsAle hold a letter outside ASCII, which
        // would come out wrong in another encoding.
        Prefs stored = storedPreferences();
        stored.set("aleinputencoding", "utf-8");
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // TestWindow; trouble is told as a warning instead.
        if (!stored.saveprefs())
            qWarning("could not store the preferences");
        writeFile(at(name), bytes);
        TestWindow made = makeWindow();
        if (!showActive(made.window.get()))
            qWarning("the window did not become active");
        openByDialog(made, at(name));
        return made;
    }

private slots:
    void setButtons_data() {
        // The first four columns say what the user does, the rest what must come of it. Cells are
        // written "row,column", counted from 0; a number alone is a row selected by its heading.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hide"); // a column hidden first
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("said"); // the preview line afterwards

        const QStringList setTo{"comboBox_column_7=Scene", "lineEdit_plus_7=OK"};
        const QString forcetext = QStringLiteral("pushButton_forcetext");
        const QString straße = QString::fromUtf8("stra\xC3\x9F"
                                                 "e");
        const QStringList none;
        QTest::newRow("set to: every row")
            << setTo << forcetext << "" << none << "Scene" << QStringList{"OK", "OK", "OK", "OK"}
            << none << "Scene set on 4 rows.";
        // Scene is column 2, so these are its rows 3 and 1. The order in which they are selected
        // makes no difference.
        QTest::newRow("set to: two cells in its column")
            << setTo << forcetext << "" << QStringList{"3,2", "1,2"} << "Scene"
            << QStringList{"12", "OK", "9", "OK"} << none << "Scene set on 2 selected rows.";
        // Column 0 is Name. A selection limits the command only if it touches the column being
        // set; otherwise all rows are changed.
        QTest::newRow("set to: a cell in another column changes every row")
            << setTo << forcetext << "" << QStringList{"1,0"} << "Scene"
            << QStringList{"OK", "OK", "OK", "OK"} << none << "Scene set on 4 rows.";
        // A heading selects the row's cells in every shown column, Scene among them, so only row 1
        // changes.
        QTest::newRow("set to: a row by its heading")
            << setTo << forcetext << "" << QStringList{"1"} << "Scene"
            << QStringList{"12", "OK", "9", "10"} << none << "Scene set on 1 selected row.";
        // The same selection as above, but a hidden column counts as having no selected cell, so
        // the command falls back to all rows.
        QTest::newRow("set to: a row by its heading, the column hidden")
            << setTo << forcetext << "Scene" << QStringList{"1"} << "Scene"
            << QStringList{"OK", "OK", "OK", "OK"} << none << "Scene set on 4 rows.";
        // The empty text is a value like any other: it clears the cells and is not refused.
        QTest::newRow("set to: the empty text")
            << QStringList{"comboBox_column_7=Scene", "lineEdit_plus_7="} << forcetext << "" << none
            << "Scene" << QStringList{"", "", "", ""} << none << "Scene set on 4 rows.";

        const QString forcecase = QStringLiteral("pushButton_forcecase");
        // The upper case of the sharp s is SS, so this name grows from six letters to seven: the
        // change is not one letter for one letter.
        QTest::newRow("upper case")
            << QStringList{"comboBox_column_8=Name"} << forcecase << "" << none << "Name"
            << QStringList{"A001", "A002", "STRASSE", "CLIP_X"} << none
            << "Name in upper case on 4 rows.";
        QTest::newRow("lower case, one cell")
            << QStringList{"comboBox_column_8=Name", "radioButton_lower"} << forcecase << ""
            << QStringList{"0,0"} << "Name" << QStringList{"a001", "a002", straße, "Clip_X"} << none
            << "Name in lower case on 1 selected row.";
        // The lower button is clicked and then the upper one: the last click counts, and the way
        // back works too.
        QTest::newRow("upper case again after lower")
            << QStringList{"comboBox_column_8=Name", "radioButton_lower", "radioButton_upper"}
            << forcecase << "" << none << "Name" << QStringList{"A001", "A002", "STRASSE", "CLIP_X"}
            << none << "Name in upper case on 4 rows.";

        const QString replace = QStringLiteral("pushButton_replace");
        // Each 0 becomes a dash, so A001 gives A--1. Two names hold no 0 and stay as they are, yet
        // the line says 4 rows: it counts the rows worked on, not the cells that came out
        // different.
        QTest::newRow("replace") << QStringList{"comboBox_column_replace=Name", "lineEdit_plus_8=0",
                                                "lineEdit_plus_9=-"}
                                 << replace << "" << none << "Name"
                                 << QStringList{"A--1", "a--2", straße, "Clip_X"} << none
                                 << "Name: text replaced on 4 rows.";
        // An empty search text matches before the first character, between any two and after the
        // last, so 10 becomes -1-0-.
        QTest::newRow("replace an empty search text, one cell")
            << QStringList{"comboBox_column_replace=Scene", "lineEdit_plus_8=", "lineEdit_plus_9=-"}
            << replace << "" << QStringList{"3,2"} << "Scene"
            << QStringList{"12", "13", "9", "-1-0-"} << none
            << "Scene: text replaced on 1 selected row.";
        QTest::newRow("replace with nothing")
            << QStringList{"comboBox_column_replace=Name", "lineEdit_plus_8=Clip_",
                           "lineEdit_plus_9="}
            << replace << "" << none << "Name" << QStringList{"A001", "a002", straße, "X"} << none
            << "Name: text replaced on 4 rows.";

        const QString removepath = QStringLiteral("pushButton_removepath");
        // Only the forward slash parts folders: /snd/day1/a1.wav gives a1.wav, while the name
        // written with backslashes stays whole.
        QTest::newRow("remove path")
            << QStringList{"comboBox_column_remove_path=Sync Audio"} << removepath << "" << none
            << "Sync Audio" << QStringList{"a1.wav", "C:\\snd\\b2.WAV", ".cshrc", "noext"} << none
            << "Sync Audio: path removed on 4 rows.";
        // The text from the last dot on is taken off, whatever its case. A name whose only dot is
        // its first character keeps it, or .cshrc would become empty; noext has nothing to lose.
        QTest::newRow("remove path and extension")
            << QStringList{"comboBox_column_remove_path=Sync Audio", "checkBox_remove_extention"}
            << removepath << "" << none << "Sync Audio"
            << QStringList{"a1", "C:\\snd\\b2", ".cshrc", "noext"} << none
            << "Sync Audio: path and extension removed on 4 rows.";
        // Two clicks bring the box back to where it was, so the result is that of the path alone.
        QTest::newRow("remove path, the extension box clicked twice")
            << QStringList{"comboBox_column_remove_path=Sync Audio", "checkBox_remove_extention",
                           "checkBox_remove_extention"}
            << removepath << "" << none << "Sync Audio"
            << QStringList{"a1.wav", "C:\\snd\\b2.WAV", ".cshrc", "noext"} << none
            << "Sync Audio: path removed on 4 rows.";

        const QString limitedchars = QStringLiteral("pushButton_limitedchars");
        // Both ends count from 1 and belong to the range: characters 2 to 3 of A001 are its two
        // zeros, those of Clip_X are "li".
        QTest::newRow("characters 2 to 3")
            << QStringList{"comboBox_column_9=Name", "lineEdit_firstchar=2", "lineEdit_lastchar=3"}
            << limitedchars << "" << none << "Name" << QStringList{"00", "00", "tr", "li"} << none
            << "Name: characters kept on 4 rows.";
        // An empty last field means no upper end. The name with the sharp s loses two letters and
        // not two bytes: the range counts characters, though that letter takes two bytes in UTF-8.
        QTest::newRow("from 3, empty last char keeps to the end")
            << QStringList{"comboBox_column_9=Name", "lineEdit_firstchar=3", "lineEdit_lastchar="}
            << limitedchars << "" << none << "Name"
            << QStringList{"01", "02",
                           QString::fromUtf8("ra\xC3\x9F"
                                             "e"),
                           "ip_X"}
            << none << "Name: characters kept on 4 rows.";
        // A last character of 0 is not the same as an empty field: it leaves nothing to keep, so
        // the cell is emptied.
        QTest::newRow("last char 0 empties")
            << QStringList{"comboBox_column_9=Name", "lineEdit_lastchar=0"} << limitedchars << ""
            << QStringList{"1,0"} << "Name" << QStringList{"A001", "", straße, "Clip_X"} << none
            << "Name: characters kept on 1 selected row.";
        // x2 is read as 2 and 3y as 3, so the cells are those of the plain range 2 to 3.
        QTest::newRow("letters typed in the fields are left out")
            << QStringList{"comboBox_column_9=Name", "lineEdit_firstchar=x2",
                           "lineEdit_lastchar=3y"}
            << limitedchars << "" << none << "Name" << QStringList{"00", "00", "tr", "li"} << none
            << "Name: characters kept on 4 rows.";

        const QString forcetracks = QStringLiteral("pushButton_forcetracks");
        // The boxes are cleared first, so the result does not hang on those checked at the start.
        // Box 0 is V and box n is An; they are written in that order without a separator.
        QTest::newRow("tracks V, A1, A2 in one row")
            << QStringList{"pushButton_notracks", "checkBox_ch_0", "checkBox_ch_1", "checkBox_ch_2"}
            << forcetracks << "" << QStringList{"1,3"} << "Tracks"
            << QStringList{"V", "VA1A2", "", "A1"} << none << "Tracks set on 1 selected row.";
        // The box of A1 goes on and off again, which leaves V alone.
        QTest::newRow("a track box clicked twice")
            << QStringList{"pushButton_notracks", "checkBox_ch_0", "checkBox_ch_1", "checkBox_ch_1"}
            << forcetracks << "" << none << "Tracks" << QStringList{"V", "V", "V", "V"} << none
            << "Tracks set on 4 rows.";
        // No box checked is a valid choice that empties the cells, not a refusal.
        QTest::newRow("no track checked")
            << QStringList{"pushButton_notracks"} << forcetracks << "" << none << "Tracks"
            << QStringList{"", "", "", ""} << none << "Tracks set on 4 rows.";
        QString all = QStringLiteral("V");
        // Builds the text V, A1, A2 and so on up to A24, one part for each of the 25 boxes.
        for (int n = 1; n <= 24; ++n)
            all += QStringLiteral("A%1").arg(n);
        QTest::newRow("all tracks")
            << QStringList{"pushButton_notracks", "pushButton_alltracks"} << forcetracks << ""
            << none << "Tracks" << QStringList{all, all, all, all} << none
            << "Tracks set on 4 rows.";

        const QString setmerge = QStringLiteral("pushButton_setmerge");
        const QStringList nameScene{"comboBox_column_1=Name", "lineEdit_plus_1=_",
                                    "comboBox_column_2=Scene", "comboBox_column_target=Name"};
        // The target is also source 1, so each cell is joined from its old value: A001, the
        // underscore and 12 make A001_12.
        QTest::newRow("concatenation into a source")
            << nameScene << setmerge << "" << none << "Name"
            << QStringList{"A001_12", "a002_13", straße + "_9", "Clip_X_10"} << none
            << "Name joined on 4 rows.";
        // The rows are picked in Name, which is source 1; a selection there limits the join to
        // rows 0 and 2.
        QTest::newRow("concatenation of rows selected in source 1")
            << nameScene << setmerge << "" << QStringList{"0,0", "2,0"} << "Name"
            << QStringList{"A001_12", "a002", straße + "_9", "Clip_X"} << none
            << "Name joined on 2 selected rows.";
        // The selection lies in Tracks, the target, and all four rows still change: for a join it
        // is a selection in a source that counts. A source left at "none" adds no cell but its
        // text is still used, so 12 is followed by -a and -b.
        QTest::newRow("none sources add their texts; a selection in the target only")
            << QStringList{"comboBox_column_1=Scene", "lineEdit_plus_1=-a", "lineEdit_plus_2=-b",
                           "comboBox_column_target=Tracks"}
            << setmerge << "" << QStringList{"0,3"} << "Tracks"
            << QStringList{"12-a-b", "13-a-b", "9-a-b", "10-a-b"} << none
            << "Tracks joined on 4 rows.";
        // One source and no texts make the join a plain copy, which replaces what the target held.
        QTest::newRow("copy of a column")
            << QStringList{"comboBox_column_1=Sync Audio", "comboBox_column_target=Tracks"}
            << setmerge << "" << none << "Tracks"
            << QStringList{"/snd/day1/a1.wav", "C:\\snd\\b2.WAV", ".cshrc", "noext"} << none
            << "Tracks joined on 4 rows.";

        const QString settimecode = QStringLiteral("pushButton_settimecode");
        const QStringList startToStart{"comboBox_column_timecodesource=Start",
                                       "comboBox_column_timecodetarget=Start"};
        // Messages count rows from 1, so the empty Start at index 2 is row 3.
        const QStringList leftRow3{
            "1 cell was left unchanged: it holds no timecode or frame count (row 3)."};
        // At 25 fps, the rate of a new window, one hour is 3600 x 25 = 90000 frames, padded here
        // to seven digits. 00:00:01.50 is one and a half seconds, 37.5 frames, and comes out as
        // 37.
        QTest::newRow("to frames in place, an empty cell left")
            << startToStart << settimecode << "" << none << "Start"
            << QStringList{"0090000", "0090025", "", "0000037"} << leftRow3
            << "Start: 3 timecodes turned into frames, 1 left as it was (not a timecode).";
        // 00:00:01.50 counts as 37 frames; 25 more make 62, which is 00:00:02:12. Row 3 keeps its
        // Scene, 9: where the source cannot be read, the target is left as it was and not emptied.
        QTest::newRow("add a second into another column")
            << QStringList{"comboBox_column_timecodesource=Start",
                           "comboBox_column_timecodetarget=Scene", "comboBox_timecodeoperator=Add",
                           "lineEdit_TC=00:00:01:00"}
            << settimecode << "" << none << "Scene"
            << QStringList{"01:00:01:00", "01:00:02:00", "9", "00:00:02:12"} << leftRow3
            << "Scene: 3 timecodes changed, 1 left as it was (not a timecode).";
        // The rows are selected in Start, the source, though Scene is the column that changes. "As
        // needed" leaves the zeros out, 90000 in place of 0090000. Row 3 was not selected, so
        // there is no message about it.
        QTest::newRow("to frames of rows selected in the source, digits as needed")
            << QStringList{"comboBox_column_timecodesource=Start",
                           "comboBox_column_timecodetarget=Scene", "comboBox_digitamount=As needed"}
            << settimecode << "" << QStringList{"0,1", "3,1"} << "Scene"
            << QStringList{"90000", "13", "9", "37"} << none
            << "Scene: 2 timecodes turned into frames.";
        // In drop-frame counting 01:00:00:00 is 107892 frames: 108000 less 2 for each of the 54
        // minutes that skip two numbers. Less 1798 it is 106094, the first frame of minute 59,
        // written 00:59:00;02 because 00 and 01 are skipped there. The other timecodes stay, as
        // only row 0 was selected.
        QTest::newRow("subtract at 29.97 drop-frame")
            << QStringList{"action29_97_drop", "comboBox_column_timecodesource=Start",
                           "comboBox_column_timecodetarget=Start",
                           "comboBox_timecodeoperator=Subtract", "lineEdit_TC=1798"}
            << settimecode << "" << QStringList{"0,1"} << "Start"
            << QStringList{"00:59:00;02", "01:00:01:00", "", "00:00:01.50"} << none
            << "Start: 1 timecode changed.";
    }
    void setButtons() {
        QFETCH(QStringList, steps);
        QFETCH(QString, button);
        QFETCH(QString, hide);
        QFETCH(QStringList, cells);
        QFETCH(QString, column);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);
        QFETCH(QString, said);
        TestWindow made = openShown(QStringLiteral("shots.ale"), shotsAle);
        Mywindow* w = made.window.get();
        // A copy and not a reference: the command changes the window's log, and this must stay as
        // it was opened to be compared with.
        const Ale opened = *w->currentDocument();
        // Opening gave no message, so those compared after the click come from the command.
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        prepare(w, steps);
        if (QTest::currentTestFailed())
            return;
        // The column is hidden before the cells are selected, so that a row picked by its heading
        // is picked in the table as the command will find it.
        if (!hide.isEmpty())
            QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), hide + " *"));
        selectCells(w->table(), cells);

        QTest::mouseClick(control<QPushButton>(w, qPrintable(button)), Qt::LeftButton);

        const Ale& doc = *w->currentDocument();
        QCOMPARE(cellsOf(doc, column), expected);
        // The log and the table are checked apart: a command that changed the log without telling
        // the model would pass the line above and fail here.
        QCOMPARE(shownColumn(w->tableModel(), doc.columnIndex(column.toStdString())), expected);
        QCOMPARE(messageTexts(made.dialogs), messages);
        QCOMPARE(previewLine(w), said);
        // No other column changed, and it is one undo step.
        QCOMPARE(changedColumns(doc, opened), QStringList{column});
        QCOMPARE(w->undoHistory().undolist().size(), std::size_t(1));
        control<QAction>(w, "actionUndo")->trigger();
        // The log is asked for again after the undo, so the check does not depend on whether undo
        // changes it in place or puts another in its place.
        QCOMPARE(cellsOf(*w->currentDocument(), column), cellsOf(opened, column));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("messages");

        // The joins say in a message which choice is missing, target or source 1; the commands
        // with a single column, further down, do nothing without a word.
        QTest::newRow("concatenation without a target")
            << QStringList{"comboBox_column_1=Name", "comboBox_column_target=none"}
            << "pushButton_setmerge" << QStringList{"Pick a target column first!"};
        QTest::newRow("concatenation without source 1")
            << QStringList{"comboBox_column_1=none", "comboBox_column_target=Name"}
            << "pushButton_setmerge" << QStringList{"Pick a column as source 1 first!"};
        // The empty list is part of the check: no message may come here.
        QTest::newRow("set to without a column")
            << QStringList{"comboBox_column_7=none", "lineEdit_plus_7=OK"} << "pushButton_forcetext"
            << QStringList{};
        QTest::newRow("case without a column")
            << QStringList{"comboBox_column_8=none"} << "pushButton_forcecase" << QStringList{};
        QTest::newRow("character range without a column")
            << QStringList{"comboBox_column_9=none", "lineEdit_firstchar=2"}
            << "pushButton_limitedchars" << QStringList{};
        QTest::newRow("replace without a column")
            << QStringList{"comboBox_column_replace=none", "lineEdit_plus_8=a", "lineEdit_plus_9=b"}
            << "pushButton_replace" << QStringList{};
        QTest::newRow("remove path without a column")
            << QStringList{"comboBox_column_remove_path=none", "checkBox_remove_extention"}
            << "pushButton_removepath" << QStringList{};
        // A missing source and a missing target give the same message, so it is shared by the rows
        // below.
        const QStringList noColumn{"No column was chosen (\"none\" stands for no column)."};
        QTest::newRow("timecode without a source")
            << QStringList{"comboBox_column_timecodesource=none",
                           "comboBox_column_timecodetarget=none"}
            << "pushButton_settimecode" << noColumn;
        QTest::newRow("timecode without a target")
            << QStringList{"comboBox_column_timecodesource=Start",
                           "comboBox_column_timecodetarget=none"}
            << "pushButton_settimecode" << noColumn;
        // The columns are looked up before the amount is read.
        QTest::newRow("timecode without a source, the amount no value")
            << QStringList{"comboBox_column_timecodesource=none",
                           "comboBox_column_timecodetarget=Start", "comboBox_timecodeoperator=Add",
                           "lineEdit_TC=12:00"}
            << "pushButton_settimecode" << noColumn;
        // 12:00 is neither a full timecode nor a plain number of frames, so the command is refused
        // before it touches a cell, even though both columns are fine.
        QTest::newRow("timecode amount that is no value")
            << QStringList{"comboBox_column_timecodesource=Start",
                           "comboBox_column_timecodetarget=Start", "comboBox_timecodeoperator=Add",
                           "lineEdit_TC=12:00"}
            << "pushButton_settimecode" << QStringList{"No valid TC or frames value"};
    }
    void refusals() {
        QFETCH(QStringList, steps);
        QFETCH(QString, button);
        QFETCH(QStringList, messages);
        TestWindow made = openShown(QStringLiteral("shots.ale"), shotsAle);
        Mywindow* w = made.window.get();
        const Ale opened = *w->currentDocument();
        prepare(w, steps);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(control<QPushButton>(w, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(messageTexts(made.dialogs), messages);
        // changedColumns walks the old names and would miss a column added by mistake, so the
        // names are compared first.
        QVERIFY(w->currentDocument()->keys == opened.keys);
        QCOMPARE(changedColumns(*w->currentDocument(), opened), QStringList());
        // A refused command leaves no undo step, so Undo has nothing to take.
        QVERIFY(w->undoHistory().undolist().empty());
        // The menu entry has to agree with the empty history: an enabled Undo would promise a step
        // that is not there.
        QVERIFY(!control<QAction>(w, "actionUndo")->isEnabled());
    }

    // An empty search puts the text between every two characters, so each
    // click doubles the cells. The click that would take the log past its
    // budget is refused with a message and changes nothing, and a cell too
    // long to draw is shown cut, its length in its tooltip.
    void replaceBlowUpStopsAtTheBudget() {
        // Kept in a local variable, so the lowered limits hold until the test ends. The last
        // value, 1 << 20, is the 1 MiB of text that the refusal names; with it a few clicks are
        // enough to reach the budget.
        const testsupport::LoweredLimits limits(16384, 30'000'000, 1 << 20);
        TestWindow made =
            openShown(QStringLiteral("log.csv"),
                      "Name,Note\r\nA001," + QByteArray(40000, 'x') + "\r\nA002,y\r\n");
        Mywindow* w = made.window.get();
        prepare(w, {"comboBox_column_replace=Note", "lineEdit_plus_8=", "lineEdit_plus_9=-"});
        if (QTest::currentTestFailed())
            return;
        const QString refusal = QStringLiteral(
            "Replace would make the log larger than 1 MiB of text; nothing was changed.");
        int clicks = 0;
        Ale before;
        // The bound of 10 ends the loop should no refusal come; without it the log would go on
        // doubling.
        while (messageTexts(made.dialogs).isEmpty() && clicks < 10) {
            // Taken before each click, so that after the refused one it holds the last state that
            // was accepted.
            before = *w->currentDocument();
            QTest::mouseClick(control<QPushButton>(w, "pushButton_replace"), Qt::LeftButton);
            w->table()->viewport()->repaint(); // the long cell is drawn
            ++clicks;
        }
        // A cell of n characters becomes 2n + 1: 80001, 160003, 320007 and 640015 after four
        // clicks. The fifth would make 1280031, above the 1048576 allowed, and is refused. It is
        // counted as well, because clicks goes up before the loop looks at the messages.
        QCOMPARE(clicks, 5); // 40000 * 2^4 characters fit in 1 MiB, twice that not
        QCOMPARE(messageTexts(made.dialogs), QStringList{refusal});
        QCOMPARE(cellsOf(*w->currentDocument(), "Note"), cellsOf(before, "Note"));

        const QModelIndex cell = w->tableModel()->index(0, 1);
        const QString shown = cell.data().toString();
        // 1000 characters of the cell and the ellipsis after them.
        QCOMPARE(shown.size(), 1001);
        QCOMPARE(shown.back(), QChar(0x2026));
        // The tooltip gives the length of the whole cell, not of the cut text. cell(1, 0) names
        // the column first and index(0, 1) the row first; both are Note in the first row.
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("This cell holds %1 characters; the table shows the first 1000.")
                     .arg(before.cell(1, 0).size()));
        // A cut cell must not be edited: the editor would start from the shortened text and write
        // it back over the whole. The short cell in the next row stays editable and has no
        // tooltip.
        QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
        QVERIFY(w->tableModel()->index(1, 1).flags() & Qt::ItemIsEditable);
        QVERIFY(w->tableModel()->index(1, 1).data(Qt::ToolTipRole).isNull());
    }

    void tracksWithoutATracksColumn_data() {
        QTest::addColumn<bool>("opened"); // a log without Tracks, else no log at all
        QTest::addColumn<QStringList>("messages");
        // A log that lacks the column gives no message, while a window without a log does. Either
        // way nothing changes and no undo step appears.
        QTest::newRow("a log without Tracks") << true << QStringList{};
        QTest::newRow("no log") << false << QStringList{"No Tracks header found!"};
    }
    void tracksWithoutATracksColumn() {
        QFETCH(bool, opened);
        QFETCH(QStringList, messages);
        TestWindow made =
            opened ? openShown(QStringLiteral("log.csv"), "Name,Start\r\nA001,01:00:00:00\r\n")
                   : makeWindow();
        Mywindow* w = made.window.get();
        QTest::mouseClick(control<QPushButton>(w, "pushButton_forcetracks"), Qt::LeftButton);
        QCOMPARE(messageTexts(made.dialogs), messages);
        QVERIFY(w->undoHistory().undolist().empty());
        QCOMPARE(shownColumn(w->tableModel(), 0), opened ? QStringList{"A001"} : QStringList{});
    }

    void trackBoxesAndTheirButtons() {
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // The boxes are numbered 0 to 24; for any other number findChild gives null.
        auto box = [&](int n) {
            return w->findChild<QCheckBox*>(QStringLiteral("checkBox_ch_%1").arg(n));
        };
        // Clearing all the boxes first makes the test independent of those checked in a new
        // window.
        QTest::mouseClick(control<QPushButton>(w, "pushButton_notracks"), Qt::LeftButton);
        for (int n = 0; n <= 24; ++n)
            QVERIFY(!box(n)->isChecked());
        QTest::mouseClick(box(9), Qt::LeftButton);
        // The preference holds one flag for each box, at the number of the box, so one click on
        // box 9 must set entry 9 and leave the other 24 alone.
        std::vector<bool> tracks(25, false);
        tracks[9] = true;
        QVERIFY(w->preferences().flags("tracklist") == tracks);
        QVERIFY(box(9)->isChecked());
        QTest::mouseClick(control<QPushButton>(w, "pushButton_alltracks"), Qt::LeftButton);
        for (int n = 0; n <= 24; ++n)
            QVERIFY(box(n)->isChecked());
        QVERIFY(w->preferences().flags("tracklist") == std::vector<bool>(25, true));
    }

    void previewFollowsTyping() {
        TestWindow made = openShown(QStringLiteral("shots.ale"), shotsAle);
        Mywindow* w = made.window.get();
        prepare(w, {"comboBox_column_target=Name", "comboBox_column_1=Scene"});
        // The preview is worked out on the first row, whose Scene is 12. Its second half belongs
        // to "Set to", where no column is chosen yet.
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: 12\t none will be: "));
        auto* first = control<QLineEdit>(w, "lineEdit_plus_1");
        // keyClicks sends the keys one by one, as a person types, so the line has to follow
        // without Enter or a change of focus.
        QTest::keyClicks(first, QStringLiteral("_"));
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: 12_\t none will be: "));
        QTest::keyClicks(first, QStringLiteral("x"));
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: 12_x\t none will be: "));
        prepare(w, {"comboBox_column_2=Tracks"});
        // Tracks of the first row, V, comes after the text that follows source 1: 12, _x, V.
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: 12_xV\t none will be: "));
        prepare(w, {"comboBox_column_7=Scene"});
        QTest::keyClicks(control<QLineEdit>(w, "lineEdit_plus_7"), QStringLiteral("OK"));
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: 12_xV\t Scene will be: OK"));
        // The cursor is at the end of the field, so this takes the x away and 12_xV becomes 12_V.
        QTest::keyClick(first, Qt::Key_Backspace);
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: 12_V\t Scene will be: OK"));
        // An edit by hand of the first row, as the cell's editor hands it over.
        QVERIFY(w->tableModel()->setData(w->tableModel()->index(0, 2), QStringLiteral("99")));
        // The preview follows the log as well as the fields: Scene of the first row is 99 now and
        // replaces the 12.
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: 99_V\t Scene will be: OK"));
        // The texts are stored by the number of their field less one: lineEdit_plus_1 is entry 0
        // and lineEdit_plus_7 is entry 6. The fields between them were not used and stay empty.
        QCOMPARE(texts(w->preferences().texts("seperatorlist")).mid(0, 7),
                 (QStringList{"_", "", "", "", "", "", "OK"}));
    }

    void previewOfALogWithoutRows() {
        // With every source "none" the preview needs no row.
        TestWindow made =
            openShown(QStringLiteral("names.ale"), aleBytes(QStringLiteral("Name\tScene"), {}));
        Mywindow* w = made.window.get();
        // Column names without rows still make a log, so there is a document although its row
        // count is 0.
        QVERIFY(w->currentDocument());
        QCOMPARE(w->currentDocument()->rowCount(), std::size_t(0));
        prepare(w, {"comboBox_column_target=Name", "lineEdit_plus_1=X"});
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: X\t none will be: "));
        QTest::keyClicks(control<QLineEdit>(w, "lineEdit_plus_1"), QStringLiteral("Y"));
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: XY\t none will be: "));
        // A source that is a column needs the first row: the line stays.
        prepare(w, {"comboBox_column_1=Scene"});
        // The first row of Scene does not exist, so no value can be worked out and the last text
        // stays, XY here.
        QCOMPARE(previewLine(w), QStringLiteral("Name will be: XY\t none will be: "));
    }

    void setupMenuKeepsOneEntryChecked_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("value");
        // The second text is what the colorsystem preference holds. A d at the end tells
        // drop-frame from non-drop at the same rate, 29.97d against 29.97, and 0 stands for the
        // rate of the log.
        const char* entries[][2] = {{"action23_976", "23.976"},
                                    {"action24", "24"},
                                    {"action25", "25"},
                                    {"action29_97_drop", "29.97d"},
                                    {"action29_97_non_drop", "29.97"},
                                    {"action30", "30"},
                                    {"action47_952", "47.952"},
                                    {"action48", "48"},
                                    {"action50", "50"},
                                    {"action59_94drop", "59.94d"},
                                    {"action59_94_non_drop", "59.94"},
                                    {"action60", "60"},
                                    {"actionSame_as_ale", "0"}};
        for (const auto& entry : entries)
            QTest::newRow(entry[0]) << entry[0] << entry[1];
    }
    void setupMenuKeepsOneEntryChecked() {
        QFETCH(QString, action);
        QFETCH(QString, value);
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // With nothing stored the window starts at 25. The row for action25 therefore chooses an
        // entry that is already checked.
        QCOMPARE(checkedRates(w), QStringList{"action25"});
        // A checkable menu entry can go off when it is triggered again, so the second round shows
        // that choosing the rate already in force leaves it checked.
        for (int again = 0; again < 2; ++again) {
            control<QAction>(w, qPrintable(action))->trigger();
            QCOMPARE(checkedRates(w), QStringList{action});
            QCOMPARE(QString::fromStdString(w->preferences().text("colorsystem")), value);
        }
        // The choice is there at the next start.
        QVERIFY(w->close());
        // The first window is closed but still owned by made, so its choice must have been stored
        // by the close and not by its destruction.
        TestWindow next = makeWindow();
        QCOMPARE(checkedRates(next.window.get()), QStringList{action});
    }

    void storedRateNoEntryHolds() {
        Prefs stored = storedPreferences();
        // 26 belongs to no entry of the menu, so none is checked, not the nearest one either. A
        // choice from the menu has to work from that state too.
        stored.set("colorsystem", "26");
        QVERIFY(stored.saveprefs());
        TestWindow made = makeWindow();
        QCOMPARE(checkedRates(made.window.get()), QStringList());
        control<QAction>(made.window.get(), "action60")->trigger();
        QCOMPARE(checkedRates(made.window.get()), QStringList{"action60"});
    }

    void typedFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");

        // The amount field writes its filtered text back into itself.
        const QString tc = QStringLiteral("lineEdit_TC");
        const QString value = QStringLiteral("timecodevalue");
        QTest::newRow("25, a timecode") << tc << "action25"
                                        << "00:00:01:00"
                                        << "00:00:01:00" << value << "00:00:01:00";
        QTest::newRow("29.97 drop turns colons into semicolons")
            << tc << "action29_97_drop"
            << "00:00:01:00"
            << "00;00;01;00" << value << "00;00;01;00";
        QTest::newRow("59.94 drop too") << tc << "action59_94drop"
                                        << "01:00:00;00"
                                        << "01;00;00;00" << value << "01;00;00;00";
        QTest::newRow("29.97 non-drop keeps colons") << tc << "action29_97_non_drop"
                                                     << "00:00:01:00"
                                                     << "00:00:01:00" << value << "00:00:01:00";
        // At a rate without drop-frame the semicolon is taken out and not turned into a colon, so
        // the last four digits run together.
        QTest::newRow("25 drops a semicolon") << tc << "action25"
                                              << "00:00:01;00"
                                              << "00:00:0100" << value << "00:00:0100";
        QTest::newRow("a dot is two zeros") << tc << "action25"
                                            << "1."
                                            << "100" << value << "100";
        // The separator itself becomes two zeros: 1, then 00, then 2 gives 1002.
        QTest::newRow("a comma too") << tc << "action24"
                                     << "1,2"
                                     << "1002" << value << "1002";
        QTest::newRow("letters and blanks are dropped") << tc << "action25"
                                                        << "1 a-2"
                                                        << "12" << value << "12";
        // The character fields keep what was typed; their preferences hold the digits.
        QTest::newRow("first char keeps its letters") << "lineEdit_firstchar"
                                                      << "action25"
                                                      << "1a2"
                                                      << "1a2"
                                                      << "firstchar"
                                                      << "12";
        // Only digits reach the preference, so the minus sign is lost as well and -3 is stored as
        // 3.
        QTest::newRow("last char keeps its blanks and signs") << "lineEdit_lastchar"
                                                              << "action25"
                                                              << " -3 x"
                                                              << " -3 x"
                                                              << "lastchar"
                                                              << "3";
    }
    void typedFields() {
        QFETCH(QString, field);
        QFETCH(QString, rate);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // The rate comes before the typing, because what the amount field does with colons and
        // semicolons depends on it.
        control<QAction>(w, qPrintable(rate))->trigger();
        // The amount field takes an amount only while adding or subtracting.
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_timecodeoperator"), "Add"));
        auto* edit = control<QLineEdit>(w, qPrintable(field));
        typeInto(edit, typed);
        // The field and the preference are compared apart, since they agree for the amount but not
        // for the two character fields.
        QCOMPARE(edit->text(), shown);
        QCOMPARE(QString::fromStdString(w->preferences().text(key.toStdString())), stored);
    }

    void characterRangeStoresTheStartItRead_data() {
        QTest::addColumn<QString>("typed");  // in "First char"
        QTest::addColumn<QString>("stored"); // firstchar after "Set"
        QTest::addColumn<QStringList>("cells");
        const QString straße = QString::fromUtf8("stra\xC3\x9F"
                                                 "e");
        // There is no character 0, so the range starts at 1 and the cells stay whole. The stored
        // value is the start that was used, not the 0 that was typed.
        QTest::newRow("0 starts at the first character")
            << "0"
            << "1" << QStringList{"A001", "a002", straße, "Clip_X"};
        QTest::newRow("empty starts at the first character")
            << ""
            << "1" << QStringList{"A001", "a002", straße, "Clip_X"};
        QTest::newRow("leading zeros are read away") << "003"
                                                     << "3"
                                                     << QStringList{"01", "02",
                                                                    QString::fromUtf8("ra\xC3\x9F"
                                                                                      "e"),
                                                                    "ip_X"};
        QTest::newRow("letters around the digits") << "x2y"
                                                   << "2"
                                                   << QStringList{"001", "002",
                                                                  "tra\xC3\x9F"
                                                                  "e",
                                                                  "lip_X"};
    }
    void characterRangeStoresTheStartItRead() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, cells);
        TestWindow made = openShown(QStringLiteral("shots.ale"), shotsAle);
        Mywindow* w = made.window.get();
        // Only the start is typed; the last character is left alone, and the expected cells run to
        // their end.
        prepare(w, {"comboBox_column_9=Name", "lineEdit_firstchar=" + typed});
        QTest::mouseClick(control<QPushButton>(w, "pushButton_limitedchars"), Qt::LeftButton);
        QCOMPARE(cellsOf(*w->currentDocument(), QStringLiteral("Name")), cells);
        // While typing, the digits are stored as they stand; "Set" then stores the number it read
        // from them. So 003 has become 3 here, and an empty field 1.
        QCOMPARE(QString::fromStdString(w->preferences().text("firstchar")), stored);
        // The field keeps what was typed.
        QCOMPARE(control<QLineEdit>(w, "lineEdit_firstchar")->text(), typed);
    }

    void operatorSetsWhatCanBeUsed_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("frames");
        QTest::newRow("To Frames") << "To Frames" << true;
        QTest::newRow("Add") << "Add" << false;
        QTest::newRow("Subtract") << "Subtract" << false;
    }
    void operatorSetsWhatCanBeUsed() {
        QFETCH(QString, chosen);
        QFETCH(bool, frames);
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // Start from the other state, so that the choice has to change it.
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_timecodeoperator"),
                         frames ? "Add" : "To Frames"));
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_timecodeoperator"), chosen));
        QCOMPARE(QString::fromStdString(w->preferences().text("timecodeoperator")), chosen);
        // The amount serves Add and Subtract, the number of digits serves To Frames. So one pair
        // of field and label is enabled while the other is not, and each choice has to switch
        // both.
        QCOMPARE(control<QLineEdit>(w, "lineEdit_TC")->isEnabled(), !frames);
        QCOMPARE(control<QLabel>(w, "label_framesortc")->isEnabled(), !frames);
        QCOMPARE(control<QComboBox>(w, "comboBox_digitamount")->isEnabled(), frames);
        QCOMPARE(control<QLabel>(w, "label_digitamount")->isEnabled(), frames);
        // In the rows for Add and Subtract this list is disabled at this point, and a pick made in
        // it is still to be stored.
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_digitamount"), "4"));
        QCOMPARE(w->preferences().text("digitamount"), std::string("4"));
    }

    void fromAle_data() {
        QTest::addColumn<QStringList>("heading");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("messages");

        // The heading gives the rate: one hour at 25 is 3600 x 25 = 90000 frames.
        QTest::newRow("FPS 25") << QStringList{"VIDEO_FORMAT\t1080", "FPS\t25"} << "01:00:00:00"
                                << "0090000" << QStringList{};
        // 23.976 numbers 24 frames to the second, so one second is 24.
        QTest::newRow("FPS 23.976")
            << QStringList{"VIDEO_FORMAT\t1080", "FPS\t23.976"} << "00:00:01:00"
            << "0000024" << QStringList{};
        // The semicolon marks the cell as drop-frame. Numbers 00 and 01 are skipped at minute 1,
        // so 00:01:00;02 comes right after 00:00:59;29 and is frame 1800.
        QTest::newRow("FPS 29.97, cells counted drop-frame")
            << QStringList{"VIDEO_FORMAT\tNTSC", "FPS\t29.97"} << "00:01:00;02"
            << "0001800" << QStringList{};
        // The same digits with colons skip nothing: 60 x 30 + 2 = 1802. The heading is the same as
        // above, so only the cell tells the two countings apart.
        QTest::newRow("FPS 29.97, cells counted non-drop")
            << QStringList{"VIDEO_FORMAT\tNTSC", "FPS\t29.97"} << "00:01:00:02"
            << "0001802" << QStringList{};
        // Without a rate in the log the command does not fall back on another one: the cell stays
        // as it was and the message names the way out.
        QTest::newRow("no FPS line")
            << QStringList{"VIDEO_FORMAT\t1080"} << "01:00:00:00"
            << "01:00:00:00"
            << QStringList{"The log has no FPS heading: choose a frame rate in the Setup menu."};
    }
    void fromAle() {
        QFETCH(QStringList, heading);
        QFETCH(QString, cell);
        QFETCH(QString, result);
        QFETCH(QStringList, messages);
        TestWindow made = openShown(
            QStringLiteral("log.ale"),
            aleBytes(QStringLiteral("Name\tStart"), {QStringLiteral("A001\t") + cell}, heading));
        Mywindow* w = made.window.get();
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        prepare(w, {"actionSame_as_ale", "comboBox_column_timecodesource=Start",
                    "comboBox_column_timecodetarget=Start"});
        QTest::mouseClick(control<QPushButton>(w, "pushButton_settimecode"), Qt::LeftButton);
        QCOMPARE(cellsOf(*w->currentDocument(), QStringLiteral("Start")), QStringList{result});
        QCOMPARE(messageTexts(made.dialogs), messages);
        // A refused "From ALE" leaves no undo step behind.
        QCOMPARE(w->undoHistory().undolist().size(), std::size_t(messages.isEmpty() ? 1 : 0));
        // The preference keeps the choice "From ALE" and not the rate found in this log, so
        // another log is converted at its own rate.
        QCOMPARE(w->preferences().text("colorsystem"), std::string("0"));
    }

    void theRateInForceIsShown() {
        QVERIFY(writeFile(
            at("day.ale"),
            aleBytes(QStringLiteral("Name\tStart"), {QStringLiteral("A001\t01:00:00;00")},
                     {QStringLiteral("VIDEO_FORMAT\tNTSC"), QStringLiteral("FPS\t29.97")})));
        QVERIFY(writeFile(at("film.ale"), aleBytes(QStringLiteral("Name\tStart"),
                                                   {QStringLiteral("A001\t01:00:00:00")},
                                                   {QStringLiteral("FPS\t23.976")})));
        QVERIFY(writeFile(at("sound.csv"), "Name,Start\r\nS1,01:00:00:00\r\n"));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        auto* rate = control<QLabel>(w, "label_rate");
        QCOMPARE(rate->parent()->objectName(), QStringLiteral("groupBox_7"));
        // The Setup menu's rate, in its words.
        QCOMPARE(rate->text(), QStringLiteral("at 25"));
        prepare(w, {"action29_97_drop"});
        QCOMPARE(rate->text(), QStringLiteral("at 29.97 drop"));
        prepare(w, {"actionSame_as_ale"});
        // No log is open yet, so there is no number to show.
        QCOMPARE(rate->text(), QStringLiteral("at the log's FPS (From ALE)"));

        // From ALE follows the log, and at 29.97 the source column's cells.
        openByDialog(made, at("film.ale"));
        // The choice in the menu is the same as before; opening the log alone changed the line.
        QCOMPARE(rate->text(), QStringLiteral("at 23.976 (From ALE)"));
        openByDialog(made, at("day.ale"));
        prepare(w, {"comboBox_column_timecodesource=Start"});
        // FPS 29.97 does not say how the frames are numbered, so the source column decides: Start
        // holds 01:00:00;00, and its semicolon means drop-frame.
        QCOMPARE(rate->text(), QStringLiteral("at 29.97 drop (From ALE)"));
        prepare(w, {"comboBox_column_timecodesource=Name"});
        // Name holds no timecode with a semicolon, so with it as the source the same log counts as
        // non-drop.
        QCOMPARE(rate->text(), QStringLiteral("at 29.97 non-drop (From ALE)"));
        openByDialog(made, at("sound.csv"));
        // A CSV log has no heading lines, so the line says that the rate is missing and does not
        // keep the one of the log before.
        QCOMPARE(rate->text(), QStringLiteral("From ALE: the log has no FPS"));
        // Another rate from the menu is in force whatever the log says.
        prepare(w, {"action24"});
        QCOMPARE(rate->text(), QStringLiteral("at 24"));
    }

    // The notations other tools write: the heading check still says the line
    // was not in the list's form, and From ALE converts at the rate it names,
    // or says which rate it does not know.
    void fromAleReadsOtherNotations_data() {
        QTest::addColumn<QStringList>("heading");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("refusal");
        // 23.98 is taken as another way to write 23.976, so one second is 24 frames.
        QTest::newRow("FPS 23.98") << QStringList{"VIDEO_FORMAT\t1080", "FPS\t23.98"} << "0000024"
                                   << "";
        // Here the names and their values follow each other on one line, parted by tabs, and FPS
        // with its value is found among them.
        QTest::newRow("every entry on one line")
            << QStringList{"VIDEO_FORMAT\t1080\tAUDIO_FORMAT\t48Khz\tFPS\t23.98"} << "0000024"
            << "";
        // 26 is a number but no rate the program works with, so the cell keeps its timecode and
        // the message quotes the heading.
        QTest::newRow("FPS 26") << QStringList{"VIDEO_FORMAT\t1080", "FPS\t26"} << "00:00:01:00"
                                << "The log's FPS heading \"FPS 26\" is not a frame rate Rowmend "
                                   "knows: choose one in the Setup menu.";
    }
    void fromAleReadsOtherNotations() {
        QFETCH(QStringList, heading);
        QFETCH(QString, result);
        QFETCH(QString, refusal);
        TestWindow made = openShown(QStringLiteral("log.ale"),
                                    aleBytes(QStringLiteral("Name\tStart"),
                                             {QStringLiteral("A001\t00:00:01:00")}, heading));
        Mywindow* w = made.window.get();
        const QString warning = QStringLiteral("Warning!\nFPS not properly defined.\n");
        // The warning comes at opening and in every row of the table, also where From ALE can
        // convert later: the check of the heading and the reading of the rate are separate.
        QCOMPARE(messageTexts(made.dialogs), QStringList{warning});
        prepare(w, {"actionSame_as_ale", "comboBox_column_timecodesource=Start",
                    "comboBox_column_timecodetarget=Start"});
        QTest::mouseClick(control<QPushButton>(w, "pushButton_settimecode"), Qt::LeftButton);
        QCOMPARE(cellsOf(*w->currentDocument(), QStringLiteral("Start")), QStringList{result});
        const QStringList messages = messageTexts(made.dialogs);
        // Where the conversion works, the warning may be repeated but no other message may come.
        // Where it is refused, the refusal has to be the last message, after the warning from
        // opening.
        if (refusal.isEmpty())
            QVERIFY(std::all_of(messages.begin(), messages.end(),
                                [&](const QString& m) { return m == warning; }));
        else
            QCOMPARE(messages.last(), refusal);
    }
};

// The arguments go on to Qt Test, so its own options, such as the name of a single slot to run,
// work for these tests too.
int runColumnsTests(int argc, char** argv) {
    ColumnsTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_columns.moc"
