// Combining logs in the window: the merge options dialog (its form, the lists
// it fills from both logs and the preferences, the choices it stores, OK and
// Cancel), merges on text and on timecode, append, the messages of refused
// merges, and drops, which always open.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "app/alemodel.h"
#include "guihelpers.h"
#include "merge/merge_file_gui.h"

namespace rowmend::test {

namespace {

// A picture log and a sound log, and notes by clip name. Sound row 2 meets
// both A001 and A002; row 1 meets A001 only; row 3 meets nothing.
const QByteArray pictureLog = aleBytes(QStringLiteral("Name\tStart\tEnd\tTape"),
                                       {QStringLiteral("A001\t10:00:00:00\t10:00:10:00\tT1"),
                                        QStringLiteral("A002\t10:00:10:01\t10:00:20:00\tT1"),
                                        QStringLiteral("A003\t11:00:00:00\t11:00:05:00\tT2")});
// Row 1 starts two seconds before A001, so only its range meets that clip, not its start. Row 2
// starts inside A001 and runs past 10:00:10:01, the first timecode of A002. The timecode tests
// depend on both facts: changing a time here changes which rows count as matched.
const QByteArray soundLog = "Roll,Start,End,Scene,Take\r\n"
                            "S1,09:59:58:00,10:00:03:00,12,1\r\n"
                            "S1,10:00:05:00,10:00:12:00,13,2\r\n"
                            "S2,12:00:00:00,12:00:10:00,14,1\r\n";
// A001 stands twice with different notes, so a merge on text shows which of two matching rows
// wins. The clips are not in the picture log's order, and A003 has no row, which leaves exactly
// one picture row without a partner.
const QByteArray notesLog = "Clip,Note,Scene\r\nA002,good,12\r\nA001,ng,11\r\nA001,later,99\r\n";

// Must hold the headings of `soundLog` in the same order, because expected list items and expected
// preferences are built from it.
const QStringList soundNames{"Roll", "Start", "End", "Scene", "Take"};

// A test that fetches a variable called `list` hides this helper and has to write `test::list`.
QComboBox* list(Merge_file_gui& dialog, const char* name) {
    return control<QComboBox>(&dialog, name);
}

// Sends a real click to the tab bar instead of setting the current index. The two differ for the
// dialog: a click stores the tab in "mergetype" at once, while a change made with Ctrl+Tab is
// stored only by OK.
void clickTab(Merge_file_gui& dialog, int index) {
    auto* bar = control<QTabWidget>(&dialog, "tabWidget")->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

// A click on the tab bar beside its last tab, where the bar reports that no
// tab was hit (in this form the bar is no wider than its tabs, so the click is
// handed to the bar itself).
void clickBesideTabs(Merge_file_gui& dialog) {
    auto* bar = control<QTabWidget>(&dialog, "tabWidget")->findChild<QTabBar*>();
    // Twenty pixels right of the last tab is outside every tab. The check on `tabAt` comes before
    // the click, because a point that did hit a tab would turn this into an ordinary tab click and
    // prove nothing.
    const QRect last = bar->tabRect(bar->count() - 1);
    const QPoint beside(last.right() + 20, last.center().y());
    QCOMPARE(bar->tabAt(beside), -1);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, beside);
}

// A click on a check box's indicator, where a user clicks.
void tick(Merge_file_gui& dialog, const char* name) {
    // The boxes in the form are wider than their text, so the middle of the widget can lie where a
    // click does not toggle it. Eight pixels from the left edge, at half height, lands on the
    // indicator.
    auto* box = control<QCheckBox>(&dialog, name);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Goes through the button itself, so that the dialog's own accept path runs: it stores the tab
// shown and starts the merge.
void clickOk(Merge_file_gui& dialog) {
    QTest::mouseClick(control<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

// The columns-to-copy list as it offers the new names: "All", "None",
// "-----", then each name with " *" when it is in `chosen`.
QStringList copyItems(const QStringList& names, const QStringList& chosen) {
    // The order is that of `names`, never that of `chosen`, and a chosen name the log lacks is
    // left out. With names Roll, Take and chosen Take, Gone the result is "All", "None", "-----",
    // "Roll", "Take *".
    QStringList items{"All", "None", "-----"};
    for (const QString& name : names)
        items.append(chosen.contains(name) ? name + QStringLiteral(" *") : name);
    return items;
}

// Keeps the order and any name that occurs twice, since both matter to the columns-to-copy tests.
// An empty `values` stores an empty list.
void storeTexts(Prefs& prefs, const char* key, const QStringList& values) {
    std::vector<std::string> list;
    for (const QString& value : values)
        list.push_back(value.toStdString());
    prefs.set(key, list);
}

// Stands a list on an item by its text and reports the choice.
void choose(Merge_file_gui& dialog, const char* name, const QString& text) {
    // A failed check returns from this helper only. The calling script runs on, but the test is
    // already marked as failed.
    QVERIFY2(pickText(list(dialog, name), text),
             qPrintable(QStringLiteral("%1 has no item %2").arg(QLatin1String(name), text)));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name. Tests of a whole merge call `openPicture`, set preferences, then pass
// `mergeInto` a script that acts as the user. Tests of the dialog alone build a `Merge_file_gui`
// on their own `Prefs` and need no window.
class MergeTest : public FileTest {
    Q_OBJECT

    TestWindow made;
    // Borrowed from `made.window`, so it has to be set again each time `made` is assigned; the old
    // pointer dies with the old window.
    Mywindow* w = nullptr;

    // The picture log is open; the user merges `second` (a file under the
    // test folder), doing in the dialog what `script` does.
    void mergeInto(const QString& second, std::function<void(Merge_file_gui&)> script) {
        // The script must be in place before the file is picked, because the dialog comes and goes
        // inside `openByDialog`. Once that returns, the variables the script captured by reference
        // hold their results.
        made.dialogs->mergeScript = std::move(script);
        openByDialog(made, at(second), "picksource_merge");
    }

    // Sets up what most window tests start from. The two logs to merge lie in the folder "second",
    // apart from the open one. Preferences belong to the window made here, so a test changes them
    // after this call and before `mergeInto`.
    void openPicture() {
        QVERIFY(writeFile(at("pic.ale"), pictureLog));
        QVERIFY(writeFile(at("second/snd.csv"), soundLog));
        QVERIFY(writeFile(at("second/notes.csv"), notesLog));
        made = makeWindow();
        w = made.window.get();
        openByDialog(made, at("pic.ale"));
        // Opening has to be silent: later checks compare the complete list of messages, so one
        // said here would be mixed up with those of the merge.
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // Reads the cells from the table's model and not from the document, so it also proves that the
    // window was refreshed. Columns count from 0: the picture log fills 0 to 3, and the first
    // column a merge adds is 4.
    QStringList column(int c) const { return shownColumn(w->tableModel(), c); }
    // A freshly opened log has none; a merge or an append that runs adds exactly one.
    int undoSteps() const { return int(w->undoHistory().undolist().size()); }

private slots:
    // One row for each named widget: its object name, exact class, the name of its owner, its
    // place within that owner, and its text. The text is compared for labels, check boxes and
    // group titles only, so it is left empty for the other kinds.
    void form_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("text");

        QTest::newRow("tabWidget") << "tabWidget"
                                   << "QTabWidget"
                                   << "Dialog" << QRect(30, 10, 711, 231) << "";
        QTest::newRow("label_26") << "label_26"
                                  << "QLabel"
                                  << "tab" << QRect(20, 10, 231, 16)
                                  << "Text in heading of current file:";
        QTest::newRow("comboBox_currentmergecolumn") << "comboBox_currentmergecolumn"
                                                     << "QComboBox"
                                                     << "tab" << QRect(20, 30, 231, 26) << "";
        QTest::newRow("label_27") << "label_27"
                                  << "QLabel"
                                  << "tab" << QRect(20, 70, 261, 16)
                                  << "Must match text in heading in new file:";
        QTest::newRow("comboBox_targetmergecolumn") << "comboBox_targetmergecolumn"
                                                    << "QComboBox"
                                                    << "tab" << QRect(20, 90, 231, 26) << "";
        QTest::newRow("checkBox_mergeIgnoreCase")
            << "checkBox_mergeIgnoreCase"
            << "QCheckBox"
            << "tab" << QRect(300, 10, 221, 24) << "ignore case";
        QTest::newRow("checkBox_mergeIgnoreExtension")
            << "checkBox_mergeIgnoreExtension"
            << "QCheckBox"
            << "tab" << QRect(300, 40, 221, 24) << "ignore file extensions";
        QTest::newRow("checkBox_mergeFirstChars")
            << "checkBox_mergeFirstChars"
            << "QCheckBox"
            << "tab" << QRect(300, 70, 191, 24) << "compare the first";
        // The box before it ends at 300 + 191 = 491 and the label after it starts at 565, so the
        // field from 495 to 556 fits between them and the three read as one phrase: "compare the
        // first ... characters". Moving one of them means moving the others.
        QTest::newRow("lineEdit_mergeFirstChars") << "lineEdit_mergeFirstChars"
                                                  << "QLineEdit"
                                                  << "tab" << QRect(495, 70, 61, 24) << "";
        QTest::newRow("label_33") << "label_33"
                                  << "QLabel"
                                  << "tab" << QRect(565, 70, 111, 24) << "characters";
        QTest::newRow("groupBox") << "groupBox"
                                  << "QGroupBox"
                                  << "tab_2" << QRect(20, 10, 431, 171) << "Match on:";
        QTest::newRow("label_28") << "label_28"
                                  << "QLabel"
                                  << "groupBox" << QRect(10, 30, 231, 16)
                                  << "Start / end column in current file:";
        QTest::newRow("comboBox_currentstart") << "comboBox_currentstart"
                                               << "QComboBox"
                                               << "groupBox" << QRect(10, 60, 191, 26) << "";
        QTest::newRow("comboBox_currentend") << "comboBox_currentend"
                                             << "QComboBox"
                                             << "groupBox" << QRect(10, 100, 191, 26) << "";
        QTest::newRow("label_29") << "label_29"
                                  << "QLabel"
                                  << "groupBox" << QRect(230, 30, 231, 16)
                                  << "Start / end column in new file:";
        QTest::newRow("comboBox_targetstart") << "comboBox_targetstart"
                                              << "QComboBox"
                                              << "groupBox" << QRect(230, 60, 191, 26) << "";
        QTest::newRow("comboBox_targetend") << "comboBox_targetend"
                                            << "QComboBox"
                                            << "groupBox" << QRect(230, 100, 191, 26) << "";
        // The three columns are current start, current end and new start. The new end can be
        // "None", and then only the new start is looked for in the current ranges.
        QTest::newRow("label_30") << "label_30"
                                  << "QLabel"
                                  << "groupBox" << QRect(100, 140, 261, 20)
                                  << "3 columns is enough, but 4 is also ok";
        // Wider than the Part's 211, so that its title shows whole.
        QTest::newRow("groupBox_2")
            << "groupBox_2"
            << "QGroupBox"
            << "tab_2" << QRect(470, 10, 231, 171) << "Columns to add / replace from new file:";
        QTest::newRow("label_31") << "label_31"
                                  << "QLabel"
                                  << "groupBox_2" << QRect(10, 30, 171, 16)
                                  << "Replace if there is a match:";
        QTest::newRow("comboBox_columnstocopy") << "comboBox_columnstocopy"
                                                << "QComboBox"
                                                << "groupBox_2" << QRect(10, 60, 191, 26) << "";
        QTest::newRow("label_32") << "label_32"
                                  << "QLabel"
                                  << "groupBox_2" << QRect(10, 140, 171, 20)
                                  << "Watch out for Start/End!";
        // Belongs to the dialog and not to a tab page, so OK and Cancel stay in reach on both
        // tabs.
        QTest::newRow("buttonBox") << "buttonBox"
                                   << "QDialogButtonBox"
                                   << "Dialog" << QRect(400, 260, 341, 32) << "";
    }
    void form() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        Prefs prefs = storedPreferences();
        // The arguments are the preferences, the headings of the current log, those of the new
        // log, and the function OK calls to merge. Nothing here presses OK, so an empty function
        // will do.
        Merge_file_gui dialog(prefs, {"Name"}, {"Name"}, {});
        QWidget* widget = dialog.findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        // Compares the exact class name, so a subclass with its own meta-object would fail even
        // though it could be cast to the expected class.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        // Tab pages hang below the tab widget's page stack; their owner is
        // the page, by name.
        QWidget* owner = widget->parentWidget();
        // Qt gives its internal helper widgets names that begin with "qt_". Climbing past them
        // reaches the nearest widget the form itself names; when there is none the loop ends on
        // null, which the next check reports.
        while (owner && owner->objectName().startsWith(QLatin1String("qt_")))
            owner = owner->parentWidget();
        QVERIFY(owner);
        QCOMPARE(owner->objectName(), parent);
        QCOMPARE(widget->geometry(), rect);
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(button->text(), text);
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), text);
            QVERIFY(!group->isCheckable());
        }
        // Without a focus policy the lists take no keyboard focus by Tab or by click, so keys such
        // as Enter and Escape are not caught by a list.
        if (kind == QLatin1String("QComboBox"))
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    }

    // Checks what the rows of `form_data` cannot hold: the title, the size, the order and names of
    // the tabs, and the exact set of buttons. The tab order matters beyond looks, because the
    // tab's index is the value stored as "mergetype".
    void formFrame() {
        Prefs prefs = storedPreferences();
        Merge_file_gui dialog(prefs, {"Name"}, {"Name"}, {});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Merge options"));
        QCOMPARE(dialog.size(), QSize(771, 336));
        auto* tabs = control<QTabWidget>(&dialog, "tabWidget");
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("tab"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("On Text"));
        QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("tab_2"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("On TC"));
        auto* buttons = control<QDialogButtonBox>(&dialog, "buttonBox");
        QCOMPARE(buttons->orientation(), Qt::Horizontal);
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // Two match columns, four start and end columns, and the columns to copy. A list added to
        // the form has to be counted here and given a row in `form_data`.
        QCOMPARE(dialog.findChildren<QComboBox*>().size(), 7);
    }

    void theProgramRunsTheDialogModally() {
        // Outside the tests the dialog runs its own loop until OK or Cancel.
        Prefs prefs = storedPreferences();
        int merges = 0;
        // The function counts its calls, to show that one OK runs one merge.
        Merge_file_gui dialog(prefs, {"Name"}, {"Name"}, [&] { ++merges; });
        bool wasModal = false;
        // `runMergeDialog` blocks until the dialog closes, so the click has to be queued first.
        // The timer fires when the dialog's own event loop runs, which is also the moment when
        // modal and visible can be observed.
        QTimer::singleShot(0, &dialog, [&] {
            wasModal = dialog.isModal() && dialog.isVisible();
            clickOk(dialog);
        });
        // The plain provider is used here, not the scripted one that `made` carries, since its
        // blocking loop is what is under test.
        DialogProvider().runMergeDialog(dialog);
        QVERIFY(wasModal);
        QCOMPARE(merges, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The stored value is the index of the tab: 0 for text, 1 for timecode.
    void opensOnTheStoredTab_data() {
        QTest::addColumn<int>("mergetype");
        QTest::newRow("On Text") << 0;
        QTest::newRow("On TC") << 1;
    }
    void opensOnTheStoredTab() {
        QFETCH(int, mergetype);
        openPicture();
        w->preferences().set("mergetype", mergetype);
        // Empty until the script runs, so a dialog that never came up cannot pass for one that
        // opened on tab 0.
        std::optional<int> shown;
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            shown = control<QTabWidget>(&dialog, "tabWidget")->currentIndex();
        });
        QCOMPARE(made.dialogs->mergeDialogs, 1);
        QCOMPARE(shown, std::optional<int>(mergetype));
    }

    // Mixes stored names the logs have with names they lack. A name that is present is selected;
    // one that is missing puts "Not set" at the end of its list and selects that; "None" is a
    // regular entry of the new end list.
    void listsAtOpening() {
        openPicture();
        Prefs& prefs = w->preferences();
        prefs.set("currentmergecolumn", "Tape");
        prefs.set("targetmergecolumn", "Clip"); // the sound log has none
        prefs.set("currentstart", "Start");
        prefs.set("currentend", "Gone");
        prefs.set("targetstart", "Start");
        prefs.set("targetend", "None");
        storeTexts(prefs, "columnstocopy", {"Scene", "Missing"});
        // Keyed by object name and filled inside the script, because the lists exist only as long
        // as the dialog does.
        std::map<QString, QStringList> items;
        std::map<QString, QString> current;
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            for (const QComboBox* box : dialog.findChildren<QComboBox*>()) {
                items[box->objectName()] = comboItems(box);
                current[box->objectName()] = box->currentText();
            }
        });
        const QStringList pictureNames{"Name", "Start", "End", "Tape"};
        QCOMPARE(items["comboBox_currentmergecolumn"], pictureNames);
        QCOMPARE(current["comboBox_currentmergecolumn"], QStringLiteral("Tape"));
        // "Clip" is stored but the sound log has no such column, hence the extra last item. The
        // current match list above has no such item, because "Tape" was found.
        QCOMPARE(items["comboBox_targetmergecolumn"], soundNames + QStringList{"Not set"});
        QCOMPARE(current["comboBox_targetmergecolumn"], QStringLiteral("Not set"));
        QCOMPARE(items["comboBox_currentstart"], pictureNames);
        QCOMPARE(current["comboBox_currentstart"], QStringLiteral("Start"));
        QCOMPARE(items["comboBox_currentend"], pictureNames + QStringList{"Not set"});
        QCOMPARE(current["comboBox_currentend"], QStringLiteral("Not set"));
        // "Start" is in the sound log, so the list holds the headings and nothing else.
        QCOMPARE(items["comboBox_targetstart"], soundNames);
        // "None" stands first whatever is stored, because the new end column may be left out of a
        // timecode merge.
        QCOMPARE(items["comboBox_targetend"], QStringList{"None"} + soundNames);
        QCOMPARE(current["comboBox_targetend"], QStringLiteral("None"));
        // "Missing" is stored but does not appear in the list; the last check below shows that it
        // is kept in the preference all the same.
        QCOMPARE(items["comboBox_columnstocopy"], copyItems(soundNames, {"Scene"}));
        QCOMPARE(current["comboBox_columnstocopy"], QStringLiteral("-----"));
        // Showing "Not set" stores nothing.
        QCOMPARE(prefs.text("currentend"), std::string("Gone"));
        QCOMPARE(prefs.text("targetmergecolumn"), std::string("Clip"));
        QCOMPARE(texts(prefs.texts("columnstocopy")), (QStringList{"Scene", "Missing"}));
    }

    // Each row gives the stored columns, the items picked one after another, and the columns
    // stored at the end. A pick names the item as it reads at that moment, so a column already
    // chosen is picked with its " *".
    void copyListChoices_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("a name") << QStringList() << QStringList{"Take"} << QStringList{"Take"};
        QTest::newRow("the same name again undoes it")
            << QStringList() << QStringList{"Take", "Take *"} << QStringList();
        // The preference keeps the order of choosing, while the list goes on showing the columns
        // in the log's order.
        QTest::newRow("in the order chosen")
            << QStringList() << QStringList{"Take", "Scene", "Roll"}
            << QStringList{"Take", "Scene", "Roll"};
        // "All" replaces what was stored and does not add to it: Take was first and ends up last,
        // as in the sound log.
        QTest::newRow("All, in the log's order")
            << QStringList{"Take"} << QStringList{"All"} << soundNames;
        QTest::newRow("All, then one less") << QStringList() << QStringList{"All", "Start *"}
                                            << QStringList{"Roll", "End", "Scene", "Take"};
        QTest::newRow("None") << QStringList{"Take", "Roll"} << QStringList{"None"}
                              << QStringList();
        QTest::newRow("the separator does nothing")
            << QStringList{"Take"} << QStringList{"-----"} << QStringList{"Take"};
        // "Gone" cannot be seen or picked in this log's list, yet choosing another column leaves
        // it stored, ahead of the new one.
        QTest::newRow("a stored name the log lacks stays")
            << QStringList{"Gone"} << QStringList{"Scene"} << QStringList{"Gone", "Scene"};
        // Taking the first Take out of Take, Roll, Take leaves Roll, Take; taking the last one out
        // would leave Take, Roll. One Take remains, so the list still marks it as chosen.
        QTest::newRow("first of a name twice removed")
            << QStringList{"Take", "Roll", "Take"} << QStringList{"Take *"}
            << QStringList{"Roll", "Take"};
    }
    void copyListChoices() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, picks);
        QFETCH(QStringList, expected);
        openPicture();
        storeTexts(w->preferences(), "columnstocopy", stored);
        QStringList shownAfter;
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            for (const QString& pick : picks) {
                choose(dialog, "comboBox_columnstocopy", pick);
                // Back on the separator after every choice.
                QCOMPARE(list(dialog, "comboBox_columnstocopy")->currentText(),
                         QStringLiteral("-----"));
            }
            // Read after the last pick and before the dialog goes. The list must mirror the
            // preference, which is checked by building both expectations from the same `expected`.
            shownAfter = comboItems(list(dialog, "comboBox_columnstocopy"));
        });
        QCOMPARE(texts(w->preferences().texts("columnstocopy")), expected);
        QCOMPARE(shownAfter, copyItems(soundNames, expected));
    }

    void copyListNamesLikeItsEntries() {
        // A column is taken for a column, whatever it is called.
        openPicture();
        // The three headings look like the "All" and "None" entries and like a name already marked
        // as chosen, so code that judged an item by its text would mistake them.
        QVERIFY(writeFile(at("second/odd.csv"), "All,None,Scene *\r\n1,2,3\r\n"));
        QStringList shown;
        mergeInto("second/odd.csv", [&](Merge_file_gui& dialog) {
            QComboBox* box = list(dialog, "comboBox_columnstocopy");
            // Picked by index because the texts are no longer unique. The list starts with three
            // fixed items, so column n, counted from 0, stands at index n + 3.
            pickIndex(box, 3); // All
            pickIndex(box, 5); // Scene *
            // Taken before the third pick, while two columns are chosen. The unchosen "None" has
            // no mark, and "Scene *" gets a second one.
            shown = comboItems(box);
            pickIndex(box, 3); // All *, chosen: undone
        });
        QCOMPARE(shown, (QStringList{"All", "None", "-----", "All *", "None", "Scene * *"}));
        QCOMPARE(texts(w->preferences().texts("columnstocopy")), QStringList{"Scene *"});
    }

    // Each row picks one item and names the preference it must land in. The text of the item is
    // what is stored, for "None" and "Not set" too.
    void otherListChoices_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("key");

        QTest::newRow("current match column") << "comboBox_currentmergecolumn"
                                              << "Tape"
                                              << "currentmergecolumn";
        QTest::newRow("new match column") << "comboBox_targetmergecolumn"
                                          << "Scene"
                                          << "targetmergecolumn";
        QTest::newRow("current start") << "comboBox_currentstart"
                                       << "End"
                                       << "currentstart";
        QTest::newRow("current end") << "comboBox_currentend"
                                     << "Start"
                                     << "currentend";
        QTest::newRow("new start") << "comboBox_targetstart"
                                   << "Take"
                                   << "targetstart";
        QTest::newRow("new end None") << "comboBox_targetend"
                                      << "None"
                                      << "targetend";
        QTest::newRow("Not set, chosen") << "comboBox_targetmergecolumn"
                                         << "Not set"
                                         << "targetmergecolumn";
    }
    void otherListChoices() {
        // This variable hides the helper of the same name, hence the qualified call inside the
        // script.
        QFETCH(QString, list);
        QFETCH(QString, pick);
        QFETCH(QString, key);
        openPicture();
        // The sound log has no "file nr": its match list offers "Not set".
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            // The temporary byte array lives until the end of the full expression, so the pointer
            // stays valid during the call but must not be kept for later.
            choose(dialog, list.toLatin1().constData(), pick);
            QCOMPARE(test::list(dialog, list.toLatin1().constData())->currentText(), pick);
        });
        // No OK was pressed, so the value can only have been stored by the choice itself.
        QCOMPARE(QString::fromStdString(w->preferences().text(key.toStdString())), pick);
    }

    // Three ways out of the dialog that must all count as Cancel.
    void cancelKeepsTheChoices_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Escape key") << "Escape";
        QTest::newRow("close button") << "close";
    }
    void cancelKeepsTheChoices() {
        QFETCH(QString, how);
        openPicture();
        // Starts on the other tab, so that the click on tab 0 is a real change and its storing can
        // be seen.
        w->preferences().set("mergetype", 1);
        bool closed = false;
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            clickTab(dialog, 0);
            // Comes after the click on a tab, so that a stray click which overwrote "mergetype",
            // for instance with the bar's -1, would show up in the check for 0 below.
            clickBesideTabs(dialog);
            choose(dialog, "comboBox_columnstocopy", "Scene");
            choose(dialog, "comboBox_targetend", "None");
            if (how == QLatin1String("Cancel"))
                QTest::mouseClick(control<QDialogButtonBox>(&dialog, "buttonBox")
                                      ->button(QDialogButtonBox::Cancel),
                                  Qt::LeftButton);
            else if (how == QLatin1String("Escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
            // Rejected is also the result a dialog has before it is closed, so the test needs "no
            // longer visible" as well to tell that it really ended.
            closed = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
        });
        QVERIFY(closed);
        // Nothing merged: the log, the table, the undo history; the title
        // names both files all the same.
        QCOMPARE(texts(w->currentDocument()->keys), (QStringList{"Name", "Start", "End", "Tape"}));
        QCOMPARE(shownHeadings(w->tableModel()), (QStringList{"Name", "Start", "End", "Tape"}));
        QCOMPARE(undoSteps(), 0);
        QCOMPARE(shownTitle(w), QStringLiteral("pic_ merged_with_snd.csv"));
        // Only the merge itself is called off. The dialog writes each choice to the preferences
        // when it is made, and Cancel does not put the old values back.
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        // The choices stay for the next merge.
        QCOMPARE(w->preferences().integer("mergetype"), 0);
        QCOMPARE(texts(w->preferences().texts("columnstocopy")), QStringList{"Scene"});
        QCOMPARE(w->preferences().text("targetend"), std::string("None"));
        // No tab has the index -1, so a second dialog that never came up fails the check.
        int tab = -1;
        QStringList copy;
        QString end;
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            tab = control<QTabWidget>(&dialog, "tabWidget")->currentIndex();
            copy = comboItems(list(dialog, "comboBox_columnstocopy"));
            end = list(dialog, "comboBox_targetend")->currentText();
        });
        QCOMPARE(tab, 0);
        QCOMPARE(copy, copyItems(soundNames, {"Scene"}));
        QCOMPARE(end, QStringLiteral("None"));
    }

    // The match options of "On Text" show what the preferences hold; the
    // number of characters stands in its field only while its box is ticked.
    void matchOptionsAtOpening_data() {
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("ignoreExtension");
        QTest::addColumn<int>("firstChars");
        QTest::addColumn<QString>("field");

        QTest::newRow("all off") << false << false << 0 << "";
        QTest::newRow("all on") << true << true << 12 << "12";
        QTest::newRow("case only") << true << false << 0 << "";
        QTest::newRow("a negative count is all") << false << true << -4 << "";
    }
    void matchOptionsAtOpening() {
        QFETCH(bool, ignoreCase);
        QFETCH(bool, ignoreExtension);
        QFETCH(int, firstChars);
        QFETCH(QString, field);
        // Declared before the dialog, which reads and writes this same object and so must not
        // outlive it.
        Prefs prefs = storedPreferences();
        prefs.set("mergeIgnoreCase", ignoreCase);
        prefs.set("mergeIgnoreExtension", ignoreExtension);
        prefs.set("mergeFirstChars", firstChars);
        Merge_file_gui dialog(prefs, {"Name"}, {"Name"}, {});
        QCOMPARE(control<QCheckBox>(&dialog, "checkBox_mergeIgnoreCase")->isChecked(), ignoreCase);
        QCOMPARE(control<QCheckBox>(&dialog, "checkBox_mergeIgnoreExtension")->isChecked(),
                 ignoreExtension);
        QCOMPARE(control<QCheckBox>(&dialog, "checkBox_mergeFirstChars")->isChecked(),
                 firstChars > 0);
        QCOMPARE(control<QLineEdit>(&dialog, "lineEdit_mergeFirstChars")->text(), field);
        // Opening stores nothing.
        QCOMPARE(prefs.integer("mergeFirstChars"), firstChars);
    }

    // Follows one dialog through a chain of states, so each step depends on the ones before it.
    // The stored count is nonzero only while the box is ticked and the field holds a number.
    void matchOptionChoicesAreStoredAtOnce() {
        Prefs prefs = storedPreferences();
        // The check boxes are on the first tab, which has to be in front for the mouse clicks to
        // reach them.
        prefs.set("mergetype", 0);
        Merge_file_gui dialog(prefs, {"Name"}, {"Name"}, {});
        dialog.show();
        auto* first = control<QCheckBox>(&dialog, "checkBox_mergeFirstChars");
        auto* field = control<QLineEdit>(&dialog, "lineEdit_mergeFirstChars");
        QCOMPARE(prefs.flag("mergeIgnoreCase"), false);
        tick(dialog, "checkBox_mergeIgnoreCase");
        QCOMPARE(prefs.flag("mergeIgnoreCase"), true);
        tick(dialog, "checkBox_mergeIgnoreExtension");
        QCOMPARE(prefs.flag("mergeIgnoreExtension"), true);
        tick(dialog, "checkBox_mergeIgnoreExtension");
        QCOMPARE(prefs.flag("mergeIgnoreExtension"), false);

        // Ticked with the field empty: every character, as before.
        tick(dialog, "checkBox_mergeFirstChars");
        QVERIFY(first->isChecked());
        // A ticked box with an empty field is a permitted state; the stored 0 keeps the comparison
        // on whole texts.
        QCOMPARE(prefs.integer("mergeFirstChars"), 0);
        // Typing a number asks for it; only digits go in.
        tick(dialog, "checkBox_mergeFirstChars");
        // Unticked first, so that it is the typing that has to tick the box again.
        QVERIFY(!first->isChecked());
        QTest::keyClicks(field, "1x2");
        // The "x" is refused by the field and the digits on both sides of it join up, so "1x2"
        // becomes 12.
        QCOMPARE(field->text(), QStringLiteral("12"));
        QVERIFY(first->isChecked());
        QCOMPARE(prefs.integer("mergeFirstChars"), 12);
        // Unticked, the number stays in the field but no longer counts.
        tick(dialog, "checkBox_mergeFirstChars");
        QCOMPARE(prefs.integer("mergeFirstChars"), 0);
        tick(dialog, "checkBox_mergeFirstChars");
        // The 12 was not typed again: ticking the box reads the number still standing in the
        // field.
        QCOMPARE(prefs.integer("mergeFirstChars"), 12);
        // An emptied field compares every character.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(prefs.integer("mergeFirstChars"), 0);
        // The choices were stored as they were made, so rejecting the dialog leaves them in force.
        dialog.reject();
        QCOMPARE(prefs.flag("mergeIgnoreCase"), true);
    }

    // The names as the notes spell them: the options find them, and the
    // camera's names stay as they were.
    void okMergesOnTextWithMatchOptions() {
        openPicture();
        // Each name tests something else: a002.WAV needs both options to meet A002, A001.wav needs
        // only the extension ignored, and A0039 meets nothing until the comparison stops after
        // four characters.
        QVERIFY(writeFile(at("second/loose.csv"),
                          "Clip,Note\r\na002.WAV,good\r\nA001.wav,ng\r\nA0039,x\r\n"));
        Prefs& prefs = w->preferences();
        prefs.set("mergetype", 0);
        prefs.set("currentmergecolumn", "Name");
        prefs.set("targetmergecolumn", "Clip");
        // Clip is the new log's match column. Copying it adds no column, since it belongs to the
        // current match column, and there the spelling of the current log stays: A002 does not
        // turn into a002.WAV.
        storeTexts(prefs, "columnstocopy", {"Note", "Clip"});
        mergeInto("second/loose.csv", [&](Merge_file_gui& dialog) {
            tick(dialog, "checkBox_mergeIgnoreCase");
            tick(dialog, "checkBox_mergeIgnoreExtension");
            clickOk(dialog);
        });
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QCOMPARE(shownHeadings(w->tableModel()),
                 (QStringList{"Name", "Start", "End", "Tape", "Note"}));
        QCOMPARE(column(0), (QStringList{"A001", "A002", "A003"}));
        QCOMPARE(column(4), (QStringList{"ng", "good", ""}));
        QCOMPARE(undoSteps(), 1);
        // The first four characters alone: A0039 now meets A003.
        control<QAction>(w, "actionUndo")->trigger();
        mergeInto("second/loose.csv", [&](Merge_file_gui& dialog) {
            // The two boxes ticked before are still stored and are not ticked again. Typing the 4
            // ticks the third box by itself. A0039 is then compared as "A003", while A001 and A002
            // match as they did before.
            QTest::keyClicks(control<QLineEdit>(&dialog, "lineEdit_mergeFirstChars"), "4");
            clickOk(dialog);
        });
        QCOMPARE(column(4), (QStringList{"ng", "good", "x"}));
    }

    // Both rows use the same logs and differ only in the new end column, which changes how many
    // picture rows find a match.
    void okMergesOnTimecode_data() {
        QTest::addColumn<QString>("newEnd");
        QTest::addColumn<QStringList>("scene");
        QTest::addColumn<QStringList>("take");

        QTest::addColumn<QString>("said");
        // Row numbers count from 0 and must be in ascending order, since the selection is sorted
        // before it is compared.
        QTest::addColumn<QList<int>>("unmatched"); // the rows selected afterwards

        // Rows 1 and 2 meet A001, the later one wins; row 2 meets A002.
        QTest::newRow("ranges")
            << "End" << QStringList{"13", "13", ""} << QStringList{"2", "2", ""}
            << "Merged on TC with snd.csv: 2 of 3 rows found a match; 1 did not." << QList<int>{2};
        // Only row 2's start lies in a picture range: A001's.
        QTest::newRow("new start alone")
            << "None" << QStringList{"13", "", ""} << QStringList{"2", "", ""}
            << "Merged on TC with snd.csv: 1 of 3 rows found a match; 2 did not."
            << QList<int>{1, 2};
    }
    void okMergesOnTimecode() {
        QFETCH(QString, newEnd);
        QFETCH(QStringList, scene);
        QFETCH(QStringList, take);
        QFETCH(QString, said);
        QFETCH(QList<int>, unmatched);
        openPicture();
        Prefs& prefs = w->preferences();
        // The wrong tab and a missing start column are stored first. The merge can succeed only if
        // the click on the tab and the choices in the lists replace them.
        prefs.set("mergetype", 0);
        prefs.set("currentstart", "Gone");
        bool closed = false;
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            clickTab(dialog, 1);
            choose(dialog, "comboBox_currentstart", "Start");
            choose(dialog, "comboBox_currentend", "End");
            choose(dialog, "comboBox_targetstart", "Start");
            choose(dialog, "comboBox_targetend", newEnd);
            choose(dialog, "comboBox_columnstocopy", "Scene");
            choose(dialog, "comboBox_columnstocopy", "Take");
            clickOk(dialog);
            // The dialog object is still alive after OK while the script runs, so its result can
            // be read here; it cannot be read after `mergeInto`.
            closed = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
        });
        QVERIFY(closed);
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QCOMPARE(prefs.integer("mergetype"), 1);
        const QStringList merged{"Name", "Start", "End", "Tape", "Scene", "Take"};
        // The document and the table are checked separately, since a merge that forgot to refresh
        // the view would pass the first check alone. The new columns come last, in the order
        // chosen.
        QCOMPARE(texts(w->currentDocument()->keys), merged);
        QCOMPARE(shownHeadings(w->tableModel()), merged);
        // For A001 two sound rows match and the later one, scene 13, wins. A merge on text settles
        // the same case the other way, in favour of the first row.
        QCOMPARE(column(4), scene);
        QCOMPARE(column(5), take);
        // The ranges were only read.
        QCOMPARE(column(1), (QStringList{"10:00:00:00", "10:00:10:01", "11:00:00:00"}));
        // Said, and the rows without a partner are the selection, whole.
        QCOMPARE(control<QLabel>(w, "info")->text(), said);
        QList<int> selected;
        // `selectedRows` gives only rows selected in every column, and in no promised order, hence
        // the sort before the comparison.
        for (const QModelIndex& row : w->table()->selectionModel()->selectedRows())
            selected.append(row.row());
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, unmatched);
        // One undo step takes the whole merge back.
        QCOMPARE(undoSteps(), 1);
        control<QAction>(w, "actionUndo")->trigger();
        QCOMPARE(shownHeadings(w->tableModel()), (QStringList{"Name", "Start", "End", "Tape"}));
        // Neither the merge nor its undo may touch the second log, which the window keeps as a
        // document of its own.
        QCOMPARE(texts(w->secondDocument().keys), soundNames);
    }

    void okMergesOnText() {
        openPicture();
        Prefs& prefs = w->preferences();
        // The timecode tab is stored, so Ctrl+Tab goes from the last of two tabs round to the
        // first.
        prefs.set("mergetype", 1);
        mergeInto("second/notes.csv", [&](Merge_file_gui& dialog) {
            // A tab reached without a click on the tab bar (Ctrl+Tab) counts
            // as well: OK takes the tab shown.
            QTest::keyClick(control<QTabWidget>(&dialog, "tabWidget"), Qt::Key_Tab,
                            Qt::ControlModifier);
            QCOMPARE(control<QTabWidget>(&dialog, "tabWidget")->currentIndex(), 0);
            // The preference still holds the old tab here. OK stores the tab shown, which the
            // check for 0 after the script confirms.
            QCOMPARE(w->preferences().integer("mergetype"), 1);
            choose(dialog, "comboBox_currentmergecolumn", "Name");
            choose(dialog, "comboBox_targetmergecolumn", "Clip");
            // The list of columns to copy stands on the timecode tab but serves merges on text as
            // well, so it is used here while the other tab is in front.
            choose(dialog, "comboBox_columnstocopy", "Note");
            choose(dialog, "comboBox_columnstocopy", "Clip");
            // Enter presses the default button, OK.
            QTest::keyClick(&dialog, Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
        });
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QCOMPARE(prefs.integer("mergetype"), 0);
        // The new match column goes into the current one; the first of two
        // matching rows wins.
        QCOMPARE(shownHeadings(w->tableModel()),
                 (QStringList{"Name", "Start", "End", "Tape", "Note"}));
        // A001 has two notes, "ng" and then "later", and gets the first. Clip was chosen for
        // copying but appears neither as a heading nor as a change in column 0.
        QCOMPARE(column(0), (QStringList{"A001", "A002", "A003"}));
        QCOMPARE(column(4), (QStringList{"ng", "good", ""}));
        QCOMPARE(undoSteps(), 1);
        QCOMPARE(control<QLabel>(w, "info")->text(),
                 QStringLiteral("Merged on Text with notes.csv: 2 of 3 rows found a match; 1 did "
                                "not."));
        QCOMPARE(w->table()->selectionModel()->selectedRows().size(), 1);
        // Row 2 is A003, the one clip without a note. The rows without a match are left selected
        // so that the user can find them.
        QCOMPARE(w->table()->selectionModel()->selectedRows().front().row(), 2);
    }

    void everyRowMatchedLeavesNothingSelected() {
        openPicture();
        // Something has to be selected beforehand; otherwise an empty selection afterwards would
        // not show that the merge clears it.
        selectCells(w->table(), {"0,0"});
        QVERIFY(writeFile(at("second/all.csv"), "Clip,Note\r\nA001,a\r\nA002,b\r\nA003,c\r\n"));
        mergeInto("second/all.csv", [&](Merge_file_gui& dialog) {
            clickTab(dialog, 0);
            choose(dialog, "comboBox_currentmergecolumn", "Name");
            choose(dialog, "comboBox_targetmergecolumn", "Clip");
            choose(dialog, "comboBox_columnstocopy", "Note");
            clickOk(dialog);
        });
        // With no row left over, the sentence about the rows that did not match is dropped
        // altogether, not given as 0.
        QCOMPARE(control<QLabel>(w, "info")->text(),
                 QStringLiteral("Merged on Text with all.csv: 3 of 3 rows found a match."));
        QVERIFY(!w->table()->selectionModel()->hasSelection());
    }

    void chosenColumnsShowWithoutOpeningTheList() {
        openPicture();
        storeTexts(w->preferences(), "columnstocopy", {});
        QStringList shown;
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            // Joins the lines of both tabs with a bar, so that one text proves they agree after
            // each choice.
            auto lines = [&] {
                return control<QLabel>(&dialog, "label_copiedtc")->text() + QLatin1Char('|') +
                       control<QLabel>(&dialog, "label_copiedtext")->text();
            };
            shown.append(lines());
            choose(dialog, "comboBox_columnstocopy", "Scene");
            choose(dialog, "comboBox_columnstocopy", "Take");
            shown.append(lines());
            // Chosen columns carry the mark in the list, so this pick takes Scene out again. The
            // names in the line itself have no mark.
            choose(dialog, "comboBox_columnstocopy", "Scene *");
            shown.append(lines());
            choose(dialog, "comboBox_columnstocopy", "All");
            shown.append(control<QLabel>(&dialog, "label_copiedtc")->text());
        });
        const QString onText =
            QStringLiteral("Columns to add / replace from new file (chosen on the On TC tab): ");
        QCOMPARE(shown, (QStringList{"Chosen: no column yet.|" + onText + "no column yet.",
                                     "Chosen: Scene, Take.|" + onText + "Scene, Take.",
                                     "Chosen: Take.|" + onText + "Take.",
                                     "Chosen: Roll, Start, End, Scene, Take."}));
    }

    void tooManyChosenColumnsAreCounted() {
        // What the line cannot show whole is counted, never cut.
        Prefs prefs = storedPreferences();
        std::vector<std::string> names;
        for (int i = 1; i <= 40; ++i)
            names.push_back("Sound column " + std::to_string(i));
        // The same forty names serve as the stored choice and as the headings of the new log, so
        // every one of them counts as chosen.
        prefs.set("columnstocopy", names);
        Merge_file_gui dialog(prefs, {"Name"}, names, {});
        const QString line = control<QLabel>(&dialog, "label_copiedtc")->text();
        // The first group takes the names written out and the second the number left over. The
        // names contain no comma, so splitting the first group at ", " gives them back whole.
        const QRegularExpression form(
            QStringLiteral("^Chosen: (Sound column 1.*) and (\\d+) more\\.$"));
        const QRegularExpressionMatch match = form.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // The names shown and the ones counted are all forty, in their order.
        const QStringList named = match.captured(1).split(QStringLiteral(", "));
        // How many names fit depends on the width and the font, so no fixed number is expected,
        // only the sum: with 5 names shown the line has to say "35 more".
        QCOMPARE(named.size() + match.captured(2).toInt(), 40);
        for (int i = 0; i < named.size(); ++i)
            QCOMPARE(named[i], QStringLiteral("Sound column %1").arg(i + 1));
    }

    // A recorder's report, its block above the take list, merged on TC by
    // its own timecode columns.
    void soundReportMergesOnTimecode() {
        openPicture();
        // Four lines of key and value stand above the real headings, so the reader has to find
        // "File Name,..." as the heading line. The quoted note contains a comma and must stay one
        // cell.
        QVERIFY(writeFile(at("second/day14_sound.csv"),
                          "Project,Night Train\r\nRoll,014\r\nDate,2023-05-12\r\n"
                          "Sample Rate,48000\r\n"
                          "File Name,Scene,Take,Start TC,End TC,Notes\r\n"
                          "T014_001.wav,12,1,10:00:00:00,10:00:10:00,\"good, clean\"\r\n"
                          "T014_002.wav,12,2,10:00:12:00,10:00:20:00,\r\n"
                          "T014_003.wav,12A,1,10:01:00:00,10:01:30:00,plane\r\n"));
        Prefs& prefs = w->preferences();
        prefs.set("mergetype", 1);
        prefs.set("targetstart", "Start TC");
        prefs.set("targetend", "End TC");
        storeTexts(prefs, "columnstocopy", {"Scene", "Take", "Notes"});
        mergeInto("second/day14_sound.csv", [&](Merge_file_gui& dialog) {
            // Proves that the headings were taken from the take list: if "Start TC" had not been
            // found as a column, the list would show "Not set".
            QCOMPARE(list(dialog, "comboBox_targetstart")->currentText(),
                     QStringLiteral("Start TC"));
            clickOk(dialog);
        });
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QCOMPARE(shownHeadings(w->tableModel()),
                 (QStringList{"Name", "Start", "End", "Tape", "Scene", "Take", "Notes"}));
        // The first take covers A001's range exactly, the second lies inside A002's. The third
        // runs from 10:01:00:00 to 10:01:30:00, between the end of A002 and the start of A003, and
        // so meets nothing.
        QCOMPARE(column(4), (QStringList{"12", "12", ""}));
        QCOMPARE(column(5), (QStringList{"1", "2", ""}));
        QCOMPARE(column(6), (QStringList{"good, clean", "", ""}));
        // The picture log has no block of its own.
        QVERIFY(w->currentDocument()->report.empty());
    }

    // Each row stores one preference and the columns to copy, then expects one message. In a row
    // about a match or range column the columns to copy all exist, so the message has only one
    // cause.
    void refusedMerges_data() {
        QTest::addColumn<int>("mergetype");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("copy");
        QTest::addColumn<QString>("message");

        // Scene exists and Missing does not. One absent column refuses the whole merge; the
        // present one is not copied on its own.
        QTest::newRow("a column to copy the new log lacks")
            << 1 << "targetend"
            << "End" << QStringList{"Scene", "Missing"}
            << "Not all selected columns to add are present in the new file";
        QTest::newRow("current start missing")
            << 1 << "currentstart"
            << "Gone" << QStringList{"Scene"} << "Gone is not in current loaded file!";
        QTest::newRow("new end missing")
            << 1 << "targetend"
            << "Stop" << QStringList{"Scene"} << "Stop is not in the newly loaded file!";
        QTest::newRow("current match column missing")
            << 0 << "currentmergecolumn"
            << "Clip" << QStringList{"Scene"} << "Clip is not in current loaded file!";
        // The stored default "file nr" shows as "Not set" and stays in force.
        QTest::newRow("new match column missing")
            << 0 << "currentmergecolumn"
            << "Name" << QStringList{"Take"} << "file nr is not in the newly loaded file!";
    }
    void refusedMerges() {
        QFETCH(int, mergetype);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QStringList, copy);
        QFETCH(QString, message);
        openPicture();
        Prefs& prefs = w->preferences();
        prefs.set("mergetype", mergetype);
        prefs.set(key.toStdString(), value.toStdString());
        storeTexts(prefs, "columnstocopy", copy);
        bool closed = false;
        mergeInto("second/snd.csv", [&](Merge_file_gui& dialog) {
            clickOk(dialog);
            // The dialog closes even though the merge is refused; the message is shown instead of
            // a merge, not as a reason to choose again.
            closed = !dialog.isVisible();
        });
        QVERIFY(closed);
        // Compares the whole list, so a second warning after the first would fail too.
        QCOMPARE(messageTexts(made.dialogs), QStringList{message});
        QCOMPARE(made.dialogs->messages[0].title, QStringLiteral("Warning"));
        // A merge that cannot run changes nothing, adds no column and leaves
        // no undo step.
        QCOMPARE(texts(w->currentDocument()->keys), (QStringList{"Name", "Start", "End", "Tape"}));
        QCOMPARE(shownHeadings(w->tableModel()), (QStringList{"Name", "Start", "End", "Tape"}));
        QCOMPARE(column(0), (QStringList{"A001", "A002", "A003"}));
        QCOMPARE(undoSteps(), 0);
        QVERIFY(!control<QAction>(w, "actionUndo")->isEnabled());
    }

    void appendFromTheButton() {
        // Only Y is in both logs. X is missing from the second and Z from the first, so the result
        // must show cells left empty on both sides.
        QVERIFY(writeFile(at("xy.csv"), "X,Y\r\n1,2\r\n3,4\r\n"));
        QVERIFY(writeFile(at("more/yz.csv"), "Y,Z\r\n5,6\r\n7,8\r\n9,10\r\n"));
        made = makeWindow();
        w = made.window.get();
        openByDialog(made, at("xy.csv"));
        openByDialog(made, at("more/yz.csv"), "picksource_append");
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        // Append matches columns by name and has nothing to ask, so no options dialog may appear.
        QCOMPARE(made.dialogs->mergeDialogs, 0);
        // The title carries the mark of a log that differs from its file.
        QCOMPARE(shownTitle(w), QStringLiteral("xy_ plus_yz.csv*"));
        // The new column is shown: the view fell back to the default one.
        QCOMPARE(shownHeadings(w->tableModel()), (QStringList{"X", "Y", "Z"}));
        // Two rows and three rows give five, with the second log's rows at the end. Its rows have
        // no X and the first log's rows have no Z; those cells are empty texts.
        QCOMPARE(column(0), (QStringList{"1", "3", "", "", ""}));
        QCOMPARE(column(1), (QStringList{"2", "4", "5", "7", "9"}));
        QCOMPARE(column(2), (QStringList{"", "", "6", "8", "10"}));
        // The view lists its own columns, so it is checked next to the table: a view that kept the
        // old two would hide Z.
        QCOMPARE(w->columnView()->labels.size(), std::size_t(3));
        QCOMPARE(undoSteps(), 1);
        control<QAction>(w, "actionUndo")->trigger();
        QCOMPARE(shownHeadings(w->tableModel()), (QStringList{"X", "Y"}));
        QCOMPARE(column(1), (QStringList{"2", "4"}));
        // The second log stays as read.
        QCOMPARE(texts(w->secondDocument().keys), (QStringList{"Y", "Z"}));
    }

    void combiningALogWithoutColumns_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("append") << "picksource_append";
        QTest::newRow("merge") << "picksource_merge";
    }
    void combiningALogWithoutColumns() {
        // What is left after every column was deleted: nothing to match the
        // second log's columns with, so nothing is guessed.
        QFETCH(QString, button);
        QVERIFY(writeFile(at("xy.csv"), "X,Y\r\n1,2\r\n"));
        QVERIFY(writeFile(at("more/yz.csv"), "Y,Z\r\n5,6\r\n"));
        made = makeWindow();
        w = made.window.get();
        openByDialog(made, at("xy.csv"));
        // Removed from the right, because taking column 0 away first would move Y to index 0 and
        // leave nothing at index 1.
        w->currentDocument()->removeColumn(1);
        w->currentDocument()->removeColumn(0);
        // The columns were removed from the document directly, so the window has to be told to
        // show it again.
        w->displayAle();
        // Accepts the dialog should it appear, so that a merge which did not stop beforehand would
        // run and be noticed.
        made.dialogs->mergeScript = [](Merge_file_gui& dialog) { dialog.accept(); };
        openByDialog(made, at("more/yz.csv"), button.toLatin1().constData());
        // The same single message is expected for both buttons, and the first log stays without
        // columns.
        QCOMPARE(messageTexts(made.dialogs),
                 QStringList{QStringLiteral("The current loaded file has no columns!")});
        QCOMPARE(w->currentDocument()->columnCount(), std::size_t(0));
        QCOMPARE(w->tableModel()->columnCount(), 0);
    }

    void dropsAlwaysOpen() {
        // A drop opens the log as the current one, also after a merge or an
        // append; it never merges or appends.
        openPicture();
        openByDialog(made, at("second/snd.csv"), "picksource_append");
        // Three picture rows and three sound rows. The append comes before the merge so that the
        // drop meets a window that has already combined logs in both ways.
        QCOMPARE(w->tableModel()->rowCount(), 6);
        // With an empty script the dialog is opened and counted, but nothing is chosen in it.
        mergeInto("second/snd.csv", {});
        QCOMPARE(made.dialogs->mergeDialogs, 1);

        sendDrop(w, {QUrl::fromLocalFile(at("second/notes.csv"))});

        // Still the 1 from the merge above: the drop brought up no dialog.
        QCOMPARE(made.dialogs->mergeDialogs, 1);
        QCOMPARE(shownTitle(w), QStringLiteral("notes"));
        QCOMPARE(shownHeadings(w->tableModel()), (QStringList{"Clip", "Note", "Scene"}));
        // The dropped log starts with a history of its own; the steps of the log it replaced are
        // gone.
        QCOMPARE(undoSteps(), 0);
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // With no log open there is nothing to merge into, so the file picked with the merge button
    // becomes the current log, with a plain title and no undo step.
    void mergeBeforeAnyOpenOpens() {
        QVERIFY(writeFile(at("snd.csv"), soundLog));
        made = makeWindow();
        w = made.window.get();
        made.dialogs->mergeScript = [](Merge_file_gui& dialog) { dialog.accept(); };
        openByDialog(made, at("snd.csv"), "picksource_merge");
        QCOMPARE(made.dialogs->mergeDialogs, 0);
        QCOMPARE(shownTitle(w), QStringLiteral("snd"));
        QCOMPARE(shownHeadings(w->tableModel()), soundNames);
        QCOMPARE(undoSteps(), 0);
    }
};

// The arguments go to Qt Test unchanged, so single tests can be named on the command line. The
// result is 0 when no test failed and above 0 otherwise.
int runMergeTests(int argc, char** argv) {
    MergeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_merge.moc"
