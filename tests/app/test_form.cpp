// The form of the main window: groups, controls, items and menus, as the
// handlers of every part of the program find them by object name.

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <map>
#include <memory>

#include "commands/panel.h"

#include "testenv.h"

namespace rowmend::test {

namespace {

// Reads the items by index, so the list keeps the order the user sees. A box without items gives
// an empty list, which is what the "presets" and "visibility" rows of comboItems() compare with.
QStringList itemTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Turns a menu into plain strings that menus() can compare in one step. The texts are taken as
// stored, so a mnemonic mark such as "&Quit" would not match "Quit".
QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    // A separator is an action too, and its text says nothing about its kind. Writing it as "---"
    // keeps its place in the list, so a missing or moved separator fails the comparison.
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

// Stands for "whatever Qt gives this kind of control by itself".
constexpr int kindDefault = -1;

// Gives the focus policy that controls() expects for a row marked kindDefault. Apart from the
// lists, the answer is read from a fresh control, because Qt may take a policy from the style and
// a fixed number could fail on another platform. It knows no QPushButton or QRadioButton: such a
// row has to name its policy, or qFatal ends the whole run.
int defaultFocus(const QString& kind) {
    // Every list of the panel takes the keys only once clicked, so keys meant
    // for the table never change a setting.
    if (kind == QLatin1String("QComboBox"))
        return int(Qt::ClickFocus);
    // The sample has no parent, so this pointer alone owns it and deletes it on return. Making a
    // widget needs a running QApplication.
    std::unique_ptr<QWidget> sample;
    if (kind == QLatin1String("QComboBox"))
        sample = std::make_unique<QComboBox>();
    else if (kind == QLatin1String("QLineEdit"))
        sample = std::make_unique<QLineEdit>();
    else if (kind == QLatin1String("QCheckBox"))
        sample = std::make_unique<QCheckBox>();
    else if (kind == QLatin1String("QLabel"))
        sample = std::make_unique<QLabel>();
    else if (kind == QLatin1String("QFrame"))
        sample = std::make_unique<QFrame>();
    else
        qFatal("no default focus known for %s", qPrintable(kind));
    // Converted to int because the focus column also has to hold kindDefault, -1, which is no
    // Qt::FocusPolicy value; Qt::NoFocus is 0, so the two cannot be confused.
    return int(sample->focusPolicy());
}

} // namespace

// Checks one freshly made window against tables of expected values. Qt Test runs initTestCase()
// first, then the slots in order of declaration, calling each "_data" slot before the slot it
// feeds, and cleanupTestCase() last. The tests share the window and just read it; one that loaded
// a file or changed a setting would break those that expect empty lists or first-start values. The
// slots are found through the meta-object, so the class needs Q_OBJECT and the moc include at the
// end.
class FormTest : public QObject {
    Q_OBJECT

    TestWindow m_made;
    // Lends the window without giving up ownership. The pointer is usable between initTestCase()
    // and cleanupTestCase(); outside that span there is no window behind it.
    Mywindow* window() { return m_made.window.get(); }

private slots:
    // Builds the window once for the whole class. If this slot fails, Qt Test skips the test
    // functions.
    void initTestCase() {
        // Has to come before the window is made: the expected "20" in lineEdit_lastchar and the
        // checked action25 are first-start values, which preferences left by an earlier run could
        // replace.
        forgetPreferences();
        m_made = makeWindow();
    }
    // Destroys the window while qExec() is still running, rather than later with the FormTest
    // object, which lives on the stack of runFormTests().
    void cleanupTestCase() { m_made.window.reset(); }

    // Rectangles are x, y, width, height within centralwidget. The outer edges line up: "timecode"
    // ends at 1290 + 261 = 1551 and "preview" at 210 + 1341 = 1551, while "output" and "preview"
    // both end at 300 + 101 = 340 + 61 = 401, just above the table at 410. Moving or resizing one
    // group therefore usually means adjusting its neighbours' rows too.
    void groups_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("input") << "groupBox_2"
                               << "Input:" << QRect(20, 10, 181, 171);
        QTest::newRow("heading") << "groupBox_8"
                                 << "Output ALE heading:" << QRect(20, 180, 181, 121);
        QTest::newRow("output") << "groupBox_9"
                                << "Output:" << QRect(20, 300, 181, 101);
        QTest::newRow("columns") << "groupBox"
                                 << "Add / Delete Column:" << QRect(210, 10, 171, 321);
        QTest::newRow("merge") << "groupBox_4"
                               << "Merge (or copy) Columns / add text:" << QRect(390, 10, 241, 321);
        QTest::newRow("change") << "groupBox_5"
                                << "Change Columns:" << QRect(640, 10, 501, 321);
        QTest::newRow("search") << "groupBox_6"
                                << "Make search text:" << QRect(1150, 10, 131, 321);
        QTest::newRow("timecode") << "groupBox_7"
                                  << "Timecode math / conversion:" << QRect(1290, 10, 261, 201);
        QTest::newRow("view") << "groupBox_10"
                              << "View" << QRect(1290, 230, 261, 101);
        QTest::newRow("preview") << "groupBox_3"
                                 << "Preview:" << QRect(210, 340, 1341, 61);
    }
    // findChild() searches the whole tree and gives null when the name is absent or belongs to
    // another type. QVERIFY2 then leaves the function, so the lines below never use a null
    // pointer, and the message names the missing group.
    void groups() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QRect, rect);
        auto* group = window()->findChild<QGroupBox*>(name);
        QVERIFY2(group, qPrintable(name));
        // geometry() is relative to the parent, so the rectangle means what the table says only if
        // the group sits directly in the central widget.
        QCOMPARE(group->parent()->objectName(), QStringLiteral("centralwidget"));
        QCOMPARE(group->title(), title);
        QCOMPARE(group->geometry(), rect);
        QVERIFY(!group->isCheckable());
    }

    // groups() can only find listed groups that are missing. This count catches the opposite case,
    // a group added to the form without a row; a new group needs both a row above and a new number
    // here.
    void everyGroupIsListed() { QCOMPARE(window()->findChildren<QGroupBox*>().size(), 10); }

    // Holds a selection of the controls, not the full set, with positions relative to their group:
    // "pick" at (10, 80) in groupBox_2, itself at (20, 10), lies at (30, 90) in the central
    // widget. Values must be streamed in the order of the columns. For a QComboBox or QFrame row
    // the text stays empty, because controls() does not compare it.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("focus");
        // Qt Test checks each value against the type of its column, which is int here, so the enum
        // values are converted before they are streamed.
        const int click = Qt::ClickFocus;
        const int none = Qt::NoFocus;
        // Despite its name this is not Qt::StrongFocus but the marker that sends controls() to
        // defaultFocus(). A QComboBox row with it expects ClickFocus, a QLineEdit row whatever a
        // new QLineEdit has.
        const int strong = kindDefault;

        QTest::newRow("encoding label")
            << "label_19"
            << "QLabel"
            << "groupBox_2" << QRect(20, 30, 151, 21) << "expect ALE encoding:" << kindDefault;
        QTest::newRow("input encoding") << "comboBox_aleinputencoding"
                                        << "QComboBox"
                                        << "groupBox_2" << QRect(10, 50, 161, 21) << "" << strong;
        // Push buttons state their policy in the row, since defaultFocus() has no case for them.
        // The three buttons here are 30 apart, at 80, 110 and 140; the last ends at 140 + 23 =
        // 163, within the group's height of 171.
        QTest::newRow("pick") << "picksource"
                              << "QPushButton"
                              << "groupBox_2" << QRect(10, 80, 161, 23) << "Pick ale, xlsx or csv"
                              << click;
        QTest::newRow("merge") << "picksource_merge"
                               << "QPushButton"
                               << "groupBox_2" << QRect(10, 110, 161, 23)
                               << "Merge ale, xlsx or csv" << click;
        QTest::newRow("append") << "picksource_append"
                                << "QPushButton"
                                << "groupBox_2" << QRect(10, 140, 161, 23)
                                << "Append ale, xlsx or csv" << click;

        // Wider than the Part's 161: "FILM_FORMAT 35mm, 2 perf" is shown whole.
        QTest::newRow("film format") << "comboBox_format_film"
                                     << "QComboBox"
                                     << "groupBox_8" << QRect(10, 60, 169, 21) << "" << strong;
        QTest::newRow("fps") << "comboBox_FPS"
                             << "QComboBox"
                             << "groupBox_8" << QRect(10, 90, 161, 21) << "" << strong;

        QTest::newRow("output encoding") << "comboBox_aleoutputencoding"
                                         << "QComboBox"
                                         << "groupBox_9" << QRect(10, 40, 81, 21) << "" << strong;
        QTest::newRow("save ale") << "pushButton_saveale"
                                  << "QPushButton"
                                  << "groupBox_9" << QRect(100, 38, 81, 23) << "Save ALE" << click;
        QTest::newRow("save csv") << "pushButton_savecsv"
                                  << "QPushButton"
                                  << "groupBox_9" << QRect(100, 70, 81, 23) << "Save CSV" << click;

        QTest::newRow("delete list") << "comboBox_column_delete"
                                     << "QComboBox"
                                     << "groupBox" << QRect(10, 30, 151, 21) << "" << strong;
        QTest::newRow("rename") << "pushButton_renamecolumn"
                                << "QPushButton"
                                << "groupBox" << QRect(90, 60, 71, 23) << "Rename" << click;
        QTest::newRow("new name") << "lineEdit_newcolumn"
                                  << "QLineEdit"
                                  << "groupBox" << QRect(10, 130, 141, 20) << "" << strong;
        QTest::newRow("add column")
            << "pushButton_addcolumn"
            << "QPushButton"
            << "groupBox" << QRect(10, 170, 111, 23) << "Add column" << click;

        // Sources 1 and 6 stand for the rows between them: 30 + 5 * 30 = 180, a step of 30. "plus
        // label 5" fits the same step with 30 + 4 * 30 = 150. A shift of one of the lists in
        // between would not be noticed here.
        QTest::newRow("source 1") << "comboBox_column_1"
                                  << "QComboBox"
                                  << "groupBox_4" << QRect(10, 30, 111, 21) << "" << strong;
        QTest::newRow("source 6") << "comboBox_column_6"
                                  << "QComboBox"
                                  << "groupBox_4" << QRect(10, 180, 111, 21) << "" << strong;
        QTest::newRow("plus label 5") << "label_8"
                                      << "QLabel"
                                      << "groupBox_4" << QRect(130, 150, 21, 21) << "+" << none;
        QTest::newRow("text 6") << "lineEdit_plus_6"
                                << "QLineEdit"
                                << "groupBox_4" << QRect(150, 180, 81, 20) << "" << strong;
        // A plain QFrame has no "text" property, so the empty text of this row is never compared.
        // Its shape and shadow are checked in lineIsSunkenHorizontal().
        QTest::newRow("line") << "line"
                              << "QFrame"
                              << "groupBox_4" << QRect(10, 200, 221, 16) << "" << none;
        QTest::newRow("target") << "comboBox_column_target"
                                << "QComboBox"
                                << "groupBox_4" << QRect(10, 220, 111, 21) << "" << strong;
        QTest::newRow("merge set") << "pushButton_setmerge"
                                   << "QPushButton"
                                   << "groupBox_4" << QRect(180, 218, 51, 23) << "Set" << click;

        QTest::newRow("set to") << "lineEdit_plus_7"
                                << "QLineEdit"
                                << "groupBox_5" << QRect(180, 30, 241, 20) << "" << strong;
        QTest::newRow("arrow") << "label_11"
                               << "QLabel"
                               << "groupBox_5" << QRect(130, 60, 21, 21) << "->" << none;
        // The radio buttons take no focus at all, which differs from Qt's usual policy for them,
        // so the rows say so outright.
        QTest::newRow("upper") << "radioButton_upper"
                               << "QRadioButton"
                               << "groupBox_5" << QRect(150, 60, 151, 17) << "Force UPPERCASE"
                               << none;
        QTest::newRow("lower") << "radioButton_lower"
                               << "QRadioButton"
                               << "groupBox_5" << QRect(300, 60, 131, 17) << "Force lowercase"
                               << none;
        QTest::newRow("remove ext")
            << "checkBox_remove_extention"
            << "QCheckBox"
            << "groupBox_5" << QRect(270, 120, 161, 20) << "remove extention too" << strong;
        // Shown from the preferences of a first start.
        QTest::newRow("last char") << "lineEdit_lastchar"
                                   << "QLineEdit"
                                   << "groupBox_5" << QRect(340, 150, 41, 20) << "20" << strong;
        QTest::newRow("range set") << "pushButton_limitedchars"
                                   << "QPushButton"
                                   << "groupBox_5" << QRect(430, 146, 51, 23) << "Set" << click;
        // The listed track boxes are corners of a grid: V has a row to itself at y 200, and the
        // numbered boxes follow in rows of eight, 50 apart across and 20 down. trackBoxes() covers
        // the names and labels of the full set, without positions.
        QTest::newRow("track V") << "checkBox_ch_0"
                                 << "QCheckBox"
                                 << "groupBox_5" << QRect(20, 200, 41, 17) << "V" << strong;
        // Eighth in its row: 20 + 7 * 50 = 370.
        QTest::newRow("track A8") << "checkBox_ch_8"
                                  << "QCheckBox"
                                  << "groupBox_5" << QRect(370, 220, 41, 17) << "A8" << strong;
        // A9 is the one narrow box of its row.
        QTest::newRow("track A9") << "checkBox_ch_9"
                                  << "QCheckBox"
                                  << "groupBox_5" << QRect(20, 240, 41, 17) << "A9" << strong;
        QTest::newRow("track A10") << "checkBox_ch_10"
                                   << "QCheckBox"
                                   << "groupBox_5" << QRect(70, 240, 51, 17) << "A10" << strong;
        // Eighth box of the third numbered row: x is again 20 + 7 * 50 = 370, and y is 220 + 2 *
        // 20 = 260. From A10 on the wider 51 leaves no room to spare at a step of 50.
        QTest::newRow("track A24") << "checkBox_ch_24"
                                   << "QCheckBox"
                                   << "groupBox_5" << QRect(370, 260, 51, 17) << "A24" << strong;
        QTest::newRow("no tracks") << "pushButton_notracks"
                                   << "QPushButton"
                                   << "groupBox_5" << QRect(100, 284, 61, 20) << "None" << click;

        QTest::newRow("prefix") << "lineEdit_plus_10"
                                << "QLineEdit"
                                << "groupBox_6" << QRect(20, 30, 81, 20) << "*" << strong;
        QTest::newRow("extract") << "comboBox_column_extract"
                                 << "QComboBox"
                                 << "groupBox_6" << QRect(10, 70, 111, 21) << "" << strong;
        QTest::newRow("delimiter") << "lineEdit_searchdelim"
                                   << "QLineEdit"
                                   << "groupBox_6" << QRect(20, 150, 81, 20) << "|" << strong;
        QTest::newRow("clipboard")
            << "checkBox_clipboard"
            << "QCheckBox"
            << "groupBox_6" << QRect(10, 200, 111, 17) << " + clipboard" << strong;
        QTest::newRow("save as") << "pushButton_savesearchtxt"
                                 << "QPushButton"
                                 << "groupBox_6" << QRect(9, 220, 101, 23) << "save as" << click;

        QTest::newRow("tc source") << "comboBox_column_timecodesource"
                                   << "QComboBox"
                                   << "groupBox_7" << QRect(10, 30, 121, 21) << "" << strong;
        QTest::newRow("frames or tc")
            << "label_framesortc"
            << "QLabel"
            << "groupBox_7" << QRect(20, 60, 151, 21) << "(Frames or TC)" << none;
        QTest::newRow("operator") << "comboBox_timecodeoperator"
                                  << "QComboBox"
                                  << "groupBox_7" << QRect(130, 80, 101, 21) << "" << strong;
        QTest::newRow("digits label")
            << "label_digitamount"
            << "QLabel"
            << "groupBox_7" << QRect(20, 120, 111, 21) << "Amount of digits:" << none;
        QTest::newRow("tc set") << "pushButton_settimecode"
                                << "QPushButton"
                                << "groupBox_7" << QRect(190, 157, 51, 23) << "Set" << click;

        QTest::newRow("current") << "label_23"
                                 << "QLabel"
                                 << "groupBox_10" << QRect(10, 30, 51, 16) << "Current:" << none;
        // The exception among the lists: it takes no focus even when clicked, so it must not use
        // the kindDefault marker, which would expect ClickFocus.
        QTest::newRow("presets") << "comboBox_binview"
                                 << "QComboBox"
                                 << "groupBox_10" << QRect(70, 30, 91, 26) << "" << none;
        QTest::newRow("save preset") << "pushButton_savebinview"
                                     << "QPushButton"
                                     << "groupBox_10" << QRect(170, 30, 61, 21) << "Save" << click;
        QTest::newRow("visibility") << "comboBox_allheaders"
                                    << "QComboBox"
                                    << "groupBox_10" << QRect(70, 66, 161, 26) << "" << click;

        QTest::newRow("info") << "info"
                              << "QLabel"
                              << "groupBox_3" << QRect(20, 20, 1331, 31) << "Info:" << kindDefault;
    }
    // Looks the control up as a plain QWidget, so that a name carried by the wrong kind of control
    // fails at the class comparison with both class names shown, instead of looking like a missing
    // control.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, group);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        QFETCH(int, focus);
        auto* widget = window()->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        // className() is the exact class, not a base class. Replacing a control with a subclass
        // that has its own Q_OBJECT would fail here even if it behaves the same.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        QCOMPARE(widget->parent()->objectName(), group);
        QCOMPARE(widget->geometry(), rect);
        // property() gives an invalid value for a class without "text", such as QFrame. Combo
        // boxes are left out on purpose; comboItems() and columnLists() look at their contents.
        if (widget->property("text").isValid() && !qobject_cast<QComboBox*>(widget))
            QCOMPARE(widget->property("text").toString(), text);
        QCOMPARE(int(widget->focusPolicy()), focus == kindDefault ? defaultFocus(kind) : focus);
    }

    // The window wires, fills and reads its panel by one table; every entry
    // must name a control of the form of the kind it says, and every list,
    // field and box of the panel must have an entry.
    void bindingsTableMatchesTheForm() {
        static const std::map<ControlKind, QString> kinds{
            {ControlKind::ComboBox, QStringLiteral("QComboBox")},
            {ControlKind::LineEdit, QStringLiteral("QLineEdit")},
            {ControlKind::CheckBox, QStringLiteral("QCheckBox")},
            {ControlKind::RadioButton, QStringLiteral("QRadioButton")}};
        // Names met in the table so far. It serves both directions of the test: first to refuse a
        // second entry for the same control, then to look up the controls found on the form.
        QSet<QString> bound;
        // First direction, from table to form. A misspelt name stops at the null check, and a
        // wrong kind at the class comparison.
        for (const ControlBinding& b : controlBindings()) {
            const QString name = QString::fromStdString(b.objectName);
            auto* widget = window()->findChild<QWidget*>(name);
            QVERIFY2(widget, qPrintable(name));
            // at() throws if the kind is not in the map, so a new ControlKind used by the table
            // needs its class name added above.
            QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kinds.at(b.kind));
            QVERIFY2(!bound.contains(name), qPrintable(name));
            bound.insert(name);
        }
        // Second direction, from form to table. Labels and push buttons are passed over, and so
        // are controls without an object name, since the table could not refer to them.
        for (QWidget* w : window()->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
            // Combo boxes own a line edit of their own only when editable.
            if (control && !w->objectName().isEmpty() && !qobject_cast<QComboBox*>(w->parent()))
                QVERIFY2(bound.contains(w->objectName()), qPrintable(w->objectName()));
        }
    }

    void lineIsSunkenHorizontal() {
        auto* line = window()->findChild<QFrame*>(QStringLiteral("line"));
        QVERIFY(line);
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
    }

    // pointSize() is -1 for a font whose size was set in pixels, so the form has to set this size
    // in points.
    void previewLineIsLarger() {
        auto* info = window()->findChild<QLabel*>(QStringLiteral("info"));
        QVERIFY(info);
        QCOMPARE(info->font().pointSize(), 12);
    }

    void trackBoxes() {
        // Every track box exists once, named by its number, labelled V or An.
        for (int n = 0; n <= 24; ++n) {
            // For n = 0 this is "checkBox_ch_0" with the label "V"; for n = 10 it is
            // "checkBox_ch_10" with "A10". The number in the name carries no leading zero.
            const QString name = QStringLiteral("checkBox_ch_%1").arg(n);
            // findChildren() rather than findChild(), which would return one match and hide a
            // second box of the same name. Comparing the size first also ensures that front() has
            // an element.
            const auto boxes = window()->findChildren<QCheckBox*>(name);
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.front()->text(),
                     n == 0 ? QStringLiteral("V") : QStringLiteral("A%1").arg(n));
        }
    }

    // The name alone decides which lists are refilled, so naming an unrelated list with "column_"
    // in it would change its behaviour. This test fails when such a list appears or an expected
    // one is renamed. The counts of 0 hold because no file has been loaded into the shared window.
    void columnLists() {
        // The display refills every list whose name holds "column_"; there are
        // exactly these, and they start empty.
        const QStringList expected = {"comboBox_column_1",
                                      "comboBox_column_2",
                                      "comboBox_column_3",
                                      "comboBox_column_4",
                                      "comboBox_column_5",
                                      "comboBox_column_6",
                                      "comboBox_column_7",
                                      "comboBox_column_8",
                                      "comboBox_column_9",
                                      "comboBox_column_delete",
                                      "comboBox_column_extract",
                                      "comboBox_column_remove_path",
                                      "comboBox_column_replace",
                                      "comboBox_column_target",
                                      "comboBox_column_timecodesource",
                                      "comboBox_column_timecodetarget"};
        QStringList found;
        for (const QComboBox* box : window()->findChildren<QComboBox*>())
            if (box->objectName().contains(QStringLiteral("column_"))) {
                found.append(box->objectName());
                QCOMPARE(box->count(), 0);
            }
        // findChildren() follows the object tree, not the alphabet, so both lists are sorted
        // before comparing. Sorting keeps duplicates, so two lists with the same name would still
        // fail.
        found.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        QCOMPARE(found, sortedExpected);
    }

    // Order counts as well as wording, as the lists are compared item by item. The last two rows
    // state that those lists have no items at the start.
    void comboItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("video format")
            << "comboBox_format"
            << QStringList{"VIDEO_FORMAT PAL", "VIDEO_FORMAT NTSC", "VIDEO_FORMAT 720",
                           "VIDEO_FORMAT 1080", "VIDEO_FORMAT CUSTOM"};
        QTest::newRow("film format")
            << "comboBox_format_film"
            << QStringList{"FILM_FORMAT 35mm, 2 perf", "FILM_FORMAT 35mm, 3 perf",
                           "FILM_FORMAT 35mm, 4 perf"};
        QTest::newRow("fps") << "comboBox_FPS"
                             << QStringList{"FPS 23.976", "FPS 24",     "FPS 25", "FPS 29.97",
                                            "FPS 30",     "FPS 47.952", "FPS 48", "FPS 50",
                                            "FPS 59.94",  "FPS 60"};
        QTest::newRow("operator") << "comboBox_timecodeoperator"
                                  << QStringList{"Add", "Subtract", "To Frames"};
        QTest::newRow("digits") << "comboBox_digitamount"
                                << QStringList{"As needed", "3", "4", "5", "6", "7", "8", "9"};
        QTest::newRow("presets") << "comboBox_binview" << QStringList{};
        QTest::newRow("visibility") << "comboBox_allheaders" << QStringList{};
    }
    void comboItems() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        auto* box = window()->findChild<QComboBox*>(name);
        QVERIFY2(box, qPrintable(name));
        QCOMPARE(itemTexts(box), items);
    }

    // Checks the table's place and its state before a file is loaded. Only the position is
    // compared, not the size.
    void table() {
        auto* table = window()->findChild<QTableView*>(QStringLiteral("tableWidget"));
        QVERIFY(table);
        QCOMPARE(table->parent()->objectName(), QStringLiteral("centralwidget"));
        QCOMPARE(table->pos(), QPoint(20, 410));
        // The table takes the keys when clicked or tabbed to.
        QCOMPARE(table->focusPolicy(), Qt::StrongFocus);
        // With minimum and maximum both 28, layout and contents cannot change the header's height.
        QCOMPARE(table->horizontalHeader()->height(), 28);
        QCOMPARE(table->horizontalHeader()->minimumHeight(), 28);
        QCOMPARE(table->horizontalHeader()->maximumHeight(), 28);
        // Movable sections let the user drag columns, after which the visual order can differ from
        // the model's column numbers.
        QVERIFY(table->horizontalHeader()->sectionsMovable());
        QCOMPARE(table->horizontalHeader()->count(), 0);
        // Accepts either no model or a model without rows; the null test has to come first because
        // the second half uses the pointer.
        QVERIFY(!table->model() || table->model()->rowCount() == 0);
    }

    void menuBar() {
        QMenuBar* bar = window()->menuBar();
        QCOMPARE(bar->objectName(), QStringLiteral("menubar"));
        QStringList titles;
        QStringList names;
        for (const QAction* action : bar->actions()) {
            titles.append(action->text());
            // menu() is null for an action that opens no menu, so this loop relies on every entry
            // of the bar being a menu.
            names.append(action->menu()->objectName());
        }
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas of the list would otherwise split it into several macro arguments.
        QCOMPARE(titles, (QStringList{"File", "Edit", "Setup", "Help"}));
        QCOMPARE(names, (QStringList{"menuFile", "menuEdit", "menuSetup", "menuHelp"}));
        QCOMPARE(bar->height(), 22);
        QVERIFY(window()->findChild<QStatusBar*>(QStringLiteral("statusbar")));
    }

    // The whole list of entries is compared, so an added, dropped or moved entry fails. The
    // "Setup" row ends with a separator, which has to stay in the expected list as its last "---".
    void menus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("file: only Quit") << "menuFile" << QStringList{"Quit"};
        QTest::newRow("edit") << "menuEdit"
                              << QStringList{"Undo",         "Redo",         "---",       "Copy",
                                             "Paste",        "---",          "Check log", "---",
                                             "Save recipe…", "Apply recipe…"};
        QTest::newRow("setup") << "menuSetup"
                               << QStringList{
                                      "23.976",   "24", "25", "29.97 drop", "29.97 non-drop", "30",
                                      "47.952",   "48", "50", "59.94 drop", "59.94 non-drop", "60",
                                      "From ALE", "---"};
        QTest::newRow("help") << "menuHelp" << QStringList{"Open the manual", "About"};
    }
    void menus() {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        auto* found = window()->findChild<QMenu*>(menu);
        QVERIFY2(found, qPrintable(menu));
        QCOMPARE(actionTexts(found), entries);
    }

    // Complements menus(), which sees texts, by checking the actions under their object names. An
    // empty shortcut means that the action must have none.
    void actions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("checkable");
        QTest::newRow("quit") << "action_quit"
                              << "" << false;
        QTest::newRow("undo") << "actionUndo"
                              << "Ctrl+Z" << false;
        QTest::newRow("redo") << "actionRedo"
                              << "Ctrl+Shift+Z" << false;
        QTest::newRow("copy") << "actionCopy"
                              << "Ctrl+C" << false;
        QTest::newRow("paste") << "actionPaste"
                               << "Ctrl+V" << false;
        QTest::newRow("check log") << "actionCheck_log"
                                   << "Ctrl+K" << false;
        QTest::newRow("save recipe") << "actionSave_recipe"
                                     << "" << false;
        QTest::newRow("apply recipe") << "actionApply_recipe"
                                      << "" << false;
        // These thirteen names stand in the same order as the entries of the "setup" row in
        // menus_data(). They share one expectation, checkable and without a shortcut, so the loop
        // adds their rows, with the object name doubling as the row name.
        const char* setup[] = {"action23_976",
                               "action24",
                               "action25",
                               "action29_97_drop",
                               "action29_97_non_drop",
                               "action30",
                               "action47_952",
                               "action48",
                               "action50",
                               "action59_94drop",
                               "action59_94_non_drop",
                               "action60",
                               "actionSame_as_ale"};
        for (const char* name : setup)
            QTest::newRow(name) << name << "" << true;
        QTest::newRow("manual") << "actionOpen_the_manual"
                                << "" << false;
        QTest::newRow("about") << "actionAbout"
                               << "" << false;
    }
    void actions() {
        QFETCH(QString, name);
        QFETCH(QString, shortcut);
        QFETCH(bool, checkable);
        auto* action = window()->findChild<QAction*>(name);
        QVERIFY2(action, qPrintable(name));
        // PortableText spells a shortcut the same way on every platform, whereas the native form
        // may use symbols. The comparison also fixes the keys themselves: a standard redo key that
        // resolves to Ctrl+Y somewhere would fail against "Ctrl+Shift+Z".
        QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
        QCOMPARE(action->isCheckable(), checkable);
        // The frame-rate handlers keep one rate checked, the stored one (25 on
        // a first start); the entries are not grouped.
        QCOMPARE(action->isChecked(), name == QLatin1String("action25"));
        // Without a group Qt does not uncheck the other rates when one is chosen; that exclusivity
        // is left to the handlers.
        QVERIFY(!action->actionGroup());
    }
};

// Runs the class for a caller that must already have created the QApplication, since the tests
// make widgets. The result is qExec()'s: 0 when everything passed, otherwise not 0. The arguments
// go to Qt Test, which can use them to pick single functions; initTestCase() still runs first
// then.
int runFormTests(int argc, char** argv) {
    FormTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_form.moc"
