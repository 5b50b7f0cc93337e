// The window's life: start-up from the preferences, geometry, the table's
// size, the Help menu, messages, and the close sequence.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "document/encoding.h"
#include "testenv.h"

namespace rowmend::test {

namespace {

using Json = nlohmann::ordered_json;

// Reads the file straight from disk rather than through Prefs, so a test sees what was really
// written. The result is null when the file can't be opened and a discarded value when its text is
// no JSON. Neither is an object, so callers check is_object() before they index into it.
Json preferencesFile() {
    QFile file(QString::fromStdString((Mywindow::dataFolder() / "preferences.json").string()));
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    // The last argument turns exceptions off: broken text gives a discarded value instead of a
    // throw in the middle of a test.
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// Loads the stored record, changes one key and saves it, leaving the other settings as they were.
// Call it before makeWindow(), since the tests expect the window to take its settings up at
// start-up. A failed QVERIFY leaves only this helper: the test is marked as failed, but the caller
// goes on.
void storePreference(const std::string& key, Json value) {
    Prefs prefs = storedPreferences();
    prefs.set(key, std::move(value));
    QVERIFY(prefs.saveprefs());
}

QStringList itemTexts(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Gives null when the window has no such table, unlike child(), which ends the program.
QTableView* tableOf(Mywindow* window) {
    return window->findChild<QTableView*>(QStringLiteral("tableWidget"));
}

// Finds a control by its object name anywhere below the window. The type has to fit as well: a
// QLineEdit asked for as a QComboBox counts as missing. A miss ends the whole test program through
// qFatal, which is why callers use the result without a null check.
template <typename T> T* child(Mywindow* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

// Qt Test runs each private slot as a test, apart from init() and the slots ending in _data, which
// supply the rows for the slot of the same name. Tests build their own window with makeWindow(),
// so settings pass from one window to the next only through the preferences on disk. A new test
// needs nothing but a new slot here.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and again before every data row, so what one row stores can't reach
    // the next.
    void init() { forgetPreferences(); }

    // With no stored preferences there is no geometry to restore, so the form's own size has to
    // remain. The window is never shown: both values must be in place once it is built.
    void firstStartUsesTheFormSize() {
        TestWindow made = makeWindow();
        QCOMPARE(made.window->size(), QSize(1575, 727));
        QCOMPARE(made.window->windowTitle(), QStringLiteral("Rowmend"));
    }

    // Goes full circle: the first window writes its geometry on closing, the file is checked, and
    // a second window must come up in the same place. The inner block destroys the first window
    // before the second one starts.
    void closingStoresGeometryForTheNextStart() {
        QPoint pos;
        QSize size;
        {
            TestWindow made = makeWindow();
            made.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(made.window.get()));
            made.window->move(37, 41);
            // Read back after the move instead of assuming 37, 41, because a window system may
            // place the window elsewhere.
            pos = made.window->pos();
            size = made.window->size();
            QVERIFY(made.window->close());
        }
        const Json stored = preferencesFile();
        QVERIFY(stored.is_object());
        // The order is x, y, height, width: a 1575 x 727 window at 37, 41 gives [37,41,727,1575].
        // Comparing the dumped text also catches a number stored in another form, such as 37.0.
        QCOMPARE(stored["mainPos"].dump(),
                 Json::array({pos.x(), pos.y(), size.height(), size.width()}).dump());

        // Not shown before the checks, so position and size must already be applied during
        // construction.
        TestWindow again = makeWindow();
        QCOMPARE(again.window->pos(), pos);
        QCOMPARE(again.window->size(), size);
    }

    void storedGeometry_data() {
        QTest::addColumn<QVector<int>>("mainPos");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        // Height comes before width in the stored list.
        QTest::newRow("placed") << QVector<int>{100, 50, 700, 900} << QPoint(100, 50)
                                << QSize(900, 700);
        QTest::newRow("tall and narrow")
            << QVector<int>{10, 20, 900, 700} << QPoint(10, 20) << QSize(700, 900);
        // On no screen: brought onto the primary one, at its corner.
        const QPoint corner = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
        // Only the position is corrected. The stored 700 by 900 still gives a window 900 wide and
        // 700 high.
        QTest::newRow("off every screen")
            << QVector<int>{20000, -9000, 700, 900} << corner << QSize(900, 700);
        // Here only x is out of reach, yet both coordinates go to the corner: the stored y of 10
        // is dropped along with it.
        QTest::newRow("left of every screen")
            << QVector<int>{-5000, 10, 700, 900} << corner << QSize(900, 700);
    }
    // The list has to be stored before the window is built. Position and size are compared once
    // the window is exposed, so a correction made while showing it is covered too.
    void storedGeometry() {
        QFETCH(QVector<int>, mainPos);
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        storePreference("mainPos", Json(std::vector<int>(mainPos.begin(), mainPos.end())));
        TestWindow made = makeWindow();
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get()));
        QCOMPARE(made.window->pos(), pos);
        QCOMPARE(made.window->size(), size);
    }

    // The expected table is 40 narrower and 432 lower than the window: 1575 - 40 = 1535 and 727 -
    // 432 = 295. For the tiny window 400 - 432 would be -32, so the height stops at 0 while the
    // width is still 300 - 40 = 260.
    void tableFollowsTheWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("table");
        QTest::newRow("form size") << QSize(1575, 727) << QSize(1535, 295);
        QTest::newRow("900 x 800") << QSize(900, 800) << QSize(860, 368);
        // Smaller than the panel: no room is left, and no negative size.
        QTest::newRow("tiny") << QSize(300, 400) << QSize(260, 0);
    }
    void tableFollowsTheWindow() {
        QFETCH(QSize, window);
        QFETCH(QSize, table);
        TestWindow made = makeWindow();
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get()));
        made.window->resize(window);
        // Lets pending resize events through, so the table has been laid out for the new size
        // before it is measured.
        QCoreApplication::processEvents();
        // Checked first, because the table's expected size means nothing if the window did not
        // take the requested one.
        QCOMPARE(made.window->size(), window);
        QCOMPARE(tableOf(made.window.get())->size(), table);
        // The top left corner stays put at every size. With 20 on the left, the 40 taken off the
        // width leaves 20 on the right as well.
        QCOMPARE(tableOf(made.window.get())->pos(), QPoint(20, 410));
    }

    void tableKeepsClearOfTheBottomEdge() {
        // Nothing may cover the table's last row or its scroll bar.
        TestWindow made = makeWindow();
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get()));
        QTableView* table = tableOf(made.window.get());
        // mapTo turns the table's own coordinates into the window's. The point at y = height lies
        // just below the last pixel row, so being equal to the window's height is still allowed.
        // At the form size it is 410 + 295 = 705 of 727.
        const QPoint bottom = table->mapTo(made.window.get(), QPoint(0, table->height()));
        QVERIFY2(bottom.y() <= made.window->height(),
                 qPrintable(QStringLiteral("table ends at %1").arg(bottom.y())));
        // A visible status bar would take up a strip along the bottom edge, where the table ends.
        QVERIFY(!made.window->statusBar()->isVisible());
    }

    // Triggers the menu action directly, so the window need not be shown. The message lands in the
    // messages list of made.dialogs, where title and text can be read.
    void about() {
        TestWindow made = makeWindow();
        child<QAction>(made.window.get(), "actionAbout")->trigger();
        QCOMPARE(made.dialogs->messages.size(), 1);
        QCOMPARE(made.dialogs->messages[0].title, QStringLiteral("About"));
        const QStringList lines = made.dialogs->messages[0].text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.front(), QStringLiteral("this is version 1.1.8"));
        // The size is tested before lines[1] is touched, so a text of one line fails the check
        // instead of reading past the end.
        QVERIFY2(lines.size() > 1 && !lines[1].trimmed().isEmpty(), "credit lines follow");
    }

    // The first call leaves the title out and must get "Warning"; the second passes its own. Both
    // messages are kept in the order of the calls.
    void warnuserDefaultsToWarning() {
        TestWindow made = makeWindow();
        made.window->warnuser(QStringLiteral("nothing loaded!"));
        made.window->warnuser(QStringLiteral("hello"), QStringLiteral("Note"));
        QCOMPARE(made.dialogs->messages.size(), 2);
        QCOMPARE(made.dialogs->messages[0].title, QStringLiteral("Warning"));
        QCOMPARE(made.dialogs->messages[0].text, QStringLiteral("nothing loaded!"));
        QCOMPARE(made.dialogs->messages[1].title, QStringLiteral("Note"));
    }

    void infoStatusWritesThePreviewLine() {
        TestWindow made = makeWindow();
        made.window->info_status(QStringLiteral("Name will be: A001_12"));
        QCOMPARE(child<QLabel>(made.window.get(), "info")->text(),
                 QStringLiteral("Name will be: A001_12"));
    }

    void openTheManual_data() {
        QTest::addColumn<bool>("openerWorks");
        QTest::newRow("opened") << true;
        QTest::newRow("desktop refuses") << false;
    }
    // Runs the action with an opener that works and with one that refuses. The attempt is recorded
    // in both cases; only the refusal may lead to a message.
    void openTheManual() {
        QFETCH(bool, openerWorks);
        TestWindow made = makeWindow();
        made.dialogs->openerWorks = openerWorks;
        child<QAction>(made.window.get(), "actionOpen_the_manual")->trigger();
        const QString manual = resourcesFolder() + QStringLiteral("/manual.pdf");
        // Comparing whole lists also proves that the file was asked for exactly once.
        QCOMPARE(made.dialogs->opened, QStringList{manual});
        if (openerWorks) {
            QVERIFY(made.dialogs->messages.isEmpty());
        } else {
            QCOMPARE(made.dialogs->messages.size(), 1);
            QCOMPARE(made.dialogs->messages[0].title, QStringLiteral("Warning"));
            // The text names the file and says what to install.
            const QString text = made.dialogs->messages[0].text;
            QVERIFY2(
                text.startsWith(QStringLiteral("could not open ") + manual + QLatin1Char('\n')),
                qPrintable(text));
            QVERIFY2(text.contains(QLatin1String("PDF")), qPrintable(text));
        }
    }

    // Uses a plain DialogProvider in place of the one that makeWindow() supplies, so the answer
    // comes from the real opener and not from the openerWorks switch.
    void desktopOpenerRefusesMissingFiles() {
        // The real opener must not report success for a file that is not there.
        DialogProvider real;
        QVERIFY(!real.openExternally(privateDataHome() + QStringLiteral("/no-such-manual.pdf")));
    }

    void closeSequence_data() {
        QTest::addColumn<bool>("byQuit");
        QTest::newRow("Quit") << true;
        QTest::newRow("close box") << false;
    }
    // Quit and the close box must end in the same state: window hidden, geometry and changed
    // settings in the file, and no message shown.
    void closeSequence() {
        QFETCH(bool, byQuit);
        TestWindow made = makeWindow();
        Mywindow* window = made.window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->move(12, 34);
        window->resize(1000, 600);
        QCoreApplication::processEvents();
        // A change made during the run reaches the file only at the close.
        window->preferences().set("lastloc", "/logs/day 2");
        // The file must still hold the empty default although the record in memory has changed.
        // This also needs the start itself to have written a file: without one the value would be
        // null, and get<std::string>() throws on null.
        QCOMPARE(preferencesFile()["lastloc"].get<std::string>(), std::string());

        if (byQuit)
            child<QAction>(window, "action_quit")->trigger();
        else
            window->close();

        QVERIFY(!window->isVisible());
        const Json stored = preferencesFile();
        QVERIFY(stored.is_object());
        // The window is hidden but still held by made, so its position can be read after the
        // close. The size is the one set above, with the height of 600 before the width of 1000.
        QCOMPARE(stored["mainPos"].dump(),
                 Json::array({window->x(), window->y(), 600, 1000}).dump());
        QCOMPARE(stored["lastloc"].get<std::string>(), std::string("/logs/day 2"));
        // ordered_json keeps the keys in file order, so the first item is the first key written.
        // The loop below walks on to find the last one. With a sorting JSON type both checks would
        // say nothing about the file.
        QCOMPARE(QString::fromStdString(stored.items().begin().key()), QStringLiteral("version"));
        std::string last;
        for (const auto& item : stored.items())
            last = item.key();
        QCOMPARE(last, std::string("viewpath"));
        QVERIFY(made.dialogs->messages.isEmpty());
    }

    void columnWidthsGrowAndNeverShrink_data() {
        QTest::addColumn<QVector<int>>("stored");
        QTest::addColumn<QVector<int>>("widths");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("first time")
            << QVector<int>{} << QVector<int>{80, 120, 45} << QVector<int>{80, 120, 45};
        // Two columns are on show and five widths are stored. The first two are replaced and 30,
        // 40, 50 stay, so a file with few columns doesn't lose the widths kept for wider ones.
        QTest::newRow("longer list keeps its tail")
            << QVector<int>{10, 20, 30, 40, 50} << QVector<int>{80, 120}
            << QVector<int>{80, 120, 30, 40, 50};
        QTest::newRow("shorter list grows")
            << QVector<int>{10} << QVector<int>{70, 90, 110} << QVector<int>{70, 90, 110};
    }
    // The saved list is as long as the longer of the two, stored or shown. savePos() is called
    // directly and the result is read from the window's record in memory, so no close is needed.
    void columnWidthsGrowAndNeverShrink() {
        QFETCH(QVector<int>, stored);
        QFETCH(QVector<int>, widths);
        QFETCH(QVector<int>, expected);
        storePreference("columnwidth", Json(std::vector<int>(stored.begin(), stored.end())));
        TestWindow made = makeWindow();
        // The number of columns is what counts here; the two rows only give the table some
        // content.
        QStandardItemModel model(2, widths.size());
        QTableView* table = tableOf(made.window.get());
        table->setModel(&model);
        for (int i = 0; i < widths.size(); ++i)
            table->setColumnWidth(i, widths[i]);
        made.window->savePos();
        const std::vector<int> saved = made.window->preferences().ints("columnwidth");
        QCOMPARE(QVector<int>(saved.begin(), saved.end()), expected);
        // The model is a local object and is destroyed before the window, so the table lets go of
        // it first.
        table->setModel(nullptr);
    }

    // Both boxes start with the two fixed names, followed by the whole of encodingList() in its
    // own order. Other tests rely on this: index 0 is cp1255, index 1 is utf-8, and listed names
    // start at 2.
    void encodingBoxesListEveryEncoding() {
        TestWindow made = makeWindow();
        QStringList list;
        for (const std::string& name : encodingList())
            list.append(QString::fromStdString(name));
        QVERIFY(!list.isEmpty());
        for (const char* name : {"comboBox_aleinputencoding", "comboBox_aleoutputencoding"}) {
            const QStringList items = itemTexts(child<QComboBox>(made.window.get(), name));
            QCOMPARE(items.mid(0, 2), (QStringList{"cp1255", "utf-8"}));
            QCOMPARE(items.mid(2), list);
            // A name that can be picked but isn't known to the encoding code would fail only once
            // a file is handled, so each entry is checked here.
            for (const QString& item : items)
                QVERIFY2(isKnownEncoding(item.toStdString()), qPrintable(item));
        }
    }

    void storedEncodingIsSelected_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("inputIndex");
        QTest::addColumn<int>("outputIndex");
        QTest::newRow("defaults") << "cp1255"
                                  << "cp1255" << 0 << 0;
        // Each box reads its own key.
        QTest::newRow("utf-8 in, cp1255 out") << "utf-8"
                                              << "cp1255" << 1 << 0;
        // A name found nowhere falls back to index 0. "UTF-8" in capitals does not match the fixed
        // "utf-8" at index 1, so it must be found in the list after it. Its place there isn't
        // fixed, and -1 tells the test to compare the text instead.
        QTest::newRow("unknown name") << "klingon-8"
                                      << "UTF-8" << 0 << -1;
        // An empty name is treated like an unknown one and selects index 0.
        QTest::newRow("empty name") << ""
                                    << "utf-8" << 0 << 1;
    }
    // The two boxes are given different values in every row but the first, so a box that reads the
    // other one's key is noticed.
    void storedEncodingIsSelected() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(int, inputIndex);
        QFETCH(int, outputIndex);
        storePreference("aleinputencoding", input.toStdString());
        storePreference("aleoutputencoding", output.toStdString());
        TestWindow made = makeWindow();
        auto* in = child<QComboBox>(made.window.get(), "comboBox_aleinputencoding");
        auto* out = child<QComboBox>(made.window.get(), "comboBox_aleoutputencoding");
        QCOMPARE(in->currentIndex(), inputIndex);
        if (outputIndex >= 0) {
            QCOMPARE(out->currentIndex(), outputIndex);
        } else {
            // A name of the platform's list is found further down, exactly as written.
            QCOMPARE(out->currentText(), output);
            QVERIFY(out->currentIndex() >= 2);
        }
    }

    // Stores a value other than the default for most controls, starts the window and checks that
    // each control shows its own. The last part makes sure that filling the controls didn't change
    // the record through their change handlers.
    void startupShowsTheStoredChoices() {
        // Tracks run from 0 to 24. The ones switched off include the first and the last, so a list
        // shifted by one place or cut short shows up.
        std::vector<bool> tracks(25, true);
        tracks[0] = false;
        tracks[9] = false;
        tracks[24] = false;
        {
            Prefs prefs = storedPreferences();
            prefs.set("timecodeoperator", "Add");
            prefs.set("timecodevalue", "00:00:10:00");
            prefs.set("digitamount", "As needed");
            prefs.set("tracklist", tracks);
            prefs.set("clipboard", false);
            prefs.set("remove_extention", true);
            prefs.set("uppercase", false);
            // The nine entries go to lineEdit_plus_1 to lineEdit_plus_9 in order. The empty ones
            // must keep their place, or "." would move up from field 6 to field 3.
            prefs.set("seperatorlist", {"_", "-", "", "", "", ".", "OK", "old", "new"});
            // These three fill lineEdit_plus_10, lineEdit_plus_11 and lineEdit_searchdelim, in
            // that order.
            prefs.set("searchlist", {"<", ">", ";"});
            prefs.set("firstchar", "3");
            prefs.set("lastchar", "12");
            QVERIFY(prefs.saveprefs());
        }
        // Taken before the window exists, so anything the start-up changes shows as a difference
        // at the end.
        const Json before = preferencesFile();
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();

        QCOMPARE(child<QComboBox>(w, "comboBox_timecodeoperator")->currentText(),
                 QStringLiteral("Add"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_TC")->text(), QStringLiteral("00:00:10:00"));
        QCOMPARE(child<QComboBox>(w, "comboBox_digitamount")->currentText(),
                 QStringLiteral("As needed"));
        // "Add" takes an amount and no digits.
        QVERIFY(child<QLineEdit>(w, "lineEdit_TC")->isEnabled());
        QVERIFY(child<QLabel>(w, "label_framesortc")->isEnabled());
        QVERIFY(!child<QComboBox>(w, "comboBox_digitamount")->isEnabled());
        QVERIFY(!child<QLabel>(w, "label_digitamount")->isEnabled());
        // bool() is needed because indexing a std::vector<bool> gives a proxy object, which
        // QCOMPARE can't match with the bool from isChecked().
        for (int n = 0; n <= 24; ++n)
            QCOMPARE(w->findChild<QCheckBox*>(QStringLiteral("checkBox_ch_%1").arg(n))->isChecked(),
                     bool(tracks[n]));
        QVERIFY(!child<QCheckBox>(w, "checkBox_clipboard")->isChecked());
        QVERIFY(child<QCheckBox>(w, "checkBox_remove_extention")->isChecked());
        QVERIFY(child<QRadioButton>(w, "radioButton_lower")->isChecked());
        QVERIFY(!child<QRadioButton>(w, "radioButton_upper")->isChecked());

        // Pairs with texts by position: fields[i] must show texts[i]. The loop takes its length
        // from this array alone, so add to both together, or it reads past the end of texts.
        const char* fields[] = {"lineEdit_plus_1",    "lineEdit_plus_2",   "lineEdit_plus_3",
                                "lineEdit_plus_4",    "lineEdit_plus_5",   "lineEdit_plus_6",
                                "lineEdit_plus_7",    "lineEdit_plus_8",   "lineEdit_plus_9",
                                "lineEdit_plus_10",   "lineEdit_plus_11",  "lineEdit_searchdelim",
                                "lineEdit_firstchar", "lineEdit_lastchar", "lineEdit_newcolumn"};
        const char* texts[] = {"_",   "-", "",  "",  "",  ".",  "OK", "old",
                               "new", "<", ">", ";", "3", "12", ""};
        for (std::size_t i = 0; i < std::size(fields); ++i)
            QCOMPARE(child<QLineEdit>(w, fields[i])->text(), QString::fromUtf8(texts[i]));

        // Filling the controls stored nothing: the record is still the file's.
        Json now = w->preferences().record();
        Json stored = before;
        now.erase("viewpath");
        stored.erase("viewpath");
        QCOMPARE(QString::fromStdString(now.dump()), QString::fromStdString(stored.dump()));
    }

    // Each row stores value under key, expects shown in field, and then expects stored under
    // storedKey. The last two columns tell whether filling the field changed a preference, which
    // may be another one than the key it came from.
    void fieldsShowThePreferenceOfTheirName_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // stored as JSON
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedKey"); // what the field's handler then stores
        QTest::addColumn<QString>("stored");    // as JSON

        QTest::newRow("newcolumn") << "newcolumn"
                                   << "\"Reel\""
                                   << "lineEdit_newcolumn"
                                   << "Reel"
                                   << "newcolumn"
                                   << "\"Reel\"";
        // The search fields and the amount field take the text as if typed:
        // their preferences follow.
        QTest::newRow("searchdelim") << "searchdelim"
                                     << "\";\""
                                     << "lineEdit_searchdelim"
                                     << ";"
                                     << "searchlist"
                                     << "[\"*\",\"*\",\";\"]";
        QTest::newRow("TC") << "TC"
                            << "\"00:00:02:00\""
                            << "lineEdit_TC"
                            << "00:00:02:00"
                            << "timecodevalue"
                            << "\"00:00:02:00\"";
        // The text passes the field's filter on its way in: "1." turns into "100", and the
        // filtered text is what gets stored.
        QTest::newRow("TC through the amount filter") << "TC"
                                                      << "\"1.\""
                                                      << "lineEdit_TC"
                                                      << "100"
                                                      << "timecodevalue"
                                                      << "\"100\"";
        // Field 3 is the third of nine entries, so the "-" lands at index 2 and the others stay
        // empty.
        QTest::newRow("plus_3") << "plus_3"
                                << "\"-\""
                                << "lineEdit_plus_3"
                                << "-"
                                << "seperatorlist"
                                << "[\"\",\"\",\"-\",\"\",\"\",\"\",\"\",\"\",\"\"]";
        // The field shows the number as text, but the preference has to stay a number: 12 without
        // quotes, not "12".
        QTest::newRow("a number") << "newcolumn"
                                  << "12"
                                  << "lineEdit_newcolumn"
                                  << "12"
                                  << "newcolumn"
                                  << "12";
        // A list has no text to show, so the field stays empty. That empty text must not replace
        // the stored list.
        QTest::newRow("a list is not shown") << "newcolumn"
                                             << "[\"a\"]"
                                             << "lineEdit_newcolumn"
                                             << ""
                                             << "newcolumn"
                                             << "[\"a\"]";
    }
    void fieldsShowThePreferenceOfTheirName() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        QFETCH(QString, storedKey);
        QFETCH(QString, stored);
        storePreference(key.toStdString(), Json::parse(value.toStdString()));
        TestWindow made = makeWindow();
        QCOMPARE(child<QLineEdit>(made.window.get(), qPrintable(field))->text(), shown);
        // The JSON text is compared so that 12 and "12" count as different. at() throws when the
        // key is absent.
        QCOMPARE(QString::fromStdString(
                     made.window->preferences().record().at(storedKey.toStdString()).dump()),
                 stored);
    }

    // init() has removed the stored preferences, so everything shown here comes from the built-in
    // defaults. The enabled states are the reverse of those for "Add" in
    // startupShowsTheStoredChoices().
    void defaultsAtFirstStart() {
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        QCOMPARE(child<QComboBox>(w, "comboBox_timecodeoperator")->currentText(),
                 QStringLiteral("To Frames"));
        QCOMPARE(child<QComboBox>(w, "comboBox_digitamount")->currentText(), QStringLiteral("7"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_TC")->text(), QStringLiteral("00:00:01:00"));
        // "To Frames" takes digits and no amount.
        QVERIFY(!child<QLineEdit>(w, "lineEdit_TC")->isEnabled());
        QVERIFY(!child<QLabel>(w, "label_framesortc")->isEnabled());
        QVERIFY(child<QComboBox>(w, "comboBox_digitamount")->isEnabled());
        QVERIFY(child<QLabel>(w, "label_digitamount")->isEnabled());
        QCOMPARE(child<QLineEdit>(w, "lineEdit_plus_10")->text(), QStringLiteral("*"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_searchdelim")->text(), QStringLiteral("|"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_firstchar")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_lastchar")->text(), QStringLiteral("20"));
        QVERIFY(child<QRadioButton>(w, "radioButton_upper")->isChecked());
        QVERIFY(child<QCheckBox>(w, "checkBox_clipboard")->isChecked());
        QVERIFY(!child<QCheckBox>(w, "checkBox_remove_extention")->isChecked());
        // Without this flag Qt delivers no drag and drop events to the window.
        QVERIFY(w->acceptDrops());
    }

    // A damaged preferences file or view preset is put aside before the
    // defaults are written, and the window says so once it is up.
    void damagedSettingsAreKeptAsideAndSaid_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("said");
        QTest::newRow("preferences") << "preferences.json"
                                     << "The preferences could not be read (it is no JSON text), "
                                        "so every setting starts from its default. The file was "
                                        "kept as ";
        QTest::newRow("view preset")
            << "views/all_headings.json"
            << "The view preset %1 could not be read (it is no view preset); it was kept as ";
    }
    // Damages one file, starts the window, and checks three things: one message, one file put
    // aside, and the name in the message being that of the file.
    void damagedSettingsAreKeptAsideAndSaid() {
        QFETCH(QString, file);
        QFETCH(QString, said);
        const QString folder = QString::fromStdString(Mywindow::dataFolder().string());
        const QString path = folder + QLatin1Char('/') + file;
        if (file.startsWith(QLatin1String("views")))
            storedPreferences(); // a first start, so that only the preset is damaged
        // The folder may not exist at this point, and QFile creates no folders when it opens a
        // file for writing.
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            QFile damaged(path);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            // The text breaks off inside a string, so it is no valid JSON, as after an interrupted
            // write.
            damaged.write("{\"version\": \"1.1.8\", \"binview\": \"all_h");
        }
        TestWindow made = makeWindow();
        QVERIFY(made.dialogs->messages.isEmpty()); // said from the event loop
        QCoreApplication::processEvents();
        QCOMPARE(made.dialogs->messages.size(), 1);
        const QString text = made.dialogs->messages[0].text;
        // Only the preset's message has a %1, to be filled with the full path. Calling arg() on a
        // text without a place marker makes Qt print a warning.
        const QString expected = said.contains(QLatin1String("%1")) ? said.arg(path) : said;
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        // Looks in the damaged file's own folder. The part after ".damaged-" varies, so a wildcard
        // finds the file and its real name is then compared with the end of the message.
        const QStringList aside =
            QDir(QFileInfo(path).absolutePath())
                .entryList({QFileInfo(path).fileName() + QStringLiteral(".damaged-*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY2(text.endsWith(aside.front() + QLatin1Char('.')), qPrintable(text));
    }

    // Guards the whole run: the tests delete and damage settings, so the data folder has to lie
    // below the private one and not in the user's own.
    void dataFolderIsPrivate() {
        QCOMPARE(QString::fromStdString(Mywindow::dataFolder().string()),
                 privateDataHome() + QStringLiteral("/KLP/Rowmend"));
    }
};

// Runs the slots of WindowTest and returns 0 when all of them passed. The arguments go to Qt Test,
// so single tests can be picked by name. A QApplication must exist before the call, because the
// tests create widgets.
int runWindowTests(int argc, char** argv) {
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_window.moc"
