// Nothing cut: with the theme applied as at start-up, every label's, button's,
// box's, group title's, tab's and list entry's text fits its control at the
// default size, in the window and in the merge options dialog, and so does
// every text the window itself writes into its labels there.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <sstream>

#include "app/appcontext.h"
#include "app/startup.h"
#include "commands/tccolumn.h"
#include "guihelpers.h"
#include "merge/merge_file_gui.h"

namespace rowmend::test {

namespace {

// One line of the failure report. The object name tells which control is meant, since several can
// carry the same text, and the two widths or heights show by how many pixels it is cut.
QString needs(const QWidget* w, const QString& text, int needed, int room) {
    return QStringLiteral("%1 \"%2\": needs %3 px, has %4")
        .arg(w->objectName(), text)
        .arg(needed)
        .arg(room);
}

// Adds to `cut` instead of failing, so one run reports all the labels that are too small. A label
// without word wrap is checked for width and for height separately and can therefore add two
// lines.
void checkLabel(const QLabel* label, QStringList& cut) {
    const QString text = label->text();
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(label->font());
    // The margin lies inside the contents rectangle and is not available to the text, so it comes
    // off on all four sides.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    if (label->wordWrap()) {
        // Lays the text out in the width the label has and measures the result. Too many lines
        // make it too high; a single word longer than a line makes it too wide, since wrapping
        // does not break words.
        const QRect needed = metrics.boundingRect(QRect(QPoint(0, 0), room.size()),
                                                  int(label->alignment()) | Qt::TextWordWrap, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            cut.append(needs(label, text, needed.height(), room.height()) +
                       QStringLiteral(" high"));
        return;
    }
    if (metrics.horizontalAdvance(text) > room.width())
        cut.append(needs(label, text, metrics.horizontalAdvance(text), room.width()));
    if (metrics.height() > room.height())
        cut.append(needs(label, text, metrics.height(), room.height()) + QStringLiteral(" high"));
}

// The room a button's style leaves for its text.
void checkButton(const QAbstractButton* button, QStyle::SubElement contents, QStringList& cut) {
    if (button->text().isEmpty())
        return;
    QStyleOptionButton option;
    // Filled by hand because the widgets' own initStyleOption() is protected. The style then
    // answers with the theme's padding and, for check boxes and radio buttons, the space of the
    // indicator already taken off.
    option.initFrom(button);
    option.text = button->text();
    const int room = button->style()->subElementRect(contents, &option, button).width();
    const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
    if (needed > room)
        cut.append(needs(button, button->text(), needed, room));
}

void checkGroupTitle(const QGroupBox* group, QStringList& cut) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    // These are the values the style needs to place the title as it does when painting; a
    // different alignment or a missing frame would give another rectangle.
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = group->alignment();
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    const int needed = QFontMetrics(group->font()).horizontalAdvance(group->title());
    // The title must fit its own rectangle and that one the group's frame.
    if (needed > title.width() || title.right() >= group->width() - 1)
        cut.append(needs(group, group->title(), title.left() + needed, group->width() - 1));
}

// The entries of a list, each as the closed list shows it when chosen; with
// `everyEntry` false only the one shown (lists of names the platform gives).
void checkList(const QComboBox* box, bool everyEntry, QStringList& cut) {
    // Whether the list is editable matters, since a style may leave a different space for a typed
    // entry than for a fixed one. The drop-down arrow is outside the rectangle asked for.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const int room =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width();
    const QFontMetrics metrics(box->font());
    QStringList entries;
    if (everyEntry)
        entries = comboItems(box);
    else
        entries.append(box->currentText());
    for (const QString& entry : entries)
        if (metrics.horizontalAdvance(entry) > room)
            cut.append(needs(box, entry, metrics.horizontalAdvance(entry), room));
}

// Measured against the whole rectangle of each tab, which the tab bar gives up when there is too
// little room for all of them.
void checkTabs(const QTabBar* bar, QStringList& cut) {
    const QFontMetrics metrics(bar->font());
    for (int i = 0; i < bar->count(); ++i)
        if (metrics.horizontalAdvance(bar->tabText(i)) > bar->tabRect(i).width())
            cut.append(needs(bar, bar->tabText(i), metrics.horizontalAdvance(bar->tabText(i)),
                             bar->tabRect(i).width()));
}

// Every text of `top` and its children that its control cuts.
QStringList cutTexts(QWidget* top, const QStringList& platformLists = {}) {
    QStringList cut;
    // The search goes down through all levels and includes hidden widgets. Each widget goes to the
    // first check whose type matches, and widgets of other types are passed over.
    for (QWidget* w : top->findChildren<QWidget*>()) {
        // Style and font are otherwise applied when a widget is first shown. Measuring before that
        // would use the wrong font for widgets on a page not yet opened.
        w->ensurePolished();
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label, cut);
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            checkButton(box, QStyle::SE_CheckBoxContents, cut);
        else if (auto* radio = qobject_cast<QRadioButton*>(w))
            checkButton(radio, QStyle::SE_RadioButtonContents, cut);
        else if (auto* button = qobject_cast<QPushButton*>(w))
            checkButton(button, QStyle::SE_PushButtonContents, cut);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            checkGroupTitle(group, cut);
        else if (auto* list = qobject_cast<QComboBox*>(w))
            checkList(list, !platformLists.contains(list->objectName()), cut);
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            checkTabs(bar, cut);
    }
    return cut;
}

// The encoding lists hold the platform's names, some of them as long as
// "Extended_UNIX_Code_Packed_Format_for_Japanese": the open list shows them
// whole, the closed one the chosen name.
const QStringList encodingLists{"comboBox_aleinputencoding", "comboBox_aleoutputencoding"};

} // namespace

// The theme belongs to the whole application and not to one window, so it is applied once for all
// tests here and the earlier look is put back at the end.
class FitTest : public QObject {
    Q_OBJECT

    AppLook m_before;

private slots:
    void initTestCase() {
        // Has to come before applyResources(), or the theme itself would be remembered as the look
        // to restore. An incomplete set of resources fails at once, since measuring with a
        // substitute font would prove nothing.
        m_before = AppLook();
        std::ostringstream out;
        QVERIFY(applyResources(*qApp, AppContext(resourcesFolder()), out).complete());
    }
    void cleanupTestCase() { m_before.restore(); }
    // Runs before each test and each data row, so that no stored choice from an earlier one
    // changes what the lists and labels say.
    void init() { forgetPreferences(); }

    void windowAtItsDefaultSize() {
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        w->show();
        // Sizes are final only once the window has been laid out and shown. The exact size is
        // checked next, because texts that fit a larger window would say nothing about the default
        // one.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->size(), QSize(1575, 727));
        const QStringList cut = cutTexts(w, encodingLists);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void everyRateTheTimecodeGroupSays() {
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* rate = control<QLabel>(w, "label_rate");
        // The logs are varied to bring out different texts: no log, one without a rate in its
        // header, one with a rate of 26, and one with 59.94 whose first Start is written with a
        // semicolon. The copies are taken before the headers are set, so noFps stays without one.
        Ale noFps;
        noFps.initcontent({"Start"});
        Ale unknownFps = noFps;
        unknownFps.header = {"Heading", "FPS\t26", "Column"};
        Ale film = noFps;
        film.header = {"Heading", "FPS\t59.94", "Column"};
        film.setcontent({"01:00:00;00"});
        QStringList said{QString::fromStdString(rateInForce(nullptr, "0", "Start")),
                         QString::fromStdString(rateInForce(&noFps, "0", "Start")),
                         QString::fromStdString(rateInForce(&unknownFps, "0", "Start")),
                         QString::fromStdString(rateInForce(&film, "0", "Start"))};
        // Here the setting names the rate and no log is given, which brings out further texts for
        // the same label.
        for (const char* setting : {"23.976", "29.97d", "59.94", "47.952"})
            said.append(QString::fromStdString(rateInForce(nullptr, setting, "Start")));
        QStringList cut;
        for (const QString& text : said) {
            // No events are processed between setting the text and measuring, so the label keeps
            // the room the default layout gave it instead of growing with the text.
            rate->setText(text);
            checkLabel(rate, cut);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void mergeDialogOnBothTabs_data() {
        QTest::addColumn<QStringList>("copied");
        QTest::newRow("nothing chosen") << QStringList{};
        QTest::newRow("two chosen") << QStringList{"Scene", "Take"};
        QStringList many;
        // Enough names that a text listing them all would be far longer than the dialog is wide.
        for (int i = 1; i <= 30; ++i)
            many.append(QStringLiteral("Sound column %1").arg(i));
        QTest::newRow("thirty chosen") << many;
    }
    void mergeDialogOnBothTabs() {
        QFETCH(QStringList, copied);
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        std::vector<std::string> names{"Roll", "Start", "End", "Scene", "Take"};
        std::vector<std::string> chosen;
        // Scene and Take are already among the names; the Sound columns are added, so that every
        // chosen column is also one the dialog is offered.
        for (const QString& name : copied) {
            chosen.push_back(name.toStdString());
            if (name.startsWith(QLatin1String("Sound")))
                names.push_back(name.toStdString());
        }
        // Must be stored before the dialog is built, which is given these preferences.
        w->preferences().set("columnstocopy", chosen);
        // As the window builds it: over the window, from its preferences.
        Merge_file_gui dialog(w->preferences(), {"Name", "Start", "End", "Tape"}, names, {}, w);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A page that is not in front may not have its final layout, so each is brought forward
        // before measuring. No list is excepted here, so every entry of every list has to fit.
        for (int tab : {0, 1}) {
            control<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(tab);
            const QStringList cut = cutTexts(&dialog);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        }
        dialog.reject();
    }
};

// The test object lives for this one call, and the result is again the number of failures.
int runFitTests(int argc, char** argv) {
    FitTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_fit.moc"
