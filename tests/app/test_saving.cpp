// Saving from the window: the ALE with the heading picked in the output
// lists and the chosen encoding, the CSV, and the search text to a file and
// the clipboard, with the fields and the check box that set it up; the names
// the dialogs offer and the extension a bare name gets; the heading lists as
// what Save ALE writes; and the same bytes from the window as from
// rowmend-cli convert.

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>

#include "app/alemodel.h"
#include "guihelpers.h"

namespace rowmend::test {

namespace {

// Three columns, a cell with a line break and one with a comma.
const QByteArray clipsCsv = "Name,Start,Comment\r\n"
                            "A001,01:00:00:00,\"two\r\nlines\"\r\n"
                            "A002,01:00:01:00,\"wide, \"\"open\"\"\"\r\n";

// Finds the button by its object name and sends a left press and release to it. The event is
// delivered before the call returns, so the tests queue a dialog's answer before the click and
// read files, messages and preferences right after it, with no waiting.
void click(Mywindow* window, const char* button) {
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
}

// The ALE heading the writer puts before the names, with these two entries.
// `kept`: the log's own format line of the other kind, written just before.
QByteArray aleHeading(const QByteArray& formatLine, const QByteArray& fpsLine,
                      const QByteArray& kept = {}) {
    // The line ends are mixed and compared byte for byte: a lone \r after most lines, \r\n after
    // AUDIO_FORMAT, and an empty line before Column. `formatLine` and `fpsLine` come without a
    // line end, since it is added here, but `kept` must bring its own, as in "FILM_FORMAT\t35mm, 3
    // perf\r".
    return "Heading\rFIELD_DELIM\tTABS\r" + kept + formatLine + "\rAUDIO_FORMAT\t48khz\r\n" +
           fpsLine + "\r\rColumn\r";
}

// The window's own save dialog, shown without a loop of its own, and the
// user pressing Save with whatever it offers in its name field.
class OfferedNameSaved : public ScriptedDialogs {
public:
    // Stands in for the scripted answer of the base class: the request is still recorded, but the
    // path returned comes out of a real SaveDialog. That puts the dialog's own reading of its name
    // field under test, which a queued answer would bypass.
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter, const QString& defaultSuffix) override {
        saveRequests.append({caption, dir, filter, defaultSuffix});
        SaveDialog dialog(parent, caption, dir, filter, defaultSuffix);
        // Qt's own dialog is needed because a native one has no child widgets: the search for
        // "fileNameEdit" below would give null, and reading its text would crash.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // A question would wait for an answer no one gives.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // open() shows the dialog and returns at once, where exec() would block until somebody
        // closed it.
        dialog.open();
        // Read before accept(), so this is the text as first offered, not something the dialog
        // made of it on closing.
        offered = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        dialog.accept();
        return dialog.chosen();
    }
    // Holds the name field's text from the latest save, and is empty until a save has asked for a
    // name. The test compares it apart from the file written, as a name can be offered correctly
    // and still be read differently.
    QString offered;
};

} // namespace

// Qt Test runs the private slots: a slot with a partner ending in _data runs once for each row
// that partner adds, fetching the columns by name. openClips stays outside the slots so that it is
// not run as a test itself. Rows share no window, since each run makes its own.
class SavingTest : public FileTest {
    Q_OBJECT

    TestWindow openClips() {
        // The folders a save dialog can return exist.
        for (const char* folder : {"out", "search", "elsewhere"})
            QDir().mkpath(at(folder));
        // The base name and folder matter to the tests below: they expect the title "clips" and
        // offers such as in/clips.ale. The folder "in" also stays apart from the three folders
        // that receive files, so the tests can tell a remembered save folder from the one the log
        // came from.
        writeFile(at("in/clips.csv"), clipsCsv);
        TestWindow made = makeWindow();
        openByDialog(made, at("in/clips.csv"));
        return made;
    }

private slots:
    // A log whose name holds a quote is saved under the very name the
    // dialog offers, never another log's.
    void offeredNameWithAQuoteIsSavedAsItIs() {
        // One double quote and one apostrophe, with the double quote in the middle, so that the
        // part behind it is a plausible file name of its own.
        const QString name = QStringLiteral("quo\"te's");
        QVERIFY(writeFile(at("in/") + name + QStringLiteral(".csv"), clipsCsv));
        // Qt's file dialog reads double quotes in its name field as marks around separate names.
        // Taken that way, quo"te's.ale would come out as te's.ale, so this file is the one such a
        // mix-up would overwrite. Its text is compared again after the save.
        QVERIFY(writeFile(at("in/te's.ale"), "another log"));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        openByDialog(made, at("in/") + name + QStringLiteral(".csv"));
        QCOMPARE(shownTitle(w), name);
        auto dialogs = std::make_unique<OfferedNameSaved>();
        // The plain pointer is taken before the move, because `dialogs` is null afterwards and the
        // window holds the object. From here on requests and messages are read through `saving`,
        // no longer through made.dialogs.
        OfferedNameSaved* saving = dialogs.get();
        w->setDialogs(std::move(dialogs));

        click(w, "pushButton_saveale");
        QCOMPARE(saving->offered, name + QStringLiteral(".ale"));
        QCOMPARE(saving->messages.size(), 0);
        // Only the start of the file is checked: here it matters which name was written, while
        // saveAle compares the content in full.
        QVERIFY(readFile(at("in/") + name + QStringLiteral(".ale")).startsWith("Heading\r"));
        QCOMPARE(readFile(at("in/te's.ale")), QByteArray("another log"));
        QCOMPARE(shownTitle(w), name);
    }

    void saveAle_data() {
        QTest::addColumn<QStringList>("picks"); // list name, then the entry picked
        QTest::addColumn<QByteArray>("formatLine");
        QTest::addColumn<QByteArray>("fpsLine");

        // With no picks, and a CSV that has no heading of its own, the written lines come from the
        // preferences as they are on a first start.
        QTest::newRow("stored defaults")
            << QStringList{} << QByteArray("VIDEO_FORMAT\t1080") << QByteArray("FPS\t25");
        QTest::newRow("film format, every blank a tab")
            << QStringList{"comboBox_format_film", "FILM_FORMAT 35mm, 4 perf", "comboBox_FPS",
                           "FPS 23.976"}
            << QByteArray("FILM_FORMAT\t35mm,\t4\tperf") << QByteArray("FPS\t23.976");
        // Film and video formats sit in two lists, but only one format line is written here. After
        // a film pick followed by "VIDEO_FORMAT PAL" the film line is gone, and FPS keeps its
        // default of 25 because its list was not touched.
        QTest::newRow("the last format pick wins")
            << QStringList{"comboBox_format_film", "FILM_FORMAT 35mm, 2 perf", "comboBox_format",
                           "VIDEO_FORMAT PAL"}
            << QByteArray("VIDEO_FORMAT\tPAL") << QByteArray("FPS\t25");
    }
    void saveAle() {
        QFETCH(QStringList, picks);
        QFETCH(QByteArray, formatLine);
        QFETCH(QByteArray, fpsLine);
        TestWindow made = openClips();
        Mywindow* w = made.window.get();
        // Walks the list in pairs, the combo box's object name at i and its entry at i + 1. The
        // bound i + 1 < size means an empty list picks nothing and an unpaired last entry would be
        // passed over, not read beyond the end.
        for (int i = 0; i + 1 < picks.size(); i += 2)
            QVERIFY(pickText(control<QComboBox>(w, qPrintable(picks[i])), picks[i + 1]));
        // The view never changes the file.
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "Start *"));
        // Moves the third column to the front on the screen only. The expected file still has
        // Name, Start, Comment, so the writer must take its order from the document and not from
        // the table header.
        w->table()->horizontalHeader()->moveSection(2, 0);

        // The answer is queued before the click because the dialog is asked for during it. A click
        // with no answer queued counts as a cancelled dialog, though its request is still
        // recorded.
        made.dialogs->saveAnswers.append(at("out/Clip01.ale"));
        click(w, "pushButton_saveale");

        QCOMPARE(made.dialogs->saveRequests.size(), 1);
        // request() covers the caption, the offered path and the filter. The default extension is
        // left out here and checked in savedNames; saveRequest() includes it.
        QCOMPARE(request(made.dialogs->saveRequests[0]),
                 (QStringList{"Save ALE as:", at("in/clips.ale"), "Ale files (*.ale)"}));
        // A row ends in \r, so a cell must not hold one: "two\r\nlines" from the CSV is written
        // with the \n alone. The CSV's quoting is gone as well, so "wide, ""open""" becomes wide,
        // "open" with single quotes.
        const QByteArray expected = "Heading\rFIELD_DELIM\tTABS\r" + formatLine +
                                    "\rAUDIO_FORMAT\t48khz\r\n" + fpsLine +
                                    "\r\rColumn\rName\tStart\tComment\r\rData\r"
                                    "A001\t01:00:00:00\ttwo\nlines\r"
                                    "A002\t01:00:01:00\twide, \"open\"\r";
        QCOMPARE(readFile(at("out/Clip01.ale")), expected);
        QCOMPARE(messageTexts(made.dialogs), QStringList());

        // The saved file names the document from now on.
        QCOMPARE(shownTitle(w), QStringLiteral("Clip01"));
        // Saving an ALE moves the remembered input folder from "in" to "out". The two clicks below
        // show what follows: the next save offers the full path just written, and the next open
        // starts in that folder. No answer is queued for the second save, so it writes nothing.
        QCOMPARE(QString::fromStdString(w->preferences().text("lastinputloc")), at("out"));
        click(w, "pushButton_saveale");
        QCOMPARE(made.dialogs->saveRequests[1].dir, at("out/Clip01.ale"));
        click(w, "picksource");
        QCOMPARE(made.dialogs->openRequests.last().dir, at("out"));
    }

    void saveAleEncoding_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QStringList>("messages");

        // The four Hebrew letters take one byte each in cp1255. The check mark and the CJK sign
        // have no byte there and become one ? each, which gives the count of 2 in the message. %1
        // stands for the file's path, known only once the test runs.
        QTest::newRow("cp1255") << "cp1255" << QByteArray("\xF9\xEC\xE5\xED ? ?")
                                << QStringList{"2 character(s) cannot be written in cp1255 and "
                                               "were written as \"?\" in %1."};
        // The same text in UTF-8 goes out unchanged, the letters in two bytes each and the other
        // two signs in three. Nothing is lost, so no message is expected.
        QTest::newRow("utf-8") << "utf-8"
                               << QByteArray("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x9C\x93 "
                                             "\xE6\x97\xA5")
                               << QStringList{};
    }
    void saveAleEncoding() {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, cell);
        QFETCH(QStringList, messages);
        TestWindow made = openClips();
        Mywindow* w = made.window.get();
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_aleoutputencoding"), encoding));
        // The pick must reach the preferences at once, before any save.
        QCOMPARE(QString::fromStdString(w->preferences().text("aleoutputencoding")), encoding);
        // Hebrew is in the code page, a check mark and a CJK sign are not.
        w->currentDocument()->setCell(2, 0,
                                      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x9C\x93 \xE6\x97\xA5");
        const QString file = at("out/enc.ale");
        made.dialogs->saveAnswers.append(file);
        click(w, "pushButton_saveale");
        // setCell takes the column first, so (2, 0) is the last column of the first row. That is
        // why the cell is searched between a tab and the \r that ends the row: a partly converted
        // cell or trailing bytes would not match.
        QVERIFY(readFile(file).contains("\t" + cell + "\r"));
        QStringList expected;
        for (const QString& message : messages)
            expected.append(message.arg(file));
        QCOMPARE(messageTexts(made.dialogs), expected);
    }

    void saveCsv() {
        TestWindow made = openClips();
        Mywindow* w = made.window.get();
        Ale* doc = w->currentDocument();
        // Changes the document directly, behind the window's back, so displayAle below has to
        // bring the table up to date. Both columns must be written with their own cells: code that
        // looked a column up by its name would write the first one twice.
        doc->keys[1] = "Name"; // two columns of one name
        doc->setCell(0, 1, "caf\xC3\xA9");
        w->displayAle();
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_allheaders"), "Comment *"));
        w->table()->horizontalHeader()->moveSection(1, 0);
        // The log was opened from "in", so "elsewhere" in the offered path can come only from this
        // preference. It also makes the later check meaningful, because the CSV goes to "out" and
        // the preference must still say "elsewhere".
        w->preferences().set("lastinputloc", at("elsewhere").toStdString());

        made.dialogs->saveAnswers.append(at("out/table.csv"));
        click(w, "pushButton_savecsv");

        QCOMPARE(made.dialogs->saveRequests.size(), 1);
        QCOMPARE(request(made.dialogs->saveRequests[0]),
                 (QStringList{"Save CSV as:", at("elsewhere/clips.csv"), "CSV files (*.csv)"}));
        // The text is UTF-8 with no byte order mark. Records end in \r\n while the break inside a
        // cell is a lone \n, and only cells that need quotes have them: the timecodes stay bare,
        // and the cell with a comma and quotes is wrapped with its inner quotes doubled.
        QCOMPARE(readFile(at("out/table.csv")), QByteArray("Name,Name,Comment\r\n"
                                                           "A001,01:00:00:00,\"two\nlines\"\r\n"
                                                           "caf\xC3\xA9,01:00:01:00,\"wide, "
                                                           "\"\"open\"\"\"\r\n"));
        // Saving a CSV renames nothing and remembers no folder.
        QCOMPARE(shownTitle(w), QStringLiteral("clips"));
        QCOMPARE(QString::fromStdString(w->documentBasename()), QStringLiteral("clips"));
        QCOMPARE(QString::fromStdString(w->preferences().text("lastinputloc")), at("elsewhere"));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // Each button is tried in two states that must look alike to the user: a window that never
    // opened anything, and one whose last open failed. The second would differ if a failed load
    // left a document without columns behind.
    void nothingLoaded_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("failedOpen"); // else no open at all
        QTest::addColumn<QStringList>("messages");

        const QStringList nothing{"nothing loaded!"};
        QTest::newRow("ALE, no document") << "pushButton_saveale" << false << nothing;
        QTest::newRow("ALE, no columns") << "pushButton_saveale" << true << nothing;
        QTest::newRow("CSV, no document") << "pushButton_savecsv" << false << nothing;
        QTest::newRow("CSV, no columns") << "pushButton_savecsv" << true << nothing;
        QTest::newRow("search text, no document") << "pushButton_savesearchtxt" << false << nothing;
        QTest::newRow("search text, no columns") << "pushButton_savesearchtxt" << true << nothing;
        // The view preset of the last run is loaded at start-up; without a log
        // "Save" does nothing at all.
        QTest::newRow("view preset, no document")
            << "pushButton_savebinview" << false << QStringList{};
        QTest::newRow("view preset, no columns")
            << "pushButton_savebinview" << true << QStringList{};
    }
    void nothingLoaded() {
        QFETCH(QString, button);
        QFETCH(bool, failedOpen);
        QFETCH(QStringList, messages);
        // The preset has to be on disk before makeWindow, because the window loads it while
        // starting.
        const std::filesystem::path views = storedPreferences().viewsFolder();
        QVERIFY(writeFile(QString::fromStdString((views / "all_headings.json").string()),
                          R"({"labels": {"Name": true}, "order": [0], "width": [92]})"));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // Makes sure a view is really there to be saved. Without this check the preset rows would
        // also pass if the file had not loaded, and would show nothing about the rule that a log
        // is needed.
        QVERIFY(w->columnView());
        if (failedOpen) {
            QVERIFY(writeFile(at("empty.csv"), ""));
            openByDialog(made, at("empty.csv"));
            // A load that ends keeps no half-read document.
            QVERIFY(!w->currentDocument());
            // The failed open may have put up messages of its own. They are dropped so that the
            // comparison below sees only what the click causes.
            made.dialogs->messages.clear();
        }
        click(w, qPrintable(button));
        QCOMPARE(messageTexts(made.dialogs), messages);
        if (!messages.isEmpty())
            QCOMPARE(made.dialogs->messages[0].title, QStringLiteral("Warning"));
        QVERIFY(made.dialogs->saveRequests.isEmpty());
        // The folder still holds just the file written above, so the click on the preset's save
        // button added no second view.
        QCOMPARE(QDir(QString::fromStdString(views.string())).entryList(QDir::Files),
                 QStringList{"all_headings.json"});
    }

    // The search text button is included because it has a second target, the clipboard, which must
    // also wait until a file name has been given.
    void cancelledSaveChangesNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("ALE") << "pushButton_saveale";
        QTest::newRow("CSV") << "pushButton_savecsv";
        QTest::newRow("search text") << "pushButton_savesearchtxt";
    }
    void cancelledSaveChangesNothing() {
        QFETCH(QString, button);
        TestWindow made = openClips();
        Mywindow* w = made.window.get();
        // A marker text: the clipboard setting is on by default, so a save that copied before
        // asking for the name would replace it.
        QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
        // A copy of the whole record, not of single settings, so a change to any key shows up when
        // the two are compared as text below.
        const nlohmann::ordered_json before = w->preferences().record();
        click(w, qPrintable(button));
        QCOMPARE(made.dialogs->saveRequests.size(), 1);
        QCOMPARE(QString::fromStdString(w->preferences().record().dump()),
                 QString::fromStdString(before.dump()));
        QCOMPARE(shownTitle(w), QStringLiteral("clips"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
        // The ALE and CSV dialogs offer names in this folder, so a file written in spite of the
        // cancel would appear next to clips.csv.
        QCOMPARE(QDir(at("in")).entryList(QDir::Files), QStringList{"clips.csv"});
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    void failedWriteIsReported_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message"); // its first line
        QTest::newRow("ALE") << "pushButton_saveale"
                             << "The ALE was not saved:";
        QTest::newRow("CSV") << "pushButton_savecsv"
                             << "The CSV file was not saved:";
        QTest::newRow("search text") << "pushButton_savesearchtxt"
                                     << "The search text was not saved:";
    }
    void failedWriteIsReported() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        TestWindow made = openClips();
        Mywindow* w = made.window.get();
        // openClips makes "out", "search" and "elsewhere" but not this folder, so the file cannot
        // be created. The test relies on saving not creating folders by itself.
        made.dialogs->saveAnswers.append(at("missing/folder/file"));
        click(w, qPrintable(button));
        QCOMPARE(made.dialogs->messages.size(), 1);
        // Only the text before the first line break is compared. What follows it is left open, so
        // the test does not depend on the wording of the reason.
        QCOMPARE(made.dialogs->messages[0].text.section(QLatin1Char('\n'), 0, 0), message);
        QVERIFY(!QFile::exists(at("missing/folder/file")));
        // The title and the base name must not follow a save that failed: they would read "file"
        // here, and the next save would offer the name of a file that does not exist.
        QCOMPARE(shownTitle(w), QStringLiteral("clips"));
        QCOMPARE(QString::fromStdString(w->documentBasename()), QStringLiteral("clips"));
    }

    // `typed` is the answer given to the dialog and `written` the path expected on disk. They
    // differ exactly in the rows where an extension has to be added.
    void savedNames_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed"); // in the save dialog
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("suffix"); // the dialog's own default

        QTest::newRow("ALE, a bare name") << "pushButton_saveale"
                                          << "out/take1"
                                          << "out/take1.ale"
                                          << "ale";
        QTest::newRow("ALE, its extension typed") << "pushButton_saveale"
                                                  << "out/take1.ale"
                                                  << "out/take1.ale"
                                                  << "ale";
        // An extension is added only where the name has none, so take1.log is left as it is and
        // does not become take1.log.ale.
        QTest::newRow("ALE, another extension typed is kept") << "pushButton_saveale"
                                                              << "out/take1.log"
                                                              << "out/take1.log"
                                                              << "ale";
        // The dot that starts the name does not count as the start of an extension. Otherwise
        // ".take" would pass for an extension already typed and the file would be saved without
        // .ale.
        QTest::newRow("ALE, a name of dots only before its text") << "pushButton_saveale"
                                                                  << "out/.take"
                                                                  << "out/.take.ale"
                                                                  << "ale";
        QTest::newRow("CSV, a bare name") << "pushButton_savecsv"
                                          << "out/take1"
                                          << "out/take1.csv"
                                          << "csv";
        QTest::newRow("CSV, upper-case extension kept") << "pushButton_savecsv"
                                                        << "out/TAKE1.CSV"
                                                        << "out/TAKE1.CSV"
                                                        << "csv";
        QTest::newRow("search text, a bare name") << "pushButton_savesearchtxt"
                                                  << "search/names"
                                                  << "search/names.txt"
                                                  << "txt";
    }
    void savedNames() {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, suffix);
        TestWindow made = openClips();
        Mywindow* w = made.window.get();
        made.dialogs->saveAnswers.append(at(typed));
        click(w, qPrintable(button));
        QCOMPARE(made.dialogs->saveRequests.size(), 1);
        QCOMPARE(made.dialogs->saveRequests[0].defaultSuffix, suffix);
        // Only the end is compared because the offers differ in front: the ALE and CSV ones carry
        // a folder, while the first search text offer is the bare "clips.txt".
        QVERIFY(made.dialogs->saveRequests[0].dir.endsWith(QStringLiteral("clips.") + suffix));
        QVERIFY2(QFile::exists(at(written)), qPrintable(written));
        // Where an extension was added, nothing may remain under the bare name: out/take1.ale
        // exists and out/take1 does not. The rows with equal names are left out, as this would
        // contradict the check just above.
        if (typed != written)
            QVERIFY(!QFile::exists(at(typed)));
        // The preview line says where the file went.
        QCOMPARE(control<QLabel>(w, "info")->text(), QStringLiteral("Saved ") + at(written));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    void offeredNamesAfterAnAppend() {
        TestWindow made = openClips();
        Mywindow* w = made.window.get();
        writeFile(at("in/more.csv"), "Name,Start\r\nA009,02:00:00:00\r\n");
        // The third argument names the button to press, here the one that appends to the open log
        // instead of replacing it. The row count below confirms it: two clips and one more give 3.
        openByDialog(made, at("in/more.csv"), "picksource_append");
        QCOMPARE(w->currentDocument()->rowCount(), std::size_t(3));
        // The base name ends in ".csv" now; each save offers its own extension.
        for (const char* button : {"pushButton_saveale", "pushButton_savecsv"})
            click(w, button);
        QCOMPARE(made.dialogs->saveRequests.size(), 2);
        // Both saves are cancelled, as no answer is queued, so the first does not change what the
        // second offers. The extension is put after the whole base name and not in place of
        // ".csv", hence "more.csv.ale" here and "more.csv.csv" for the CSV.
        QCOMPARE(saveRequest(made.dialogs->saveRequests[0]),
                 (QStringList{"Save ALE as:", at("in/clips_ plus_more.csv.ale"),
                              "Ale files (*.ale)", "ale"}));
        QCOMPARE(saveRequest(made.dialogs->saveRequests[1]),
                 (QStringList{"Save CSV as:", at("in/clips_ plus_more.csv.csv"),
                              "CSV files (*.csv)", "csv"}));
    }

    // Follows one value through three stages: the lists at start-up show the stored setting,
    // opening a log may change them, and saving writes what they show by then. `format` and `fps`
    // are the lists' entries after the open, with blanks where the file has tabs.
    void headingListsAreWhatIsWritten_data() {
        QTest::addColumn<QString>("storedFormat"); // empty: a first start
        QTest::addColumn<QString>("storedFps");
        QTest::addColumn<QString>("shownList");   // the list showing the format at start-up
        QTest::addColumn<QStringList>("heading"); // of the log opened; empty: a CSV
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QByteArray>("kept"); // the log's other format line, kept

        QTest::newRow("first start, a CSV")
            << ""
            << ""
            << "comboBox_format" << QStringList{} << "VIDEO_FORMAT 1080"
            << "FPS 25" << QByteArray();
        QTest::newRow("stored film format, a CSV")
            << "FILM_FORMAT 35mm, 4 perf"
            << "FPS 23.976"
            << "comboBox_format_film" << QStringList{} << "FILM_FORMAT 35mm, 4 perf"
            << "FPS 23.976" << QByteArray();
        // The log's own heading wins over the stored settings, so saving it again keeps 1080 and
        // 23.976 instead of turning the log into NTSC at 29.97.
        QTest::newRow("a 23.976 log over stored NTSC")
            << "VIDEO_FORMAT NTSC"
            << "FPS 29.97"
            << "comboBox_format" << QStringList{"VIDEO_FORMAT\t1080", "FPS\t23.976"}
            << "VIDEO_FORMAT 1080"
            << "FPS 23.976" << QByteArray();
        // The film line is passed over for the lists but not lost: it is written before the video
        // line just as the log had it, blanks included. A format picked from a list has its blanks
        // turned into tabs instead.
        QTest::newRow("film line then video line: the later wins")
            << "VIDEO_FORMAT NTSC"
            << "FPS 29.97"
            << "comboBox_format"
            << QStringList{"FILM_FORMAT\t35mm, 3 perf", "VIDEO_FORMAT\tPAL", "FPS\t24"}
            << "VIDEO_FORMAT PAL"
            << "FPS 24" << QByteArray("FILM_FORMAT\t35mm, 3 perf\r");
        // Neither 4K nor 26 is an entry of the lists, so these stay on the stored NTSC and 29.97,
        // and those are written. The log's own two lines are not kept beside them, which is why
        // `kept` is empty.
        QTest::newRow("lines no list holds change nothing")
            << "VIDEO_FORMAT NTSC"
            << "FPS 29.97"
            << "comboBox_format" << QStringList{"VIDEO_FORMAT\t4K", "FPS\t26"}
            << "VIDEO_FORMAT NTSC"
            << "FPS 29.97" << QByteArray();
    }
    void headingListsAreWhatIsWritten() {
        QFETCH(QString, storedFormat);
        QFETCH(QString, storedFps);
        QFETCH(QString, shownList);
        QFETCH(QStringList, heading);
        QFETCH(QString, format);
        QFETCH(QString, fps);
        QFETCH(QByteArray, kept);
        // Stored to disk before the window is made, since the window reads its preferences on
        // starting. The format alone decides this branch, so a row that gives a stored rate must
        // give a stored format too.
        if (!storedFormat.isEmpty()) {
            Prefs stored = storedPreferences();
            stored.set("headingFormat", storedFormat.toStdString());
            stored.set("headingFPS", storedFps.toStdString());
            QVERIFY(stored.saveprefs());
        }
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // Checked before any log is open, so a wrong value here points to the start-up and not to
        // the reading of the heading.
        QCOMPARE(control<QComboBox>(w, qPrintable(shownList))->currentText(),
                 storedFormat.isEmpty() ? QStringLiteral("VIDEO_FORMAT 1080") : storedFormat);
        QCOMPARE(control<QComboBox>(w, "comboBox_FPS")->currentText(),
                 storedFps.isEmpty() ? QStringLiteral("FPS 25") : storedFps);

        // A CSV has no heading, so it shows that the lists keep the stored values when the log
        // says nothing about them.
        const QString in = heading.isEmpty() ? at("in/log.csv") : at("in/log.ale");
        writeFile(in, heading.isEmpty() ? QByteArray("Name,Start\r\nA001,01:00:00:00\r\n")
                                        : aleBytes(QStringLiteral("Name\tStart"),
                                                   {QStringLiteral("A001\t01:00:00:00")}, heading));
        openByDialog(made, in);
        // The entry's first word tells which of the two format lists must show it, which need not
        // be the list that showed the stored format at start-up.
        const QString formatList =
            format.startsWith(QLatin1String("FILM")) ? "comboBox_format_film" : "comboBox_format";
        QCOMPARE(control<QComboBox>(w, qPrintable(formatList))->currentText(), format);
        QCOMPARE(control<QComboBox>(w, "comboBox_FPS")->currentText(), fps);

        QDir().mkpath(at("out"));
        made.dialogs->saveAnswers.append(at("out/saved.ale"));
        click(w, "pushButton_saveale");
        const QByteArray saved = readFile(at("out/saved.ale"));
        // Every blank becomes a tab, not just the one behind the keyword: "FILM_FORMAT 35mm, 4
        // perf" is expected as FILM_FORMAT, 35mm, 4 and perf with a tab between each. `kept` is
        // not put through this.
        QByteArray formatLine = format.toUtf8().replace(' ', '\t');
        QByteArray fpsLine = fps.toUtf8().replace(' ', '\t');
        QVERIFY2(saved.startsWith(aleHeading(formatLine, fpsLine, kept)), saved.constData());
    }

    void windowAndCommandLineWriteTheSameBytes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("encoding"); // the ALE output encoding

        // The second row has empty cells at its end, so both programs must agree on writing the
        // trailing tabs.
        QTest::newRow("a 23.976 log") << "day03.ale"
                                      << aleBytes(QStringLiteral("Name\tStart\tEnd"),
                                                  {QStringLiteral("A001\t10:00:00:00\t10:00:05:00"),
                                                   QStringLiteral("A002\t\t")},
                                                  {"VIDEO_FORMAT\t1080", "FPS\t23.976"})
                                      << "cp1255";
        // The order is the reverse of the film and video row in the previous test, so here the
        // film line is the later of the two.
        QTest::newRow("a film line after a video line")
            << "film.ale"
            << aleBytes(QStringLiteral("Name\tTape"), {QStringLiteral("A001\tT1")},
                        {"VIDEO_FORMAT\tNTSC", "FILM_FORMAT\t35mm, 4 perf", "FPS\t24"})
            << "cp1255";
        // Logs of other tools: the window and convert keep the same entries.
        for (const char* file : {"kloptops__simple-6865cc6.ale", "otio__sample2-4129fa5.ale",
                                 "otio__sample3-2d46af6.ale", "dfti__fixture-772f82e.ale",
                                 "otioale__sample_blanks-35826ea.ale"})
            QTest::newRow(file) << QString::fromLatin1(file)
                                << readFile(QStringLiteral(ROWMEND_FIXTURES "/real-logs/") +
                                            QString::fromLatin1(file))
                                << "cp1255";
        QTest::newRow("a CSV into UTF-8")
            << "notes.csv" << QByteArray("Name,Note\r\nA001,caf\xC3\xA9 \xE2\x9C\x93\r\n")
            << "utf-8";
        QTest::newRow("a CSV into cp1255, a character written as ?")
            << "notes.csv" << QByteArray("Name,Note\r\nA001,\xD7\xA9 \xE2\x9C\x93\r\n") << "cp1255";
    }
    void windowAndCommandLineWriteTheSameBytes() {
#ifndef ROWMEND_CLI
        // ROWMEND_CLI is set by the build and holds the path of the program. Without it there is
        // nothing to compare with, and the rows are reported as skipped, not as failed.
        QSKIP("rowmend-cli is not built");
#else
        QFETCH(QString, name);
        QFETCH(QByteArray, log);
        QFETCH(QString, encoding);
        QVERIFY(writeFile(at(name), log));
        QDir().mkpath(at("out"));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        openByDialog(made, at(name));
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_aleoutputencoding"), encoding));
        made.dialogs->saveAnswers.append(at("out/window.ale"));
        click(w, "pushButton_saveale");
        QVERIFY(QFile::exists(at("out/window.ale")));

        QProcess cli;
        // The arguments go over as a list with no shell between, so blanks in a path do no harm.
        // The encoding is passed explicitly because the window takes it from the pick made above.
        cli.start(QStringLiteral(ROWMEND_CLI),
                  {QStringLiteral("convert"), at(name), at("out/cli.ale"),
                   QStringLiteral("--output-encoding"), encoding});
        // False after a minute, and also when the program could not be started. The exit status is
        // checked before the exit code because the code means nothing after a crash.
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QCOMPARE(readFile(at("out/cli.ale")), readFile(at("out/window.ale")));
#endif
    }

    // What a log says in its heading stays on a save: a global TAPE and
    // another audio format kept, 23.98 written as the list's 23.976.
    void savedHeadingKeepsTheLogsEntries_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("heading");
        // The TAPE entry has no list in the window, so it must be carried through, and it is
        // written after FPS. The audio entry keeps its 44kHz where a CSV would get 48khz.
        QTest::newRow("a global TAPE")
            << "kloptops__simple-6865cc6.ale"
            << QByteArray("Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\tNTSC\r"
                          "AUDIO_FORMAT\t44kHz\r\nFPS\t29.97\r"
                          "TAPE\t001\r\rColumn\r");
        QTest::newRow("every entry on one line")
            << "otio__sample2-4129fa5.ale"
            << QByteArray("Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\n"
                          "FPS\t23.976\r\rColumn\r");
        QTest::newRow("a film notation, the video format kept")
            << "otio__sample3-2d46af6.ale"
            << QByteArray("Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\tPAL\r"
                          "FILM_FORMAT\t35mm,\t4\tperf\rAUDIO_FORMAT\t48khz\r\n"
                          "FPS\t23.976\r\rColumn\r");
    }
    void savedHeadingKeepsTheLogsEntries() {
        QFETCH(QString, file);
        QFETCH(QByteArray, heading);
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        openByDialog(made, QStringLiteral(ROWMEND_FIXTURES "/real-logs/") + file);
        QVERIFY(w->currentDocument());
        QDir().mkpath(at("out"));
        made.dialogs->saveAnswers.append(at("out/saved.ale"));
        click(w, "pushButton_saveale");
        const QByteArray saved = readFile(at("out/saved.ale"));
        // Each expected heading runs up to and including the Column line, so an extra entry before
        // that line would fail too. Cutting the file to this length leaves the column names and
        // rows out of the comparison.
        QCOMPARE(saved.left(heading.size()), heading);
    }

    // The list holds the prefix, the suffix and the delimiter in that order, and starts as "*",
    // "*", "|". Each row edits one field and expects the other two entries unchanged.
    void searchFieldsSetTheSearchList_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("searchlist");

        QTest::newRow("prefix") << "lineEdit_plus_10"
                                << "<" << QStringList{"<", "*", "|"};
        QTest::newRow("suffix") << "lineEdit_plus_11"
                                << ">>" << QStringList{"*", ">>", "|"};
        QTest::newRow("delimiter") << "lineEdit_searchdelim"
                                   << "; " << QStringList{"*", "*", "; "};
        // An emptied field is stored as an empty text. It does not fall back to "*", and the list
        // keeps its three entries, so the suffix and delimiter do not move up.
        QTest::newRow("emptied prefix") << "lineEdit_plus_10"
                                        << "" << QStringList{"", "*", "|"};
    }
    void searchFieldsSetTheSearchList() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, searchlist);
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        auto* edit = control<QLineEdit>(w, qPrintable(field));
        // Selecting everything and pressing Backspace clears the default before typing. Real key
        // events are used because they drive the field as a user would. In the row with nothing to
        // type, the Backspace alone makes the change.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        QCOMPARE(texts(w->preferences().texts("searchlist")), searchlist);
    }

    void clipboardBoxTogglesTheSetting() {
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        auto* box = control<QCheckBox>(w, "checkBox_clipboard");
        // The box starts checked, so the setting is on by default; searchText relies on this when
        // a single click switches it off.
        QVERIFY(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(w->preferences().flag("clipboard"), false);
        QVERIFY(!box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(w->preferences().flag("clipboard"), true);
    }

    void searchText_data() {
        QTest::addColumn<bool>("clipboardOn");
        QTest::newRow("clipboard on") << true;
        QTest::newRow("clipboard off") << false;
    }
    void searchText() {
        QFETCH(bool, clipboardOn);
        TestWindow made = openClips();
        Mywindow* w = made.window.get();
        if (!clipboardOn)
            QTest::mouseClick(control<QCheckBox>(w, "checkBox_clipboard"), Qt::LeftButton);
        Ale* doc = w->currentDocument();
        // Hebrew is in cp1255, the check mark is not; empty cells are skipped.
        doc->body[0] = {"A001", "", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xE2\x9C\x93", ""};
        doc->body[1] = {"1", "2", "3", "4"};
        doc->body[2] = {"1", "2", "3", "4"};
        w->displayAle();
        QCOMPARE(control<QComboBox>(w, "comboBox_column_extract")->currentText(),
                 QStringLiteral("Name"));
        // A marker that must survive when the setting is off, and be replaced when it is on.
        QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));

        made.dialogs->saveAnswers.append(at("search/clips.txt"));
        click(w, "pushButton_savesearchtxt");

        QCOMPARE(made.dialogs->saveRequests.size(), 1);
        // No search text saved yet: the base name alone, as a text file.
        QCOMPARE(request(made.dialogs->saveRequests[0]),
                 (QStringList{"Save search TXT as:", "clips.txt", "TXT files (*.txt)"}));
        // Traced from the column: "A001" gives *A001*, both empty cells give nothing, and the
        // Hebrew cell gives its four letters and ? between asterisks. The delimiter stands only
        // between entries, with none at the end. Unlike for an ALE, no message about the replaced
        // character is expected.
        QCOMPARE(readFile(at("search/clips.txt")), QByteArray("*A001*|*\xF9\xEC\xE5\xED?*"));
        // The search text remembers its folder under a key of its own, apart from the
        // "lastinputloc" that opening logs and saving an ALE use.
        QCOMPARE(QString::fromStdString(w->preferences().text("lastloc")), at("search"));
        // The clipboard gets the text before it is encoded: the check mark is still there, where
        // the file has a question mark.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 clipboardOn
                     ? QString::fromUtf8("*A001*|*\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\xE2\x9C\x93*")
                     : QStringLiteral("left alone"));
        QCOMPARE(messageTexts(made.dialogs), QStringList());

        // The next dialog starts where this one saved.
        click(w, "pushButton_savesearchtxt");
        QCOMPARE(made.dialogs->saveRequests[1].dir, at("search/clips.txt"));
    }

    void searchTextWithoutItsColumn_data() {
        QTest::addColumn<QByteArray>("csv"); // empty: the clips
        QTest::newRow("none chosen") << QByteArray();
        // "none" is no column, also beside a column of that name.
        QTest::newRow("none chosen, a column named none") << QByteArray("Name,none\r\nA001,x\r\n");
    }
    void searchTextWithoutItsColumn() {
        QFETCH(QByteArray, csv);
        if (!csv.isEmpty())
            QVERIFY(writeFile(at("in/clips.csv"), csv));
        // openClips would write its own CSV over the one just stored under the same name, so the
        // row with a special column makes a plain window and opens the file itself.
        TestWindow made = csv.isEmpty() ? openClips() : makeWindow();
        if (!csv.isEmpty())
            openByDialog(made, at("in/clips.csv"));
        Mywindow* w = made.window.get();
        QVERIFY(pickText(control<QComboBox>(w, "comboBox_column_extract"), "none"));
        // The choice is stored as the plain text "none", the same text as the heading in the
        // second row. The save must therefore treat it as no choice before it looks for a column
        // of that name.
        QCOMPARE(w->preferences().text("extract"), std::string("none"));
        click(w, "pushButton_savesearchtxt");
        // The column is checked before a file name is asked for, so the user does not choose a
        // file only to be refused.
        QVERIFY(made.dialogs->saveRequests.isEmpty());
        QCOMPARE(messageTexts(made.dialogs),
                 QStringList{"Pick the column of the search text first!"});
    }
};

// Gives the test program one function to call for this group. The arguments are passed on, so
// single tests can be chosen on the command line, and the result is 0 only when nothing failed. An
// application object must exist before the call, because the tests create widgets.
int runSavingTests(int argc, char** argv) {
    SavingTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_saving.moc"
