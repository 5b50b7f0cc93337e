// Opening files: the open dialog, drops of files and folders, the reader
// chosen by the extension, the titles of merges and appends, failed reads,
// the column choices a new document lacks, and the heading check that the
// display runs over an opened ALE.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/alemodel.h"
#include "app/startup.h"
#include "guihelpers.h"

namespace rowmend::test {

namespace {

// Opens logs through a real window and checks what the user then sees. Most tests write files into
// a temporary folder, build a window with scripted dialogs, open a file by button, drop or command
// line, and then compare the table, the title, the messages and the stored preferences.
// Preferences that a window should start with are saved before it is built, while those that
// matter just for reading are set on the window before the file is opened. The three constants
// hold the same clip in three formats, so the expected table does not depend on which reader ran.
const QString oneClipAle = QString::fromUtf8(aleBytes(
    QStringLiteral("Name\tStart\tEnd"), {QStringLiteral("A001\t01:00:00:00\t01:00:01:00")}));
const QByteArray oneClipCsv = "Name,Start,End\r\nA001,01:00:00:00,01:00:01:00\r\n";
const QByteArray oneClipTxt = "Name\tStart\tEnd\nA001\t01:00:00:00\t01:00:01:00\n";

// The content of a log file by its extension, each naming one clip A001.
QByteArray oneClipFile(const QString& path) {
    // The extension is compared in lower case, so Clip.ALE gets ALE content. Names with another
    // extension or none, such as Notes.log and .shotlist, fall through to the tab-separated text.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".csv")))
        return oneClipCsv;
    if (lower.endsWith(QLatin1String(".ale")))
        return oneClipAle.toUtf8();
    return oneClipTxt;
}

} // namespace

// The class is defined in a source file, so its moc output has to be included at the end of that
// file. QTest runs each private slot as a test and takes the rows for a slot from the one of the
// same name ending in _data; the private helper above the slots is not run by itself.
class OpeningTest : public FileTest {
    Q_OBJECT

private:
    // Tells openAsGiven() which way in to use. Both ways share the same rows and nearly the same
    // checks; they differ in how paths are handed over and in what is said when nothing opens.
    enum class Given { Dropped, OnCommandLine };

    // One row of drop_data(), the paths dropped on the window or given to
    // the program.
    void openAsGiven(Given given) {
        // QFETCH reads from the row QTest is running now, so it works in this helper as well as in
        // a slot. The check macros return from the helper alone, which does no harm because drop()
        // and commandLine() do nothing after calling it.
        QFETCH(QStringList, files);
        QFETCH(QStringList, dropped);
        QFETCH(int, sourceSub);
        QFETCH(QString, opened);
        QFETCH(QString, lastinputloc);
        // The first path decides. A row that begins with a web link has no counterpart on the
        // command line and is skipped there; a drop runs it like the others.
        const bool link = dropped.front().contains(QLatin1String("://"));
        if (given == Given::OnCommandLine && link)
            QSKIP("a link is dropped, never given on the command line");
        for (const QString& file : files)
            QVERIFY(writeFile(at(file), oneClipFile(file)));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        w->preferences().set("sourceSub", sourceSub);
        // A value that no opened file could produce. If it is still there afterwards, the folder
        // was left alone, which is what "-" in the table stands for.
        w->preferences().set("lastinputloc", "/before");

        std::ostringstream err;
        if (given == Given::Dropped) {
            QList<QUrl> urls;
            // Paths with a scheme are taken as they are, the rest are local files below the test's
            // folder. One drop can therefore mix both kinds, as the row with the link first does.
            for (const QString& path : dropped)
                urls.append(path.contains(QLatin1String("://")) ? QUrl(path)
                                                                : QUrl::fromLocalFile(at(path)));
            sendDrop(w, urls);
        } else {
            std::vector<std::string> args;
            // The program receives file names as bytes, so the path is encoded the way the system
            // encodes names and not simply turned into UTF-8.
            for (const QString& path : dropped)
                args.push_back(QFile::encodeName(at(path)).toStdString());
            openFromCommandLine(*w, args, err);
        }

        // The folder is checked before the two outcomes part, because it can change even when
        // nothing opens: for the dropped text file the table expects "notes" with an empty title.
        const QString expectedLoc =
            lastinputloc == QLatin1String("-") ? QStringLiteral("/before") : at(lastinputloc);
        QCOMPARE(QString::fromStdString(w->preferences().text("lastinputloc")), expectedLoc);
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        // Neither a drop nor the command line may fall back on asking for a file, even when
        // nothing usable was given.
        QVERIFY(made.dialogs->openRequests.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(!w->currentDocument());
            QCOMPARE(shownTitle(w), QStringLiteral("Rowmend"));
            // The program says so on the terminal; a drop shows nothing.
            if (given == Given::OnCommandLine)
                QCOMPARE(QString::fromStdString(err.str()),
                         QStringLiteral("rowmend: nothing to open: no .ale, .csv or .xlsx file "
                                        "among the FILEs\n"));
        } else {
            QVERIFY(w->currentDocument());
            QCOMPARE(shownTitle(w), opened);
            QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"A001"});
            QCOMPARE(QString::fromStdString(err.str()), QString());
        }
    }

private slots:

    void openByDialog() {
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        QVERIFY(writeFile(at("day1/Clip.ale"), oneClipFile("x.ale")));

        // The namespace has to be written out. Inside the class the plain name finds the slot of
        // the same name, which takes no arguments and hides the helper.
        test::openByDialog(made, at("day1/Clip.ale"));

        QCOMPARE(made.dialogs->openRequests.size(), 1);
        // The first dialog has no start folder, since none is remembered yet. The filter offers
        // .txt, although a drop of a .txt file opens nothing.
        QCOMPARE(request(made.dialogs->openRequests[0]),
                 (QStringList{"Pick input:", QString(), "files (*.xlsx *.ale *.txt *.csv)"}));
        QVERIFY(w->currentDocument());
        QCOMPARE(texts(w->currentDocument()->keys), (QStringList{"Name", "Start", "End"}));
        QCOMPARE(shownHeadings(w->tableModel()), (QStringList{"Name", "Start", "End"}));
        QCOMPARE(shownColumn(w->tableModel(), 1), QStringList{"01:00:00:00"});
        QCOMPARE(shownTitle(w), QStringLiteral("Clip"));
        QCOMPARE(QString::fromStdString(w->documentBasename()), QStringLiteral("Clip"));
        QCOMPARE(QString::fromStdString(w->preferences().text("lastinputloc")), at("day1"));
        QCOMPARE(messageTexts(made.dialogs), QStringList());

        // The next dialog starts in that folder; cancelling it changes nothing.
        const Ale* before = w->currentDocument();
        QTest::mouseClick(control<QPushButton>(w, "picksource"), Qt::LeftButton);
        QCOMPARE(made.dialogs->openRequests.size(), 2);
        QCOMPARE(made.dialogs->openRequests[1].dir, at("day1"));
        QCOMPARE(w->currentDocument(), before);
        QCOMPARE(shownTitle(w), QStringLiteral("Clip"));
        QCOMPARE(w->tableModel()->rowCount(), 1);
    }

    // With no answer prepared the dialog counts as cancelled. On a first start that must leave the
    // window as it began: no document, the bare program name as its title and no folder
    // remembered.
    void cancelledFirstDialogLeavesNoDocument() {
        TestWindow made = makeWindow();
        QTest::mouseClick(control<QPushButton>(made.window.get(), "picksource"), Qt::LeftButton);
        QCOMPARE(made.dialogs->openRequests.size(), 1);
        QVERIFY(!made.window->currentDocument());
        QCOMPARE(shownTitle(made.window.get()), QStringLiteral("Rowmend"));
        QCOMPARE(made.window->preferences().text("lastinputloc"), std::string());
    }

    void drop_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<int>("sourceSub");
        QTest::addColumn<QString>("opened");       // the title, empty when nothing opens
        QTest::addColumn<QString>("lastinputloc"); // relative; "-" when it keeps its value

        // Files are ordered by name across extensions, so a.csv comes before b.ale. The name
        // ._c.ale would sort ahead of both, because a dot precedes letters, so this row also shows
        // that it is passed over.
        QTest::newRow("folder: csv not behind ale, ._ skipped")
            << QStringList{"logs/b.ale", "logs/a.csv", "logs/._c.ale"} << QStringList{"logs"} << 1
            << "a"
            << "logs";
        // The order of the drop does not count. Z.ale is given second but opens, because names are
        // compared by character code, where Z (0x5A) comes before a (0x61).
        QTest::newRow("files: capital letters sort first")
            << QStringList{"logs/Z.ale", "logs/a.ale"} << QStringList{"logs/a.ale", "logs/Z.ale"}
            << 1 << "Z"
            << "logs";
        QTest::newRow("upper-case extension")
            << QStringList{"logs/CLIP.ALE"} << QStringList{"logs/CLIP.ALE"} << 1 << "CLIP"
            << "logs";
        // With sourceSub at 1 the search goes down into day/sub. The folder remembered is the one
        // that holds the opened file, not the folder that was dropped.
        QTest::newRow("subfolder searched") << QStringList{"day/sub/deep.ale", "day/readme.txt"}
                                            << QStringList{"day"} << 1 << "deep"
                                            << "day/sub";
        // The same files with sourceSub at 0. Nothing in day itself can be opened, yet day is
        // still remembered as the last folder.
        QTest::newRow("subfolder not searched")
            << QStringList{"day/sub/deep.ale", "day/readme.txt"} << QStringList{"day"} << 0 << ""
            << "day";
        QTest::newRow("txt is no drop extension")
            << QStringList{"notes/list.txt"} << QStringList{"notes/list.txt"} << 1 << ""
            << "notes";
        // Naming such a file directly does not get round the rule that passes it over in a folder.
        // Its folder x is remembered all the same.
        QTest::newRow("._ file dropped directly")
            << QStringList{"x/._clip.ale"} << QStringList{"x/._clip.ale"} << 1 << ""
            << "x";
        // The first entry decides for the whole drop. The second one is a good local file, but it
        // is not tried, and the remembered folder stays as it was.
        QTest::newRow("first link not local")
            << QStringList{"y/clip.ale"}
            << QStringList{"https://example.com/logs/a.ale", "y/clip.ale"} << 1 << ""
            << "-";
        // A first path that does not exist stops the drop in the same way as a link that is not
        // local, with y/clip.ale again left unopened.
        QTest::newRow("first path missing")
            << QStringList{"y/clip.ale"} << QStringList{"gone/clip.ale", "y/clip.ale"} << 1 << ""
            << "-";
    }
    void drop() { openAsGiven(Given::Dropped); }

    // "rowmend FILE..." hands its files to the window as a drop of them: the
    // same rows, given as paths; a link is no command-line argument.
    void commandLine_data() { drop_data(); }
    void commandLine() { openAsGiven(Given::OnCommandLine); }

    // A relative FILE is taken from the folder the program was started in,
    // and the folder it names is the one remembered.
    void commandLineRelativePath() {
        QVERIFY(writeFile(at("day/sub/Clip.csv"), oneClipFile("x.csv")));
        TestWindow made = makeWindow();
        // The current folder belongs to the whole process. It is put back right after the call and
        // before the checks, because a failing check returns at once and would leave later tests
        // running in the wrong folder.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(at("day")));
        std::ostringstream err;
        openFromCommandLine(*made.window, {"sub/Clip.csv"}, err);
        QDir::setCurrent(before);
        QVERIFY(made.window->currentDocument());
        QCOMPARE(shownTitle(made.window.get()), QStringLiteral("Clip"));
        // The expected path is canonical because the relative name is resolved from the current
        // folder, which the system reports with symbolic links followed. The temporary folder may
        // be reached through such a link.
        QCOMPARE(QString::fromStdString(made.window->preferences().text("lastinputloc")),
                 QDir(at("day/sub")).canonicalPath());
    }

    void dragEnterAcceptsOnlyLinks() {
        TestWindow made = makeWindow();
        QMimeData links;
        // This test writes no a.ale. Entering the window is accepted because the drag carries a
        // link; whether the file exists plays no part yet.
        links.setUrls({QUrl::fromLocalFile(at("a.ale"))});
        QDragEnterEvent withLinks(QPoint(10, 10), Qt::CopyAction, &links, Qt::LeftButton,
                                  Qt::NoModifier);
        QApplication::sendEvent(made.window.get(), &withLinks);
        QVERIFY(withLinks.isAccepted());
        // Ends the first drag before the second begins, so that the refusal checked below comes
        // from the plain text alone and not from a drag still under way.
        QDragLeaveEvent leave;
        QApplication::sendEvent(made.window.get(), &leave);

        QMimeData plain;
        plain.setText(at("a.ale"));
        QDragEnterEvent withText(QPoint(10, 10), Qt::CopyAction, &plain, Qt::LeftButton,
                                 Qt::NoModifier);
        QApplication::sendEvent(made.window.get(), &withText);
        QVERIFY(!withText.isAccepted());
    }

    void dropOfTextOpensNothing() {
        // Text that merely names a file is no link.
        QVERIFY(writeFile(at("a.ale"), oneClipFile("a.ale")));
        TestWindow made = makeWindow();
        QMimeData plain;
        plain.setText(at("a.ale"));
        // The drop is sent with a path to a file that does exist, so the missing link is the one
        // reason left for nothing to open.
        sendDrop(made.window.get(), plain);
        QVERIFY(!made.window->currentDocument());
        QCOMPARE(made.window->preferences().text("lastinputloc"), std::string());
    }

    void dropWhileReadingIsRefused() {
        // A drop that arrives while a file is being read must not replace the
        // document the reader is filling.
        QVERIFY(writeFile(at("first/A.ale"), oneClipFile("A.ale")));
        // The headings differ from those of A.ale in every column, so if this file replaced the
        // document during the read, both the keys and the first column would show it.
        QVERIFY(writeFile(at("second/B.csv"), "Tape,Scene,Take\r\nT9,9,9\r\n"));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(at("second/B.csv"))});
        // Posted events wait in the queue until events are processed, which is how the drop can
        // arrive in the middle of the read. Qt deletes posted events itself, so they are made with
        // new. The mime data stays on the stack and has to outlive them, which the processEvents()
        // call below takes care of.
        QCoreApplication::postEvent(w, new QDragEnterEvent(QPoint(400, 500), Qt::CopyAction, &data,
                                                           Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w, new QDropEvent(QPointF(400, 500), Qt::CopyAction, &data,
                                                      Qt::LeftButton, Qt::NoModifier));
        test::openByDialog(made, at("first/A.ale"));
        // Delivers whatever is still queued, so a drop that was merely put off and then carried
        // out would show up in the checks that follow.
        QCoreApplication::processEvents();

        QCOMPARE(shownTitle(w), QStringLiteral("A"));
        QCOMPARE(texts(w->currentDocument()->keys), (QStringList{"Name", "Start", "End"}));
        QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"A001"});
        QCOMPARE(QString::fromStdString(w->preferences().text("lastinputloc")), at("first"));
        // Refusing drops during a read must be temporary. The window has to accept them again
        // afterwards, and the last drop proves it by opening B.csv.
        QVERIFY(w->acceptDrops());
        // Once the read is over, drops open files again.
        sendDrop(w, {QUrl::fromLocalFile(at("second/B.csv"))});
        QCOMPARE(shownTitle(w), QStringLiteral("B"));
    }

    void readerByExtension_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("headingLines"); // an ALE keeps its heading, text has none

        // Merging or appending needs a document to add to. With none open, both buttons act as a
        // plain open: the file becomes the current document and the title is just its name, with
        // no mark of a merge.
        QTest::newRow("merge before any open") << "picksource_merge"
                                               << "Clip.ale"
                                               << "Clip" << 7;
        QTest::newRow("append before any open") << "picksource_append"
                                                << "Clip.csv"
                                                << "Clip" << 0;
        QTest::newRow("Clip.ALE") << "picksource"
                                  << "Clip.ALE"
                                  << "Clip" << 7;
        QTest::newRow("Notes.TXT") << "picksource"
                                   << "Notes.TXT"
                                   << "Notes" << 0;
        QTest::newRow("any other extension") << "picksource"
                                             << "Notes.log"
                                             << "Notes" << 0;
        // The only dot is at the front, so cutting the name there would leave an empty title. The
        // whole name is kept.
        QTest::newRow("no extension") << "picksource"
                                      << ".shotlist"
                                      << ".shotlist" << 0;
    }
    void readerByExtension() {
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(int, headingLines);
        // The text reader would fail on an ALE (its heading lines have too few
        // fields to name columns), and the ALE reader on a text file (no
        // "Column" line), so only the right reader gives the clip.
        QVERIFY(writeFile(at(file), oneClipFile(file)));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // The temporary byte array lives until the end of the full statement, so the pointer taken
        // from it is valid for this call but could not be stored and used later.
        test::openByDialog(made, at(file), button.toLatin1().constData());
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QVERIFY(w->currentDocument());
        QCOMPARE(shownTitle(w), title);
        // The number of heading lines shows which reader ran: 7 for an ALE and 0 for text,
        // although both give the same columns and the same clip.
        QCOMPARE(int(w->currentDocument()->header.size()), headingLines);
        QCOMPARE(texts(w->currentDocument()->keys), (QStringList{"Name", "Start", "End"}));
        QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"A001"});
    }

    void mergeAndAppendExtendTheTitle() {
        QVERIFY(writeFile(at("A.ale"), oneClipFile("A.ale")));
        QVERIFY(writeFile(at("second/B.csv"), "Name,Scene\r\nB7,12\r\n"));
        QVERIFY(writeFile(at("third/E.ale"), oneClipFile("E.ale")));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        test::openByDialog(made, at("A.ale"));
        // Stores one undo step before the merge, which puts one snapshot file on disk. The checks
        // below then show that reading a second log neither adds a step nor drops the one there.
        QVERIFY(w->document().setUndo().ok);
        const Ale* current = w->currentDocument();
        const QStringList snapshots = snapshotFiles();
        QCOMPARE(snapshots.size(), 1);

        test::openByDialog(made, at("second/B.csv"), "picksource_merge");
        // The first name loses its extension and the added one keeps it: A, then "_ merged_with_",
        // then B.csv. The append below extends this title in turn and does not start again from A.
        QCOMPARE(shownTitle(w), QStringLiteral("A_ merged_with_B.csv"));
        QCOMPARE(QString::fromStdString(w->preferences().text("lastinputloc")), at("second"));
        // The merged file waits as the second document. Appending later puts E.ale in its place,
        // so the second document then has E.ale's columns, while the title still names both files.
        QCOMPARE(texts(w->secondDocument().keys), (QStringList{"Name", "Scene"}));
        // The current document, its table and its undo history stay.
        QCOMPARE(w->currentDocument(), current);
        QCOMPARE(texts(current->keys), (QStringList{"Name", "Start", "End"}));
        QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"A001"});
        QCOMPARE(int(w->undoHistory().undolist().size()), 1);
        QCOMPARE(snapshotFiles(), snapshots);

        test::openByDialog(made, at("third/E.ale"), "picksource_append");
        // The star is part of the shown title alone. documentBasename() gives the same text
        // without it.
        QCOMPARE(shownTitle(w), QStringLiteral("A_ merged_with_B.csv_ plus_E.ale*"));
        QCOMPARE(QString::fromStdString(w->documentBasename()),
                 QStringLiteral("A_ merged_with_B.csv_ plus_E.ale"));
        QCOMPARE(w->currentDocument(), current);
        QCOMPARE(texts(w->secondDocument().keys), (QStringList{"Name", "Start", "End"}));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    void failedRead_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("openedBefore");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line"); // where the bytes that are no UTF-8 stand

        QTest::newRow("open, first document") << "picksource" << false << "bad.ale" << 12;
        QTest::newRow("open over a document") << "picksource" << true << "bad.ale" << 12;
        QTest::newRow("open text over a document") << "picksource" << true << "bad.txt" << 3;
        QTest::newRow("merge") << "picksource_merge" << true << "bad.ale" << 12;
        QTest::newRow("append") << "picksource_append" << true << "bad.ale" << 12;
    }
    void failedRead() {
        QFETCH(QString, button);
        QFETCH(bool, openedBefore);
        QFETCH(QString, file);
        QFETCH(int, line);
        QVERIFY(writeFile(at("good.ale"), oneClipFile("good.ale")));
        // Not UTF-8: a lead byte without its continuation, and bytes UTF-8 never uses.
        QVERIFY(writeFile(at("broken/") + file, oneClipFile(file) + "\xC3(\xFF\xFE\n"));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // The encoding is set by hand because these bytes are wrong in UTF-8 and the message must
        // name the encoding that failed. A new window starts with cp1255.
        w->preferences().set("aleinputencoding", "utf-8");
        if (openedBefore) {
            test::openByDialog(made, at("good.ale"));
            // The undo step is taken first and the cell changed after it, so the step holds A001
            // while the document holds "changed". The cell is written directly into the document,
            // which is why displayAle() has to be called to bring the table up to date.
            QVERIFY(w->document().setUndo().ok);
            w->currentDocument()->setCell(0, 0, "changed");
            w->displayAle();
        }
        const bool opening = button == QLatin1String("picksource");
        const Ale* before = w->currentDocument();

        test::openByDialog(made, at("broken/") + file, button.toLatin1().constData());

        // The message names the file, the line and the encoding, so the user can tell which file
        // to look at and which choice to alter. The list holds one text, so the failure must be
        // reported exactly once.
        QCOMPARE(messageTexts(made.dialogs),
                 QStringList{QStringLiteral("Failed to read the ALE, try another encoding\n%1: "
                                            "line %2 holds bytes that are not defined in utf-8")
                                 .arg(at("broken/") + file)
                                 .arg(line)});
        QCOMPARE(made.dialogs->messages[0].title, QStringLiteral("Warning"));
        // A read that fails leaves everything as it was: the document and
        // its unsaved change, the table, the title, the base name, the undo
        // history and the folder remembered.
        QCOMPARE(QString::fromStdString(w->preferences().text("lastinputloc")),
                 openedBefore ? at("") : QString());
        // The title keeps the mark of the unsaved change.
        QCOMPARE(shownTitle(w), openedBefore ? QStringLiteral("good*") : QStringLiteral("Rowmend"));
        QCOMPARE(QString::fromStdString(w->documentBasename()),
                 openedBefore ? QStringLiteral("good") : QString());
        QCOMPARE(w->currentDocument(), before);
        // Without an earlier document there is no undo step to try, so the test ends after
        // checking that the table is empty and that the failed read left no snapshot behind.
        if (!openedBefore) {
            QCOMPARE(w->tableModel()->rowCount(), 0);
            QCOMPARE(snapshotFiles(), QStringList());
            return;
        }
        QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"changed"});
        QCOMPARE(int(w->undoHistory().undolist().size()), 1);
        // Counting the steps does not show that they still work. Undoing brings A001 back from the
        // step taken before the failed read, and it must do so without a further message.
        control<QAction>(w, "actionUndo")->trigger();
        QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"A001"});
        QCOMPARE(made.dialogs->messages.size(), 1);
        Q_UNUSED(opening);
    }

    // A log a cut-off save left part old, part new has the whole new content
    // beside it; opening the log says so and offers that copy.
    void recoveryCopyIsOffered_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("shown"); // first clip shown; empty: nothing opened
        QTest::addColumn<QString>("title"); // the copy is not what the file holds
        // An answer is the index of a button, in the order the test below checks: the copy, the
        // log as it is, Cancel. An empty list stands for a box closed without a choice, which has
        // to behave like Cancel.
        QTest::newRow("the copy") << QList<int>{0} << "NEW"
                                  << "day03*";
        QTest::newRow("the log as it is") << QList<int>{1} << "MIX"
                                          << "day03";
        QTest::newRow("cancel") << QList<int>{2} << QString() << QString();
        QTest::newRow("box closed") << QList<int>{} << QString() << QString();
    }
    void recoveryCopyIsOffered() {
        QFETCH(QList<int>, answers);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        QVERIFY(writeFile(at("day03.ale"),
                          aleBytes(QStringLiteral("Name\tStart"), {QStringLiteral("MIX\t0")})));
        // The copy lies beside the log under the log's full name with a suffix added. The first
        // cell, NEW here and MIX in the log, tells which of the two was opened.
        QVERIFY(writeFile(at("day03.ale.rowmend-recovery"),
                          aleBytes(QStringLiteral("Name\tStart"), {QStringLiteral("NEW\t0")})));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        made.dialogs->askAnswers = answers;
        test::openByDialog(made, at("day03.ale"));

        // The offer is a question with three buttons and not a warning, so it is counted apart
        // from the messages, of which there must be none at the end.
        QCOMPARE(made.dialogs->questions.size(), 1);
        const QString question = made.dialogs->questions[0].text;
        QVERIFY2(question.contains(QStringLiteral("A save into ") + at("day03.ale") +
                                   QStringLiteral(" was cut off")),
                 qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("day03.ale.rowmend-recovery")),
                 qPrintable(question));
        QCOMPARE(made.dialogs->questionAnswers[0],
                 (QStringList{"Open the recovery copy", "Open day03.ale as it is", "Cancel"}));
        if (shown.isEmpty()) {
            QVERIFY(!w->currentDocument());
            return;
        }
        QVERIFY(w->currentDocument());
        QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{shown});
        // The copy opens as the log it belongs to.
        QCOMPARE(shownTitle(w), title);
        QCOMPARE(QString::fromStdString(w->preferences().text("lastinputloc")), dir->path());
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // Names are the system's bytes: one that is no UTF-8 opens from the
    // command line and from a drop, as any other does.
    void nameThatIsNoUtf8Opens_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("command line") << false;
        QTest::newRow("drop") << true;
    }
    void nameThatIsNoUtf8Opens() {
        QFETCH(bool, dropped);
        const std::string folder = QFile::encodeName(dir->path()).toStdString();
        // Neither E9 followed by a plain letter nor FF can occur in UTF-8. The path is kept as a
        // byte string throughout, because passing it through QString could change these bytes and
        // name a different file.
        const std::string file = folder + "/Cam\xe9ra \xff.ale";
        {
            // The block closes the stream, and so writes out its buffer, before the window opens
            // the file.
            std::ofstream out(file, std::ios::binary);
            out << oneClipAle.toStdString();
        }
        // QTemporaryDir cannot name it to remove it.
        const std::unique_ptr<const std::string, void (*)(const std::string*)> removal(
            &file, [](const std::string* f) { std::filesystem::remove(*f); });
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        std::ostringstream err;
        if (dropped) {
            // Each byte outside the plain set becomes a percent code, E9 for instance %E9, while
            // the slashes are kept. The URL is then built from the encoded form, so the bytes do
            // not have to pass through text.
            const QByteArray encoded = QByteArray::fromStdString(file).toPercentEncoding("/");
            sendDrop(w, {QUrl::fromEncoded(QByteArrayLiteral("file://") + encoded)});
        } else {
            openFromCommandLine(*w, {file}, err);
        }
        QCOMPARE(QString::fromStdString(err.str()), QString());
        QCOMPARE(messageTexts(made.dialogs), QStringList());
        QVERIFY(w->currentDocument());
        QCOMPARE(shownColumn(w->tableModel(), 0), QStringList{"A001"});
        // Compared as byte strings, with no conversion on the way, so a change in the encoding of
        // the folder would show.
        QCOMPARE(w->preferences().text("lastinputloc"), folder);
    }

    // Goes through the dialog helper with a path whose folder does not exist either. The failure
    // must bring one message that contains the full path, and the window must stay as it started.
    void missingFileIsReported() {
        TestWindow made = makeWindow();
        const QString missing = at("nowhere/clip.ale");
        test::openByDialog(made, missing);
        QCOMPARE(made.dialogs->messages.size(), 1);
        QVERIFY2(made.dialogs->messages[0].text.contains(missing),
                 qPrintable(made.dialogs->messages[0].text));
        QCOMPARE(shownTitle(made.window.get()), QStringLiteral("Rowmend"));
        QCOMPARE(made.window->tableModel()->rowCount(), 0);
    }

    void headerlistDropsMissingColumns_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("expected");

        // Twelve entries are stored and ten remain, so x and y are cut off. Tracks is no column of
        // this file and becomes "none"; so do the empty entries, because no column here has an
        // empty name.
        QTest::newRow("Tracks missing")
            << QByteArray("Name,Start,End\r\nA001,1,2\r\n")
            << QStringList{"Name", "Tracks", "", "Start", "none", "", "", "", "", "End", "x", "y"}
            << QStringList{"Name", "none", "none", "Start", "none",
                           "none", "none", "none", "none",  "End"};
        // The second heading of this file is empty, so an empty entry names a real column and must
        // stay. Tracks is still replaced, which shows that each entry is checked on its own.
        QTest::newRow("empty name kept when a column has it")
            << QByteArray("Name,,End\r\nA001,1,2\r\n")
            << QStringList{"", "Tracks", "End", "", "", "", "", "", "", ""}
            << QStringList{"", "none", "End", "", "", "", "", "", "", ""};
    }
    void headerlistDropsMissingColumns() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        QVERIFY(writeFile(at("log.csv"), csv));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        std::vector<std::string> list;
        for (const QString& entry : stored)
            list.push_back(entry.toStdString());
        // The list is stored before the file is opened, because it is checked against the columns
        // of the newly opened document.
        w->preferences().set("headerlist", list);
        test::openByDialog(made, at("log.csv"));
        QCOMPARE(texts(w->preferences().texts("headerlist")), expected);
        // The drop-down lists have to agree with the cleaned preferences: entry 0 belongs to
        // column_1, entry 1 to column_2 and entry 9, the last one, to column_target. Entry 1 is
        // "none" in both rows, so it is written out here.
        QCOMPARE(control<QComboBox>(w, "comboBox_column_1")->currentText(), expected[0]);
        QCOMPARE(control<QComboBox>(w, "comboBox_column_2")->currentText(), QStringLiteral("none"));
        QCOMPARE(control<QComboBox>(w, "comboBox_column_target")->currentText(), expected[9]);
    }

    void headingCheck_data() {
        QTest::addColumn<QStringList>("heading");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("storedFormat");

        // The lists start on the stored choices (a first start: 1080 and 25);
        // what the heading check selects becomes the stored choice, and a
        // line it cannot match changes nothing.
        QTest::newRow("good heading") << usualHeading() << ""
                                      << "VIDEO_FORMAT 1080"
                                      << "FILM_FORMAT 35mm, 2 perf"
                                      << "FPS 25"
                                      << "VIDEO_FORMAT 1080";
        // Lines are judged one by one. FPS 26 is not in the list, so the rate stays at 25 with a
        // warning, while the 720 from the line above is still selected and stored.
        QTest::newRow("FPS 26") << QStringList{"VIDEO_FORMAT\t720", "FPS\t26"}
                                << "Warning!\nFPS not properly defined.\n"
                                << "VIDEO_FORMAT 720"
                                << "FILM_FORMAT 35mm, 2 perf"
                                << "FPS 25"
                                << "VIDEO_FORMAT 720";
        // Editing systems write 23.976 so: it is selected, and the warning
        // still says the line was not in the list's form.
        QTest::newRow("FPS 23.98") << QStringList{"VIDEO_FORMAT\t720", "FPS\t23.98"}
                                   << "Warning!\nFPS not properly defined.\n"
                                   << "VIDEO_FORMAT 720"
                                   << "FILM_FORMAT 35mm, 2 perf"
                                   << "FPS 23.976"
                                   << "VIDEO_FORMAT 720";
        // The video and the film list share one stored format. No video line is given here, so
        // that list stays on 1080, but the stored format becomes the film format that was matched.
        QTest::newRow("film format")
            << QStringList{"FILM_FORMAT\t35mm, 4 perf", "AUDIO_FORMAT\t48khz", "FPS\t24"} << ""
            << "VIDEO_FORMAT 1080"
            << "FILM_FORMAT 35mm, 4 perf"
            << "FPS 24"
            << "FILM_FORMAT 35mm, 4 perf";
        QTest::newRow("video then film: the later wins")
            << QStringList{"VIDEO_FORMAT\tNTSC", "FILM_FORMAT\t35mm, 3 perf", "FPS\t29.97"} << ""
            << "VIDEO_FORMAT NTSC"
            << "FILM_FORMAT 35mm, 3 perf"
            << "FPS 29.97"
            << "FILM_FORMAT 35mm, 3 perf";
        // Two failures are gathered into a single message, with the video line first. Neither list
        // moves, so the choices of a first start remain.
        QTest::newRow("two unmatched")
            << QStringList{"VIDEO_FORMAT\t4K", "FPS\t26"}
            << "Warning!\nVIDEO_FORMAT not properly defined.\nFPS not properly defined.\n"
            << "VIDEO_FORMAT 1080"
            << "FILM_FORMAT 35mm, 2 perf"
            << "FPS 25"
            << "VIDEO_FORMAT 1080";
    }
    void headingCheck() {
        QFETCH(QStringList, heading);
        QFETCH(QString, warning);
        QFETCH(QString, format);
        QFETCH(QString, film);
        QFETCH(QString, fps);
        QFETCH(QString, storedFormat);
        QVERIFY(writeFile(at("clip.ale"),
                          aleBytes(QStringLiteral("Name\tStart"), {"A001\t01:00:00:00"}, heading)));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        test::openByDialog(made, at("clip.ale"));
        // With no warning expected the list of messages must be empty; otherwise it holds the one
        // text. A check that ran twice during one opening would therefore fail here.
        const QStringList once = warning.isEmpty() ? QStringList() : QStringList{warning};
        QCOMPARE(messageTexts(made.dialogs), once);
        QCOMPARE(control<QComboBox>(w, "comboBox_format")->currentText(), format);
        QCOMPARE(control<QComboBox>(w, "comboBox_format_film")->currentText(), film);
        QCOMPARE(control<QComboBox>(w, "comboBox_FPS")->currentText(), fps);
        // What the lists show is what Save ALE writes.
        QCOMPARE(QString::fromStdString(w->preferences().text("headingFPS")), fps);
        QCOMPARE(QString::fromStdString(w->preferences().text("headingFormat")), storedFormat);
    }

    void headingWarningOncePerOpen_data() {
        QTest::addColumn<QString>("preset");
        QTest::newRow("no preset file") << "";
        // The labels name both columns of the file, so this preset can be applied. The next row
        // names a column the file does not have, and the last is not JSON at all; the number of
        // heading warnings must be the same for each.
        QTest::newRow("preset fits") << R"({"labels": {"Name": true, "Start": false},
                                            "order": [1, 0], "width": [80, 90]})";
        QTest::newRow("preset of other columns")
            << R"({"labels": {"Tape": true}, "order": [0], "width": [80]})";
        QTest::newRow("damaged preset") << "{ not json";
    }
    void headingWarningOncePerOpen() {
        QFETCH(QString, preset);
        const QString bad = QStringLiteral("Warning!\nFPS not properly defined.\n");
        // The rate 23.98 is recognised but not in the form of the list, so each heading check
        // gives exactly one warning. That makes the warnings a counter for how often the check
        // runs.
        QVERIFY(writeFile(at("clip.ale"), aleBytes(QStringLiteral("Name\tStart"), {"A001\t1"},
                                                   {"VIDEO_FORMAT\t1080", "FPS\t23.98"})));
        if (!preset.isEmpty()) {
            // The preset has to be chosen and saved before the window is built, because the window
            // reads its stored preferences at start-up. The folder for presets is also asked from
            // these preferences, so the file lands where the window looks.
            Prefs stored = storedPreferences();
            stored.set("binview", "mine");
            QVERIFY(stored.saveprefs());
            QVERIFY(writeFile(QString::fromStdString((stored.viewsFolder() / "mine.json").string()),
                              preset.toUtf8()));
        }
        TestWindow made = makeWindow();
        test::openByDialog(made, at("clip.ale"));
        // A damaged preset is said once, at start-up, as it is put aside.
        if (preset.startsWith(QLatin1String("{ not"))) {
            QVERIFY(!made.dialogs->messages.isEmpty());
            // takeFirst() removes the start-up message from the list, so the counts below are the
            // same whether the preset was damaged or not.
            QVERIFY(made.dialogs->messages.takeFirst().text.startsWith(
                QStringLiteral("The view preset ")));
        }
        QCOMPARE(messageTexts(made.dialogs), QStringList{bad});
        // Every later display checks again, once for each choice in the View group.
        made.window->displayAle();
        QCOMPARE(messageTexts(made.dialogs), (QStringList{bad, bad}));
        auto* presets = control<QComboBox>(made.window.get(), "comboBox_binview");
        // Picks the entry that is already shown. Choosing it again still counts as a choice and
        // displays the document anew, with its own warning.
        QVERIFY(pickText(presets, presets->currentText()));
        QCOMPARE(messageTexts(made.dialogs), (QStringList{bad, bad, bad}));
        QVERIFY(pickText(control<QComboBox>(made.window.get(), "comboBox_allheaders"),
                         QStringLiteral("Name *")));
        QCOMPARE(messageTexts(made.dialogs), (QStringList{bad, bad, bad, bad}));
    }

    // Logs written by other tools (fixtures/real-logs): every column and row
    // shows, the lists show the log's own rate and formats, and only a
    // heading line not in the lists' form brings the warning.
    void realLogsOpen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("format"); // video list
        QTest::addColumn<QString>("film");   // film list
        QTest::addColumn<QString>("warning");

        // The texts are compared whole. The rate warning ends in a line break and the film warning
        // does not, so the two endings have to be kept as they are written here.
        const QString first = QStringLiteral("FILM_FORMAT 35mm, 2 perf"); // nothing selected
        const QString fps = QStringLiteral("Warning!\nFPS not properly defined.\n");
        const QString film = QStringLiteral("Warning!\nFILM_FORMAT not properly defined.");
        QTest::newRow("dfti") << "dfti__fixture-772f82e.ale" << 32 << 28 << "FPS 23.976"
                              << "VIDEO_FORMAT 1080"
                              << "FILM_FORMAT 35mm, 4 perf"
                              << "";
        QTest::newRow("edltools") << "edltools__Simple_test_ale-5493b46.ale" << 16 << 5 << "FPS 25"
                                  << "VIDEO_FORMAT 1080" << first << "";
        QTest::newRow("kloptops all headings")
            << "kloptops__all_headings-dc9e205.ale" << 58 << 5 << "FPS 24"
            << "VIDEO_FORMAT NTSC"
            << "FILM_FORMAT 35mm, 4 perf"
            << "";
        QTest::newRow("kloptops simple") << "kloptops__simple-6865cc6.ale" << 4 << 1 << "FPS 29.97"
                                         << "VIDEO_FORMAT NTSC" << first << "";
        QTest::newRow("otio sample a3ffe49") << "otio__sample-a3ffe49.ale" << 130 << 4 << "FPS 24"
                                             << "VIDEO_FORMAT 1080" << first << "";
        QTest::newRow("otio sample e1e1829") << "otio__sample-e1e1829.ale" << 129 << 4 << "FPS 24"
                                             << "VIDEO_FORMAT 1080" << first << "";
        QTest::newRow("otio sample f2b1c9d") << "otio__sample-f2b1c9d.ale" << 129 << 4 << "FPS 24"
                                             << "VIDEO_FORMAT 1080" << first << "";
        // The rate is expected both as a selected 23.976 and with a warning, which is the same
        // pair as in the FPS 23.98 row of the heading check.
        QTest::newRow("otio sample2 4129fa5")
            << "otio__sample2-4129fa5.ale" << 32 << 2 << "FPS 23.976"
            << "VIDEO_FORMAT 1080" << first << fps;
        QTest::newRow("otio sample2 c370cfe")
            << "otio__sample2-c370cfe.ale" << 32 << 2 << "FPS 23.976"
            << "VIDEO_FORMAT 1080" << first << fps;
        // A film warning does not mean that nothing was matched: this log still selects 35mm, 4
        // perf, and not the first entry of the film list.
        QTest::newRow("otio sample3") << "otio__sample3-2d46af6.ale" << 17 << 4 << "FPS 23.976"
                                      << "VIDEO_FORMAT PAL"
                                      << "FILM_FORMAT 35mm, 4 perf" << film;
        QTest::newRow("otio sampleUHD") << "otio__sampleUHD-a493298.ale" << 7 << 1 << "FPS 23.976"
                                        << "VIDEO_FORMAT CUSTOM" << first << "";
        QTest::newRow("otio sample_cdl")
            << "otio__sample_cdl-dfe4dfe.ale" << 17 << 4 << "FPS 23.976"
            << "VIDEO_FORMAT PAL"
            << "FILM_FORMAT 35mm, 4 perf" << film;
        QTest::newRow("otio-ale blanks")
            << "otioale__sample_blanks-35826ea.ale" << 37 << 1 << "FPS 25"
            << "VIDEO_FORMAT 1080" << first << "";
        QTest::newRow("otio-ale no blanks 3634171")
            << "otioale__sample_no_blanks-3634171.ale" << 245 << 6 << "FPS 25"
            << "VIDEO_FORMAT 1080" << first << "";
        QTest::newRow("otio-ale no blanks a3074e7")
            << "otioale__sample_no_blanks-a3074e7.ale" << 245 << 6 << "FPS 25"
            << "VIDEO_FORMAT 1080" << first << "";
    }
    void realLogsOpen() {
        QFETCH(QString, file);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QString, fps);
        QFETCH(QString, format);
        QFETCH(QString, film);
        QFETCH(QString, warning);
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // ROWMEND_FIXTURES has to be a string literal, as it is joined to the rest of the path
        // when the program is compiled. These logs are opened where they lie and not copied to the
        // temporary folder.
        test::openByDialog(made, QStringLiteral(ROWMEND_FIXTURES "/real-logs/") + file);
        QVERIFY(w->currentDocument());
        // Counts are taken from the document and from the table model in turn, so a failure tells
        // whether the reader lost something or the table did not show it.
        QCOMPARE(int(w->currentDocument()->keys.size()), columns);
        QCOMPARE(int(w->currentDocument()->rowCount()), rows);
        QCOMPARE(w->tableModel()->columnCount(), columns);
        QCOMPARE(w->tableModel()->rowCount(), rows);
        QCOMPARE(messageTexts(made.dialogs),
                 warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(control<QComboBox>(w, "comboBox_FPS")->currentText(), fps);
        QCOMPARE(control<QComboBox>(w, "comboBox_format")->currentText(), format);
        QCOMPARE(control<QComboBox>(w, "comboBox_format_film")->currentText(), film);
        QCOMPARE(QString::fromStdString(w->preferences().text("headingFPS")), fps);
        // The title drops the last extension alone, so the whole name before .ale must appear.
        QCOMPARE(shownTitle(w), QFileInfo(file).completeBaseName());
    }

    // A UTF-8 log under the default "Input:" cp1255 reads as UTF-8, and the
    // preview line says so.
    void utf8LogIsReadAsUtf8_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("name");
        QTest::newRow("no mark") << QByteArray() << "log.ale";
        // The three bytes of the mark are put in front of the whole file. The log must then read
        // the same and bring the same line in the window as a file without them.
        QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF") << "log.ale";
        QTest::newRow("a text file") << QByteArray() << "notes.txt";
    }
    void utf8LogIsReadAsUtf8() {
        QFETCH(QByteArray, mark);
        QFETCH(QString, name);
        // Each accented letter takes two bytes in UTF-8. Read as cp1255, a single-byte encoding,
        // each would come out as two characters, so comparing the cell shows which encoding was
        // used.
        const QString cafe = QStringLiteral("Jos\u00E9 caf\u00E9");
        const QByteArray bytes =
            name.endsWith(QLatin1String(".txt"))
                ? (QStringLiteral("Name\tNote\tTape\nA001\t") + cafe + "\tT1\n").toUtf8()
                : aleBytes(QStringLiteral("Name\tNote"), {QStringLiteral("A001\t") + cafe});
        QVERIFY(writeFile(at(name), mark + bytes));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        // States the starting point the test rests on. If the default were UTF-8 already, the text
        // would read correctly without any detection and the test would prove nothing.
        QCOMPARE(w->preferences().text("aleinputencoding"), std::string("cp1255"));
        test::openByDialog(made, at(name));
        QVERIFY(w->currentDocument());
        QCOMPARE(shownColumn(w->tableModel(), 1), QStringList{cafe});
        QCOMPARE(control<QLabel>(w, "info")->text(),
                 QStringLiteral("Read as UTF-8: the file is UTF-8, not cp1255."));
        // Changing the encoding is a notice and not a problem: it belongs in the line of the
        // window checked above and must not open a dialog.
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }

    // A recorder's report: the block about the day is kept apart, the take
    // list is the table, and the preview line says so.
    void soundReportOpensAsItsTakeList() {
        // Five lines of name and value and one empty line stand above the real headings. The notes
        // of the first take hold a comma inside quotes, and the second take ends in a comma, so
        // its last cell is empty.
        QVERIFY(writeFile(at("day14_sound.csv"),
                          "Project,Night Train\r\nRoll,014\r\nDate,2023-05-12\r\n"
                          "Sample Rate,48000\r\nTimecode Rate,25\r\n\r\n"
                          "File Name,Scene,Take,Start TC,End TC,Notes\r\n"
                          "T014_001.wav,12,1,10:00:00:00,10:00:10:00,\"good, clean\"\r\n"
                          "T014_002.wav,12,2,10:00:12:00,10:00:20:00,\r\n"));
        TestWindow made = makeWindow();
        Mywindow* w = made.window.get();
        test::openByDialog(made, at("day14_sound.csv"));
        QVERIFY(w->currentDocument());
        QCOMPARE(shownHeadings(w->tableModel()),
                 (QStringList{"File Name", "Scene", "Take", "Start TC", "End TC", "Notes"}));
        QCOMPARE(shownColumn(w->tableModel(), 0), (QStringList{"T014_001.wav", "T014_002.wav"}));
        // The quoted comma must not split the cell, and the missing note must come out as an empty
        // text, not as a short column.
        QCOMPARE(shownColumn(w->tableModel(), 5), (QStringList{"good, clean", ""}));
        // The lines of the block are kept as they were written, commas included and line ends
        // removed. The empty line that closes the block is kept too, which is why the window
        // speaks of 6 lines and not 5.
        QCOMPARE(texts(w->currentDocument()->report),
                 (QStringList{"Project,Night Train", "Roll,014", "Date,2023-05-12",
                              "Sample Rate,48000", "Timecode Rate,25", ""}));
        QCOMPARE(control<QLabel>(w, "info")->text(),
                 QStringLiteral("Report block of 6 lines above the table kept apart"));
        QCOMPARE(messageTexts(made.dialogs), QStringList());
    }
};

// Passes the arguments on to qExec(), so the usual QTest options, such as the name of a single
// test, work here too. The result is 0 when nothing failed.
int runOpeningTests(int argc, char** argv) {
    OpeningTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_opening.moc"
