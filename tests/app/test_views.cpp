// The table and its column view: default widths, the preset list, damaged
// presets, showing and hiding columns through the list, moving and resizing
// columns, presets saved and loaded again, wide logs, and the column lists
// the display keeps in step with the document.

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

#include <memory>

#include "app/alemodel.h"
#include "commands/columnview.h"
#include "document/fileread.h"
#include "document/savefile.h"
#include "guihelpers.h"

namespace rowmend::test {

namespace {

// A CSV file with these names and one row "<name>1" under each.
QByteArray csvWith(const QStringList& names) {
    // With "Name" and "Start" the result is the two lines "Name,Start" and "Name1,Start1". Nothing
    // is quoted, so the names must not hold commas or quotes. Each cell tells which column it came
    // from, which lets a test notice mixed-up columns.
    QStringList cells;
    for (const QString& name : names)
        cells.append(name + QLatin1Char('1'));
    return (names.join(QLatin1Char(',')) + QStringLiteral("\r\n") + cells.join(QLatin1Char(',')) +
            QStringLiteral("\r\n"))
        .toUtf8();
}

QString viewsFile(Mywindow* window, const QString& name) {
    // Takes the file name with its ending, unlike the two helpers below, which take the preset's
    // name and add ".json" themselves.
    return QString::fromStdString(
        (window->preferences().viewsFolder() / name.toStdString()).string());
}

std::optional<ColumnView> presetOnDisk(Mywindow* window, const QString& name) {
    std::string text;
    // An unreadable file gives an empty result, so callers check the result before they look into
    // it.
    if (!readWholeFile(window->preferences().viewsFolder() / (name.toStdString() + ".json"), text))
        return std::nullopt;
    return parsePreset(text);
}

// Writes a preset file for the next window and makes it the current preset.
bool storePreset(const QString& name, const QByteArray& content) {
    // Has to run before the window is made, since it changes the stored preferences that the
    // window starts with. The preset file is written only if saving the preferences worked.
    Prefs stored = storedPreferences();
    stored.set("binview", name.toStdString());
    return stored.saveprefs() &&
           writeFile(QString::fromStdString(
                         (stored.viewsFolder() / (name.toStdString() + ".json")).string()),
                     content);
}

// The view keeps std::vector, while the header helpers and the test rows use QVector. Converting
// lets QCOMPARE take both.
QVector<int> qvec(const std::vector<int>& values) {
    return QVector<int>(values.begin(), values.end());
}

// Goes by document column and not by position on screen, so moving columns does not reorder the
// result. Qt reports a hidden column's size as 0.
QVector<int> sectionSizes(const QHeaderView* header) {
    QVector<int> sizes;
    for (int i = 0; i < header->count(); ++i)
        sizes.append(header->sectionSize(i));
    return sizes;
}

QVector<bool> hiddenColumns(const QTableView* table) {
    QVector<bool> hidden;
    for (int i = 0; i < table->model()->columnCount(); ++i)
        hidden.append(table->isColumnHidden(i));
    return hidden;
}

// In document order, so in the views below index 0 is Name, 1 is Start and 2 is End.
const QStringList threeNames{"Name", "Start", "End"};

} // namespace

// The tests act as a user would, on the header, the lists and the buttons, and then look for the
// effect in up to three places: the table's header, the view held by the window, and the preset
// file with the "binview" preference that names the current one. Where something should last, the
// first window is closed and a second one opens the same log. Each slot ending in _data supplies
// the rows for the slot of the same name.
class ViewsTest : public FileTest {
    Q_OBJECT

    // A window over a log with these names, opened by the dialog.
    TestWindow openWith(const QStringList& names) {
        // The window is made in here, so a test that needs a stored preset or preference must
        // write it before calling this.
        writeFile(at("log.csv"), csvWith(names));
        TestWindow made = makeWindow();
        openByDialog(made, at("log.csv"));
        return made;
    }

private slots:

    void wheelOverTheViewListsChoosesNothing() {
        TestWindow made = openWith({"Name", "Start", "End"});
        Mywindow* w = made.window.get();
        for (const char* name : {"comboBox_allheaders", "comboBox_binview"}) {
            auto* box = control<QComboBox>(w, name);
            const QString before = box->currentText();
            // One notch of an ordinary wheel in each direction. A single direction could prove
            // nothing, since a list already standing on its first or last item cannot move further
            // that way.
            for (int delta : {120, -120}) {
                QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPoint(5, 5)), QPoint(),
                                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                  false);
                // Delivered directly and handled before the call returns, so the text can be
                // compared at once.
                QApplication::sendEvent(box, &wheel);
            }
            QCOMPARE(box->currentText(), before);
        }
        // The text alone is not enough for comboBox_allheaders: it goes back to "-----" after a
        // choice, so a column could have been hidden without the text showing it.
        for (int c = 0; c < 3; ++c)
            QVERIFY(!w->table()->isColumnHidden(c));
    }

    void defaultWidths_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("windowWidth");
        // The window is 40 wider than its table, so 1575 stands for a table of 1535.
        QTest::addColumn<QVector<int>>("widths"); // the view's list
        // These nine add up to 734. What the table has beyond that is shared equally among the
        // columns from the tenth on, rounded down.
        const QVector<int> fixed{92, 92, 92, 92, 130, 70, 60, 56, 50};

        // (1535 - 734) / 11 = 72.8
        QTest::newRow("20 columns, table 1535 wide") << 20 << 1575 << fixed + QVector<int>(11, 72);
        // (1000 - 734) / 3 = 88.67
        QTest::newRow("12 columns, table 1000 wide") << 12 << 1040 << fixed + QVector<int>(3, 88);
        // (1535 - 734) / 51 = 15: too narrow to read a heading, so 60 each.
        QTest::newRow("60 columns, table 1535 wide") << 60 << 1575 << fixed + QVector<int>(51, 60);
        // No tenth column, so there is nothing to share and the table's width plays no part.
        QTest::newRow("9 columns") << 9 << 1575 << fixed;
        // The view's list never gets shorter than the nine fixed widths here, even though only
        // five of them are used.
        QTest::newRow("5 columns: nine widths all the same") << 5 << 1575 << fixed;
    }
    void defaultWidths() {
        QFETCH(int, columns);
        QFETCH(int, windowWidth);
        QFETCH(QVector<int>, widths);
        QStringList names;
        for (int i = 1; i <= columns; ++i)
            names.append(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')));
        // Numbers are padded to two digits, so the first heading is "C01", which the check of the
        // preset's labels relies on.
        QVERIFY(writeFile(at("wide.csv"), csvWith(names)));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The default widths are worked out from the table's width when the log is opened. The
        // window must therefore be shown, resized and laid out before that.
        w->resize(windowWidth, 727);
        QCoreApplication::processEvents();
        // Confirms the difference of 40 that the test rows are calculated with. If the window's
        // margins change, this fails first, and not the widths.
        QCOMPARE(w->table()->width(), windowWidth - 40);

        openByDialog(made, at("wide.csv"));

        QVERIFY(w->columnView());
        QCOMPARE(qvec(w->columnView()->width), widths);
        // The header has only as many sections as the log has columns. With five columns it is
        // compared with the first five of the nine widths.
        QCOMPARE(sectionSizes(w->table()->horizontalHeader()), widths.mid(0, columns));
        QVector<int> order;
        for (int i = 0; i < columns; ++i)
            order.append(i);
        QCOMPARE(qvec(w->columnView()->order), order);
        // Saved as "all_headings", which becomes the current preset.
        QCOMPARE(w->preferences().text("binview"), std::string("all_headings"));
        QCOMPARE(control<QComboBox>(w, "comboBox_binview")->currentText(),
                 QStringLiteral("all_headings"));
        const auto saved = presetOnDisk(w, QStringLiteral("all_headings"));
        QVERIFY(saved);
        // The file must hold the same view as the window, so the next start can lay the table out
        // from it.
        QVERIFY(*saved == *w->columnView());
        // One label for each real column, unlike the width list, which may be longer.
        QCOMPARE(int(saved->labels.size()), columns);
        QCOMPARE(QString::fromStdString(saved->labels.front().first), QStringLiteral("C01"));
        QVERIFY(saved->labels.front().second);
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    void wideLogScrollsSideways() {
        QStringList names;
        for (int i = 1; i <= 60; ++i)
            names.append(QStringLiteral("Col%1").arg(i));
        QVERIFY(writeFile(at("wide.csv"), csvWith(names)));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        QVERIFY(showActive(w));
        openByDialog(made, at("wide.csv"));
        QTableView* table = w->table();
        QHeaderView* header = table->horizontalHeader();
        // The nine fixed widths stay; every column after them is readable.
        for (int i = 9; i < 60; ++i)
            QVERIFY2(header->sectionSize(i) >= 60, qPrintable(names[i]));
        QScrollBar* bar = table->horizontalScrollBar();
        // The bar appears only after the table has been laid out again, which can take another
        // turn of the event loop, so this check is repeated until it holds or time runs out.
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        // The last column can be brought into view, whole.
        const QModelIndex last = w->tableModel()->index(0, 59);
        // Makes sure the last cell starts out of view. Otherwise the check after scrolling would
        // pass without any scrolling.
        QVERIFY(!table->viewport()->rect().contains(table->visualRect(last)));
        table->scrollTo(last);
        QVERIFY(table->viewport()->rect().contains(table->visualRect(last)));
        // The heading "Col60" followed by the "1" that csvWith adds to every cell.
        QCOMPARE(last.data().toString(), QStringLiteral("Col601"));
    }

    void presetList_data() {
        QTest::addColumn<QStringList>("others"); // more files in the views folder
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("current");

        // Three reasons not to be listed: the ending is not in lower case, the ending is another
        // one, or the name starts with "_". With nothing left, the list shows the entry "None".
        QTest::newRow("only unlisted files")
            << QStringList{"Upper.JSON", "notes.txt", "_other.json"} << QStringList{"None"}
            << "None";
        // The current preset is still "_mine", which is not in the list, so the box stands on the
        // one entry it has.
        QTest::newRow("one listed")
            << QStringList{"Upper.JSON", "day1.json"} << QStringList{"day1"} << "day1";
    }
    void presetList() {
        QFETCH(QStringList, others);
        QFETCH(QStringList, listed);
        QFETCH(QString, current);
        // The current preset fits the log, so no default view is written;
        // its name starts with "_", so it is not listed.
        QVERIFY(storePreset(QStringLiteral("_mine"),
                            R"({"labels": {"Name": true, "Start": true, "End": true},
                                "order": [0, 1, 2], "width": [80, 90, 100]})"));
        const QString views = QString::fromStdString(storedPreferences().viewsFolder().string());
        // The content hardly matters, as the list goes by file names.
        for (const QString& file : others)
            QVERIFY(writeFile(views + QLatin1Char('/') + file, R"({"labels": {}})"));

        TestWindow made = openWith(threeNames);
        Mywindow* w = made.window.get();
        QCOMPARE(w->preferences().text("binview"), std::string("_mine"));
        // Shows that the stored preset was accepted. Had it not fitted, the default view would
        // have been written under this name.
        QVERIFY(!QFile::exists(viewsFile(w, QStringLiteral("all_headings.json"))));
        auto* box = control<QComboBox>(w, "comboBox_binview");
        QCOMPARE(comboItems(box), listed);
        QCOMPARE(box->currentText(), current);
        // The widths come from "_mine", although the list cannot show it as the current preset.
        QCOMPARE(sectionSizes(w->table()->horizontalHeader()), (QVector<int>{80, 90, 100}));

        // Choosing the entry "None" leaves everything as it is.
        if (pickText(box, QStringLiteral("None"))) {
            // Reached only in the first row, since the second has no entry "None" to pick.
            QCOMPARE(w->preferences().text("binview"), std::string("_mine"));
            QCOMPARE(qvec(w->columnView()->width), (QVector<int>{80, 90, 100}));
        }
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    void damagedPreset_data() {
        QTest::addColumn<QByteArray>("content");
        // Separates two kinds of damage: false for content that cannot be read as a preset at all,
        // true for one that can be read but does not describe the three columns of the log.
        QTest::addColumn<bool>("readable"); // a preset, though not one for this log

        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("not JSON") << QByteArray("{ \"labels\": ") << false;
        QTest::newRow("not an object") << QByteArray("[1, 2, 3]") << false;
        QTest::newRow("label not a boolean")
            << QByteArray(R"({"labels": {"Name": "yes", "Start": true, "End": true},
                              "order": [0, 1, 2], "width": [1, 2, 3]})")
            << false;
        QTest::newRow("order not numbers")
            << QByteArray(R"({"labels": {"Name": true, "Start": true, "End": true},
                              "order": ["0", "1", "2"], "width": [1, 2, 3]})")
            << false;
        // All three parts are needed: without the widths the file does not count as a preset,
        // however good its labels and order are.
        QTest::newRow("width missing")
            << QByteArray(R"({"labels": {"Name": true, "Start": true, "End": true},
                              "order": [0, 1, 2]})")
            << false;
        // The number is far above 2147483647, the largest 32-bit int. It has to be refused when
        // the file is read, and not cut down to some other index.
        QTest::newRow("index beyond int")
            << QByteArray(R"({"labels": {"Name": true, "Start": true, "End": true},
                              "order": [0, 1, 99999999999], "width": [1, 2, 3]})")
            << false;
        // Three columns allow the indexes 0 to 2, each once. Here 0 comes twice and 5 does not
        // exist, but the form is right, so the preset is readable and only fails to fit.
        QTest::newRow("order repeats and overruns")
            << QByteArray(R"({"labels": {"Name": true, "Start": false, "End": true},
                              "order": [0, 0, 5], "width": [10, 20, 30]})")
            << true;
        QTest::newRow("negative index")
            << QByteArray(R"({"labels": {"Name": true, "Start": true, "End": true},
                              "order": [-1, 0, 1], "width": [10, 20, 30]})")
            << true;
        // The labels and the order would fit. One width for three columns is what rules this
        // preset out.
        QTest::newRow("too few widths")
            << QByteArray(R"({"labels": {"Name": true, "Start": true, "End": true},
                              "order": [2, 1, 0], "width": [10]})")
            << true;
    }
    void damagedPreset() {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        // Also makes it the current preset, so the window meets it without any choice by the user.
        QVERIFY(storePreset(QStringLiteral("bad"), content));
        const QString views = QString::fromStdString(storedPreferences().viewsFolder().string());
        // Start-up and opening both meet the damaged preset; the default view
        // takes its place. A file that is no preset is put aside first, so
        // nothing of it is lost, and the user is told where it went.
        TestWindow made = openWith(threeNames);
        Mywindow* w = made.window.get();
        if (readable) {
            QCOMPARE(messageTexts(made.dialogs), QStringList());
        } else {
            const QStringList aside =
                QDir(views).entryList({QStringLiteral("bad.json.damaged-*")}, QDir::Files);
            // Exactly one file, although the preset is met twice: once it has been moved aside,
            // there is nothing left to move at the second meeting.
            QCOMPARE(aside.size(), 1);
            // The user's bytes must be kept as they were, so the preset can still be repaired by
            // hand.
            QCOMPARE(readFile(views + QLatin1Char('/') + aside.front()), content);
            QCOMPARE(messageTexts(made.dialogs).size(), 1);
            const QString said = messageTexts(made.dialogs).front();
            // Only the fixed parts of the message are compared. The reason in the parentheses
            // depends on the kind of damage.
            QVERIFY2(said.startsWith(QStringLiteral("The view preset ") + views +
                                     QStringLiteral("/bad.json could not be read (")),
                     qPrintable(said));
            QVERIFY2(said.endsWith(aside.front() + QLatin1Char('.')), qPrintable(said));
            // Emptied so that the check further down sees only messages that come up after this
            // point.
            made.dialogs->messages.clear();
        }
        // Worked out with the table's present width, which the window used too, as nothing has
        // resized it since the log was opened.
        const ColumnView defaults = defaultView({"Name", "Start", "End"}, w->table()->width());
        QVERIFY(w->columnView());
        QVERIFY(*w->columnView() == defaults);
        // The preference must leave "bad" as well, or the next start would meet the same preset
        // again.
        QCOMPARE(w->preferences().text("binview"), std::string("all_headings"));
        QCOMPARE(hiddenColumns(w->table()), (QVector<bool>{false, false, false}));
        QCOMPARE(shownHeadings(w->tableModel()), threeNames);

        // Chosen from the list later, a preset that does not fit gives the
        // default view again; one put aside is no longer listed.
        auto* presets = control<QComboBox>(w, "comboBox_binview");
        // A preset that can be read but does not fit stays in the list, as it may belong to
        // another log.
        QCOMPARE(presets->findText(QStringLiteral("bad")) >= 0, readable);
        if (readable)
            QVERIFY(pickText(presets, QStringLiteral("bad")));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QVERIFY(*w->columnView() == defaults);
        // Choosing "bad" must not leave it as the current preset, since the table does not show
        // it.
        QCOMPARE(w->preferences().text("binview"), std::string("all_headings"));
        QCOMPARE(w->table()->horizontalHeader()->logicalIndex(0), 0);
        QCOMPARE(shownColumn(w->tableModel(), 2), QStringList{"End1"});
    }

    void oddWidthsInAFittingPreset() {
        // Fits the log, but widths no column can use: the columns stay usable.
        QVERIFY(storePreset(QStringLiteral("odd"),
                            R"({"labels": {"Name": true, "Start": true, "End": true},
                                "order": [2, 0, 1], "width": [-5, 0, 3000]})"));
        TestWindow made = openWith(threeNames);
        Mywindow* w = made.window.get();
        QHeaderView* header = w->table()->horizontalHeader();
        // Still "odd", so the preset was taken. Whether it fits depends on its names, its order
        // and the number of widths, and not on how large the widths are.
        QCOMPARE(w->preferences().text("binview"), std::string("odd"));
        QCOMPARE(header->logicalIndex(0), 2);
        // The stored -5 and 0 belong to Name and Start. Used as they are, they would leave columns
        // too narrow to grab and widen again.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(header->sectionSize(i) >= header->minimumSectionSize(),
                     qPrintable(QString::number(header->sectionSize(i))));
        // Only widths that are too small are corrected. A very wide column is still usable and
        // keeps its 3000.
        QCOMPARE(header->sectionSize(2), 3000);
    }

    void visibilityChoices_data() {
        QTest::addColumn<QStringList>("names");
        // Index 3 is the first column and index 4 the second, because the three fixed entries come
        // before them.
        QTest::addColumn<QVector<int>>("picks"); // item indexes, one pick each
        QTest::addColumn<QVector<bool>>("hidden");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("refreshed"); // by the last pick

        // Items: "all", "none", "-----", then the columns.
        QTest::newRow("hide one") << threeNames << QVector<int>{4}
                                  << QVector<bool>{false, true, false}
                                  << QStringList{"all", "none", "-----", "Name *", "Start", "End *"}
                                  << true;
        QTest::newRow("hide and show again")
            << threeNames << QVector<int>{4, 4} << QVector<bool>{false, false, false}
            << QStringList{"all", "none", "-----", "Name *", "Start *", "End *"} << true;
        QTest::newRow("none") << threeNames << QVector<int>{1} << QVector<bool>{true, true, true}
                              << QStringList{"all", "none", "-----", "Name", "Start", "End"}
                              << true;
        // After "none" has hidden everything, index 5 brings back End alone.
        QTest::newRow("none, then one")
            << threeNames << QVector<int>{1, 5} << QVector<bool>{true, true, false}
            << QStringList{"all", "none", "-----", "Name", "Start", "End *"} << true;
        QTest::newRow("none, then all")
            << threeNames << QVector<int>{1, 0} << QVector<bool>{false, false, false}
            << QStringList{"all", "none", "-----", "Name *", "Start *", "End *"} << true;
        // The first pick hides Name. The second lands on the separator, which must neither change
        // anything nor refresh the table, so the result is that of the first pick.
        QTest::newRow("separator does nothing")
            << threeNames << QVector<int>{3, 2} << QVector<bool>{true, false, false}
            << QStringList{"all", "none", "-----", "Name", "Start *", "End *"} << false;
        // A column named like a command cannot be toggled alone.
        QTest::newRow("column named none")
            << QStringList{"Name", "none", "End"} << QVector<int>{4}
            << QVector<bool>{true, true, true}
            << QStringList{"all", "none", "-----", "Name", "none", "End"} << true;
        // Everything is hidden first, as otherwise the pick of the column "all" would have nothing
        // to show again.
        QTest::newRow("column named all")
            << QStringList{"Name", "all", "End"} << QVector<int>{1, 4}
            << QVector<bool>{false, false, false}
            << QStringList{"all", "none", "-----", "Name *", "all *", "End *"} << true;
    }
    void visibilityChoices() {
        QFETCH(QStringList, names);
        QFETCH(QVector<int>, picks);
        QFETCH(QVector<bool>, hidden);
        QFETCH(QStringList, items);
        QFETCH(bool, refreshed);
        TestWindow made = openWith(names);
        Mywindow* w = made.window.get();
        auto* box = control<QComboBox>(w, "comboBox_allheaders");
        QCOMPARE(box->currentText(), QStringLiteral("-----"));
        // Makes every pick but the last, so the spy created below counts only what the last one
        // sets off.
        for (int i = 0; i + 1 < picks.size(); ++i)
            pickIndex(box, picks[i]);
        QSignalSpy resets(w->tableModel(), &QAbstractItemModel::modelReset);
        pickIndex(box, picks.last());
        // A reset of the model is the sign of a refresh. The separator row expects none.
        QCOMPARE(!resets.isEmpty(), refreshed);
        QCOMPARE(hiddenColumns(w->table()), hidden);
        QCOMPARE(comboItems(box), items);
        // Back on the separator after each pick, so the same column can be picked again, as the
        // row with two picks of index 4 does.
        QCOMPARE(box->currentText(), QStringLiteral("-----"));
        // The labels say "shown" and the test rows say "hidden", hence the negation. The view has
        // to agree with the table, as it is what a saved preset is made from.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(*w->columnView()->label(names[i].toStdString()), !hidden[i]);
        // Showing and hiding never changes the document or what the model offers.
        QCOMPARE(shownHeadings(w->tableModel()), names);
    }

    void encodingChoice_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("other"); // the other encoding list
        QTest::newRow("input") << "aleinputencoding"
                               << "aleoutputencoding";
        QTest::newRow("output") << "aleoutputencoding"
                                << "aleinputencoding";
    }
    void encodingChoice() {
        QFETCH(QString, list);
        QFETCH(QString, other);
        TestWindow made = openWith(threeNames);
        Mywindow* w = made.window.get();
        QSignalSpy resets(w->tableModel(), &QAbstractItemModel::modelReset);
        // The control's name is the preference key with "comboBox_" in front, so one test can
        // serve both lists.
        QVERIFY(pickText(control<QComboBox>(w, qPrintable("comboBox_" + list)), "utf-8"));
        // Stored at once, in its own key; the file gets it when the window closes.
        QCOMPARE(w->preferences().text(list.toStdString()), std::string("utf-8"));
        // Guards against both lists writing to the same key: the one that was not touched keeps
        // its default.
        QCOMPARE(w->preferences().text(other.toStdString()), std::string("cp1255"));
        // Reads the file, which still has the old value while the window already has the new one.
        // The same line after close() finds "utf-8".
        QCOMPARE(storedPreferences().text(list.toStdString()), std::string("cp1255"));
        // A full refresh follows: the table is shown again.
        QVERIFY(!resets.isEmpty());
        QVERIFY(w->close());
        QCOMPARE(storedPreferences().text(list.toStdString()), std::string("utf-8"));
    }

    void displayStoresGeometry_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("stored");
        // A log of one column is the limit below which neither the position nor the widths are
        // stored.
        QTest::newRow("one column: nothing stored") << QStringList{"Name"} << false;
        QTest::newRow("two columns") << QStringList{"Name", "Start"} << true;
        QTest::newRow("three columns") << threeNames << true;
    }
    void displayStoresGeometry() {
        QFETCH(QStringList, names);
        QFETCH(bool, stored);
        TestWindow made = openWith(names);
        Mywindow* w = made.window.get();
        // Read without any further action by the test: opening and showing the log is what stores
        // them.
        const std::vector<int> pos = w->preferences().ints("mainPos");
        const std::vector<int> widths = w->preferences().ints("columnwidth");
        if (!stored) {
            // An empty list is how a key that was never stored reads.
            QVERIFY(pos.empty());
            QVERIFY(widths.empty());
            return;
        }
        // The height comes before the width in this list. Whoever reads the preference has to keep
        // to the same order.
        QCOMPARE(qvec(pos), (QVector<int>{w->x(), w->y(), w->height(), w->width()}));
        QCOMPARE(qvec(widths), sectionSizes(w->table()->horizontalHeader()));
    }

    void refreshSelectsTheStoredChoices_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("input encoding") << "aleinputencoding"
                                        << "utf-8"
                                        << "utf-8";
        QTest::newRow("output encoding") << "aleoutputencoding"
                                         << "utf-8"
                                         << "utf-8";
        // A stored value that no entry matches must not leave the box empty, so it falls back to
        // its first entry.
        QTest::newRow("an encoding no item holds: the first") << "aleoutputencoding"
                                                              << "klingon-8"
                                                              << "cp1255";
        QTest::newRow("digits") << "digitamount"
                                << "4"
                                << "4";
        // The same rule for another kind of list, whose first entry is "As needed".
        QTest::newRow("digits no item holds: the first") << "digitamount"
                                                         << "12"
                                                         << "As needed";
        QTest::newRow("operator") << "timecodeoperator"
                                  << "Subtract"
                                  << "Subtract";
    }
    void refreshSelectsTheStoredChoices() {
        QFETCH(QString, list);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        TestWindow made = openWith(threeNames);
        Mywindow* w = made.window.get();
        auto* box = control<QComboBox>(w, qPrintable("comboBox_" + list));
        // The list stands on another item first, chosen by the user.
        pickIndex(box, (box->findText(shown) + 1) % box->count());
        QVERIFY(box->currentText() != shown);
        // Has to come after the pick above, which stores its own value under this key. Setting the
        // preference alone does not move the box.
        w->preferences().set(list.toStdString(), stored.toStdString());
        // Any choice in a list bound to a preference refreshes.
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "all"));
        QCOMPARE(box->currentText(), shown);
    }

    void hiddenColumnSavedAndLoadedAgain() {
        {
            TestWindow made = openWith(threeNames);
            Mywindow* w = made.window.get();
            QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "Start *"));
            QVERIFY(w->table()->isColumnHidden(1));

            // The answer must be waiting before the click, because the dialog is asked for while
            // the click is being handled.
            made.dialogs->saveAnswers.append(viewsFile(w, QStringLiteral("mine.json")));
            QTest::mouseClick(control<QPushButton>(w, "pushButton_savebinview"), Qt::LeftButton);
            QCOMPARE(made.dialogs->saveRequests.size(), 1);
            // The dialog starts with the file of the current preset, which is still the default
            // view at this point.
            QCOMPARE(
                request(made.dialogs->saveRequests[0]),
                (QStringList{"Save preset as:", viewsFile(w, QStringLiteral("all_headings.json")),
                             "JSON files (*.json)"}));
            // The name of the chosen file without its ending becomes the current preset.
            QCOMPARE(w->preferences().text("binview"), std::string("mine"));
            auto* presets = control<QComboBox>(w, "comboBox_binview");
            QVERIFY(comboItems(presets).contains(QStringLiteral("mine")));
            QCOMPARE(presets->currentText(), QStringLiteral("mine"));

            const auto saved = presetOnDisk(w, QStringLiteral("mine"));
            QVERIFY(saved);
            // True in a label means shown. Name is checked beside it, to see that only the picked
            // column was changed.
            QCOMPARE(*saved->label("Start"), false);
            QCOMPARE(*saved->label("Name"), true);
            // The hidden column keeps its last width.
            QCOMPARE(qvec(saved->width).mid(0, 3), (QVector<int>{92, 92, 92}));
            // Closing writes the preferences, "binview" among them, to the file from which the
            // second window learns which preset to use.
            QVERIFY(w->close());
        }
        // The next start applies the preset to the same log.
        TestWindow again = makeWindow();
        openByDialog(again, at("log.csv"));
        // The second window was told nothing about the preset, so the hidden column can come only
        // from the stored preference and its file.
        QCOMPARE(hiddenColumns(again.window->table()), (QVector<bool>{false, true, false}));
        QCOMPARE(comboItems(control<QComboBox>(again.window.get(), "comboBox_allheaders")).mid(3),
                 (QStringList{"Name *", "Start", "End *"}));
        QCOMPARE(messageTexts(again.dialogs), QStringList());
    }

    void cancelledPresetSaveChangesNothing() {
        TestWindow made = openWith(threeNames);
        Mywindow* w = made.window.get();
        // Read before the column is hidden, to show that hiding changes the view in memory and not
        // the preset on disk.
        const QByteArray before = readFile(viewsFile(w, QStringLiteral("all_headings.json")));
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "End *"));
        QTest::mouseClick(control<QPushButton>(w, "pushButton_savebinview"), Qt::LeftButton);
        // The dialog was opened, but no answer had been queued for it, which counts as a cancel.
        QCOMPARE(made.dialogs->saveRequests.size(), 1);
        QCOMPARE(w->preferences().text("binview"), std::string("all_headings"));
        QCOMPARE(readFile(viewsFile(w, QStringLiteral("all_headings.json"))), before);
    }

    void movedColumnSavedAndLoadedAgain() {
        {
            TestWindow made = openWith(threeNames);
            Mywindow* w = made.window.get();
            QHeaderView* header = w->table()->horizontalHeader();
            header->moveSection(2, 0); // End to the front, as a drag does
            header->resizeSection(1, 150);
            // The order lists document columns from left to right: End is 2, then Name 0 and Start
            // 1.
            QCOMPARE(qvec(w->columnView()->order), (QVector<int>{2, 0, 1}));
            QCOMPARE(w->columnView()->width[1], 150);
            // The window's own reading of the order must agree with the view it keeps.
            QVERIFY(w->getorder() == (std::vector<int>{2, 0, 1}));

            made.dialogs->saveAnswers.append(viewsFile(w, QStringLiteral("moved.json")));
            QTest::mouseClick(control<QPushButton>(w, "pushButton_savebinview"), Qt::LeftButton);
            const auto saved = presetOnDisk(w, QStringLiteral("moved"));
            QVERIFY(saved);
            QCOMPARE(qvec(saved->order), (QVector<int>{2, 0, 1}));
            // In document order, so the 150 of Start stands in the middle, although Start is shown
            // last.
            QCOMPARE(qvec(saved->width).mid(0, 3), (QVector<int>{92, 150, 92}));
            QVERIFY(w->close());
        }
        TestWindow again = makeWindow();
        Mywindow* w = again.window.get();
        openByDialog(again, at("log.csv"));
        QHeaderView* header = w->table()->horizontalHeader();
        // Used twice, after the start and after switching presets. A failed QCOMPARE in here
        // leaves only the lambda and not the test.
        auto restored = [&] {
            QCOMPARE(header->logicalIndex(0), 2);
            QCOMPARE(header->logicalIndex(1), 0);
            QCOMPARE(header->logicalIndex(2), 1);
            QCOMPARE(header->sectionSize(1), 150);
            // Model column c is still document column c.
            QCOMPARE(shownHeadings(w->tableModel()), threeNames);
            QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"Name1"});
            QCOMPARE(shownColumn(w->tableModel(), 2), QStringList{"End1"});
        };
        restored();
        // Stops the test after a failure inside the lambda, as going on would only add failures
        // that follow from it.
        if (QTest::currentTestFailed())
            return;

        // Switching presets through the list lays the columns out each time.
        auto* presets = control<QComboBox>(w, "comboBox_binview");
        QVERIFY(pickText(presets, QStringLiteral("all_headings")));
        // A preset replaces the whole layout: the moved column goes back to its place and Start
        // loses its 150.
        QCOMPARE(header->logicalIndex(0), 0);
        QCOMPARE(header->sectionSize(1), 92);
        QVERIFY(pickText(presets, QStringLiteral("moved")));
        restored();
        QCOMPARE(messageTexts(again.dialogs), QStringList());
    }

    void savedPresetFollowsColumnChanges() {
        // In document order: Name 0, Tape 1, Start 2, End 3. The calls below use these indexes.
        const QStringList camera{"Name", "Tape", "Start", "End"};
        {
            TestWindow made = openWith(camera);
            Mywindow* w = made.window.get();
            QTableView* table = w->table();
            QHeaderView* header = table->horizontalHeader();
            // The user's view: End first, Start wide, Tape hidden; saved as "day".
            header->moveSection(3, 0);
            header->resizeSection(2, 180);
            QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "Tape *"));
            made.dialogs->saveAnswers.append(viewsFile(w, QStringLiteral("day.json")));
            QTest::mouseClick(control<QPushButton>(w, "pushButton_savebinview"), Qt::LeftButton);
            // Kept as raw bytes, so that any rewriting of the file during the column changes would
            // be noticed, even one with the same meaning.
            const QByteArray saved = readFile(viewsFile(w, QStringLiteral("day.json")));
            // Gives the columns by name from left to right. Indexes would not do here, because
            // adding and deleting columns shifts them.
            auto screen = [&] {
                QStringList names;
                for (int v = 0; v < header->count(); ++v) {
                    const int c = header->logicalIndex(v);
                    names.append(shownHeadings(w->tableModel())[c] +
                                 (table->isColumnHidden(c)
                                      ? QStringLiteral(" hidden")
                                      : QStringLiteral(" %1").arg(header->sectionSize(c))));
                }
                return names;
            };
            QCOMPARE(screen(), (QStringList{"End 92", "Name 92", "Tape hidden", "Start 180"}));

            // Two columns added: both at the end at the default width of their
            // place in the log; the others keep theirs.
            auto* name = control<QLineEdit>(w, "lineEdit_newcolumn");
            typeInto(name, "Notes");
            QTest::mouseClick(control<QPushButton>(w, "pushButton_addcolumn"), Qt::LeftButton);
            typeInto(name, "Circled");
            QTest::mouseClick(control<QPushButton>(w, "pushButton_addcolumn"), Qt::LeftButton);
            // On screen the new columns stand last, but in the document they go to the front, as
            // the list of headings further down shows. Every older index has moved up by two, and
            // the view has to follow, or the widths and the hidden mark would land on the wrong
            // columns.
            QCOMPARE(screen(), (QStringList{"End 92", "Name 92", "Tape hidden", "Start 180",
                                            "Notes 92", "Circled 92"}));

            // Renamed, the hidden column stays hidden, under its new name.
            QVERIFY(pickText(control<QComboBox>(w, "comboBox_column_delete"), "Tape"));
            typeInto(name, "Reel");
            QTest::mouseClick(control<QPushButton>(w, "pushButton_renamecolumn"), Qt::LeftButton);
            // Renaming keeps the column's place, its width and its hidden state. Treated as a
            // deleted and a new column, it would appear at the end and be visible.
            QCOMPARE(screen(), (QStringList{"End 92", "Name 92", "Reel hidden", "Start 180",
                                            "Notes 92", "Circled 92"}));
            // This list follows the document, so the two added columns come first, the later one
            // in front. Reel has no star because it is hidden.
            QCOMPARE(comboItems(control<QComboBox>(w, "comboBox_allheaders")).mid(3),
                     (QStringList{"Circled *", "Notes *", "Name *", "Reel", "Start *", "End *"}));

            // Deleted, it leaves the others as they were.
            QVERIFY(pickText(control<QComboBox>(w, "comboBox_column_delete"), "Notes"));
            QTest::mouseClick(control<QPushButton>(w, "pushButton_deletecolumn"), Qt::LeftButton);
            QCOMPARE(screen(),
                     (QStringList{"End 92", "Name 92", "Reel hidden", "Start 180", "Circled 92"}));

            // Undo and Redo keep it too.
            control<QAction>(w, "actionUndo")->trigger();
            control<QAction>(w, "actionUndo")->trigger();
            // The two undos take back the deletion and then the renaming. Notes returns as a
            // column the view no longer knows, so it goes to the end, behind Circled, where it had
            // stood in front of it before.
            QCOMPARE(screen(), (QStringList{"End 92", "Name 92", "Tape hidden", "Start 180",
                                            "Circled 92", "Notes 92"}));
            control<QAction>(w, "actionRedo")->trigger();
            // Redoes the renaming only. Notes stays, as its deletion is the step still waiting to
            // be redone.
            QCOMPARE(screen(), (QStringList{"End 92", "Name 92", "Reel hidden", "Start 180",
                                            "Circled 92", "Notes 92"}));

            // Nothing switched to all_headings, and the preset's file is as
            // the user saved it.
            QCOMPARE(w->preferences().text("binview"), std::string("day"));
            QCOMPARE(control<QComboBox>(w, "comboBox_binview")->currentText(),
                     QStringLiteral("day"));
            QCOMPARE(readFile(viewsFile(w, QStringLiteral("day.json"))), saved);
            QCOMPARE(messageTexts(made.dialogs), QStringList());
            QVERIFY(w->close());
        }
        // The next start loads "day" for the day's next log.
        TestWindow again = makeWindow();
        Mywindow* w = again.window.get();
        // Checked before the log is opened, to show that the name comes from the stored
        // preferences alone.
        QCOMPARE(w->preferences().text("binview"), std::string("day"));
        openByDialog(again, at("log.csv"));
        QHeaderView* header = w->table()->horizontalHeader();
        // The log on disk was never saved over, so it still has the four columns the preset was
        // made for, with End at index 3, Start at 2 and Tape at 1.
        QCOMPARE(header->logicalIndex(0), 3);
        QCOMPARE(header->sectionSize(2), 180);
        QVERIFY(w->table()->isColumnHidden(1));
        QCOMPARE(w->preferences().text("binview"), std::string("day"));
    }

    void presetOfOtherColumnsGivesTheDefaultView() {
        // The current preset belongs to another log, and no "all_headings" exists yet.
        QVERIFY(storePreset(QStringLiteral("mine"),
                            R"({"labels": {"Tape": true, "Scene": false},
                                "order": [1, 0], "width": [80, 90]})"));
        TestWindow made = openWith(threeNames);
        Mywindow* w = made.window.get();
        QCOMPARE(w->preferences().text("binview"), std::string("all_headings"));
        QVERIFY(QFile::exists(viewsFile(w, QStringLiteral("all_headings.json"))));
        auto* presets = control<QComboBox>(w, "comboBox_binview");
        QStringList listed = comboItems(presets);
        // Sorted for the comparison, so the test does not depend on the order in which the presets
        // are listed.
        listed.sort();
        QCOMPARE(listed, (QStringList{"all_headings", "mine"}));
        QCOMPARE(presets->currentText(), QStringLiteral("all_headings"));
        QVERIFY(*w->columnView() == defaultView({"Name", "Start", "End"}, w->table()->width()));
        // The other log's preset is left as it was.
        QCOMPARE(qvec(presetOnDisk(w, QStringLiteral("mine"))->order), (QVector<int>{1, 0}));
    }

    void columnListsFollowTheDocument() {
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // "extract" names a column of the log, "delete" (Duration) does not.
        QVERIFY(writeFile(at("log.csv"), csvWith({"b", "Name", "A", "a", "\xC3\xA9t\xC3\xA9"})));
        openByDialog(made, at("log.csv"));
        // "none" always stands first. The names follow by character code and not by the rules of a
        // language: capitals, then small letters, with the accented letter after "b".
        const QStringList sorted{"none", "A", "Name",
                                 "a",    "b", QString::fromUtf8("\xC3\xA9t\xC3\xA9")};
        int lists = 0;
        for (QComboBox* box : w->findChildren<QComboBox*>()) {
            // The lists for showing columns and for presets have other names and other contents,
            // so they are left out.
            if (!box->objectName().contains(QLatin1String("column_")))
                continue;
            ++lists;
            QCOMPARE(comboItems(box), sorted);
        }
        // Without a fixed number the loop would pass even if it had found no list at all. A new
        // column list in the window means raising this number.
        QCOMPARE(lists, 16);
        QCOMPARE(control<QComboBox>(w, "comboBox_column_extract")->currentText(),
                 QStringLiteral("Name"));
        QCOMPARE(control<QComboBox>(w, "comboBox_column_delete")->currentText(),
                 QStringLiteral("none"));
        // The preferences have to agree with the lists: a stored name that the log lacks is
        // replaced by "none", and one that it has is kept.
        QCOMPARE(w->preferences().text("extract"), std::string("Name"));
        QCOMPARE(w->preferences().text("delete"), std::string("none"));
    }

    void shortColumnShowsError() {
        TestWindow made = openWith(threeNames);
        Mywindow* w = made.window.get();
        Ale* doc = w->currentDocument();
        // body[c] holds the cells of column c from top to bottom. After these lines Name has two
        // cells, Start still one and End three.
        doc->body[0].push_back("Name2");
        doc->body[2].push_back("End2");
        doc->body[2].push_back("End3"); // beyond the first column: not shown
        w->displayAle();
        // The number of rows is that of the first column, whatever the lengths of the others.
        QCOMPARE(w->tableModel()->rowCount(), 2);
        // Start has no second cell, so the table shows "ERROR" there and does not read past the
        // end of the list.
        QCOMPARE(shownColumn(w->tableModel(), 1), (QStringList{"Start1", "ERROR"}));
        // The third cell of End lies below the last row of the table. It stays in the document and
        // is just not displayed.
        QCOMPARE(shownColumn(w->tableModel(), 2), (QStringList{"End1", "End2"}));
    }
};

int runViewsTests(int argc, char** argv) {
    ViewsTest test;
    // Returns zero when all tests passed, and can serve as an exit code.
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_views.moc"
