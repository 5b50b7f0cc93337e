// Opens a big log through the window's own code and reports how long each
// step takes and the peak memory of the process.
//
//   bench_open [ROWS] [COLUMNS]      (default 100000 x 60, generated)
//   bench_open FILE.ale              (an existing log, decoded as cp1255)
//
// A wide log is the other extreme: "bench_open 20 16384" opens one of the
// most columns a log may have, where every step must stay under a second.
#include "app/alemodel.h"
#include "app/dialogprovider.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"
#include "commands/check.h"
#include "commands/logdocument.h"
#include "document/allocator.h"
#include "prefs/prefs.h"
#include "rowmend_version.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

// Answers nothing and shows nothing: a benchmark must never wait for a person.
class QuietDialogs : public rowmend::DialogProvider {
public:
    std::filesystem::path openFilePath(QWidget*, const QString&, const QString&,
                                       const QString&) override {
        return {};
    }
    int ask(QWidget*, const QString&, const QString&, const QStringList&) override { return -1; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&,
                         const QString&) override {
        return next;
    }
    void message(QWidget*, const QString& title, const QString& text) override {
        std::printf("message: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool openExternally(const QString&) override { return false; }
    // The edits of a benchmark are not kept when its window closes.
    SaveAnswer askToSave(QWidget*, const QString&) override { return SaveAnswer::DontSave; }
    // Save ALE's question about a log with errors: saved anyway.
    int choose(QWidget*, const QString&, const QString& text, const QStringList&) override {
        std::printf("question: %s\n", qPrintable(text));
        return 0;
    }
    QString next;
};

void writeLog(const QString& path, int rows, int columns) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << "Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\n"
           "FPS\t25\r\rColumn\r";
    for (int c = 0; c < columns; ++c)
        out << (c ? "\t" : "") << (c == 0 ? std::string("Name") : "Column " + std::to_string(c));
    out << "\r\rData\r";
    char cell[64];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c == 0)
                std::snprintf(cell, sizeof cell, "A%03d_C%03d_%06d", r % 999, c, r);
            else if (c % 5 == 1)
                std::snprintf(cell, sizeof cell, "%02d:%02d:%02d:%02d", r / 90000 % 24,
                              r / 1500 % 60, r / 25 % 60, r % 25);
            else if (c % 7 == 3)
                cell[0] = 0;
            else
                std::snprintf(cell, sizeof cell, "value %d-%d", r, c);
            out << (c ? "\t" : "") << cell;
        }
        out << '\r';
    }
}

// Ten column commands a day's log gets, on columns every log of this
// benchmark has (the generated one's names, or the first of a given one's),
// each able to run again on its own result.
std::vector<rowmend::Operation> dayFixes(const std::vector<std::string>& keys) {
    using namespace rowmend;
    auto name = [&](std::size_t c) { return keys[std::min(c, keys.size() - 1)]; };
    ConcatRequest join;
    join.target = name(3);
    join.sources = {name(4), name(5), "none", "none", "none", "none"};
    join.texts = {"_", "", "", "", "", ""};
    auto add = [&](std::size_t c) {
        TimecodeRequest r;
        r.source = r.target = name(c);
        r.operation = TimecodeOperation::Add;
        r.amount = "00:00:00:01";
        return TimecodeOp{r, std::nullopt};
    };
    return {RemovePathOp{name(2), true, std::nullopt},
            ConcatOp{join, std::nullopt},
            SetTextOp{name(8), "x", std::nullopt},
            add(1),
            add(6),
            CaseOp{name(7), true, std::nullopt},
            ReplaceOp{name(9), "value", "v", std::nullopt},
            CharsOp{name(12), "1", "5", std::nullopt},
            CaseOp{name(13), false, std::nullopt},
            SortOp{name(0), std::nullopt}};
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    const bool given = argc > 1 && QString(argv[1]).endsWith(QLatin1String(".ale"));
    const int rows = given ? 0 : argc > 1 ? std::atoi(argv[1]) : 100000;
    const int columns = given ? 0 : argc > 2 ? std::atoi(argv[2]) : 60;
    QTemporaryDir root;
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    rowmend::reuseFreedMemory(rowmend::LargePages::Use); // as the window's main does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString log = given ? QFile::decodeName(argv[1]) : root.filePath("big.ale");
    QElapsedTimer timer;
    timer.start();
    if (!given)
        writeLog(log, rows, columns);
    std::printf("log: %s, %.1f MB (written in %lld ms)\n", qPrintable(log),
                QFileInfo(log).size() / 1e6, static_cast<long long>(timer.elapsed()));
    const long baseline = peakKiB();

    auto step = [&](const char* what, auto&& run) {
        timer.restart();
        run();
        QApplication::processEvents(); // the table paints what is visible
        std::printf("%-34s %7lld ms   peak %6ld MB\n", what,
                    static_cast<long long>(timer.elapsed()), peakKiB() / 1024);
    };

    {
        // Open comes first, into memory the process has never touched, as a
        // user's first open does.
        rowmend::Mywindow window{rowmend::AppContext(QString())};
        auto dialogs = std::make_unique<QuietDialogs>();
        QuietDialogs* quiet = dialogs.get();
        window.setDialogs(std::move(dialogs));
        window.show();
        QApplication::processEvents();

        step("open (read + display + layout)", [&] { window.picksource(log); });
        rowmend::Ale* ale = window.currentDocument();
        if (!ale || window.tableModel()->rowCount() == 0 ||
            (!given && window.tableModel()->rowCount() != rows)) {
            std::printf("error: the table shows %d rows\n", window.tableModel()->rowCount());
            return 1;
        }
        std::printf("document cells: %.1f MB (%zu rows x %zu columns)\n", ale->memoryBytes() / 1e6,
                    ale->rowCount(), ale->columnCount());
        step("redisplay", [&] { window.displayAle(); });
        // A column command through the window: snapshot, change, display.
        step("set text (a column command)", [&] {
            window.run(rowmend::SetTextOp{ale->keys.back(), "set", std::nullopt});
        });
        if (window.currentDocument()->cell(ale->columnCount() - 1, 0) != "set") {
            std::printf("error: set text did not reach the last column\n");
            return 1;
        }
        step("undo of the command", [&] { window.step_back(); });
        // The user drags the last column to the front.
        step("move a column", [&] {
            QHeaderView* header = window.table()->horizontalHeader();
            header->moveSection(header->count() - 1, 0);
        });
        // A command: its snapshot, then its change, so Undo has the shown
        // document to save before it restores.
        step("undo snapshot", [&] { window.run(rowmend::EditCellOp{0, 0, "edited"}); });
        step("undo (save shown + restore)", [&] { window.step_back(); });
        step("redo", [&] { window.step_forward(); });
        if (window.currentDocument()->cell(0, 0) != "edited") {
            std::printf("error: redo did not bring the edit back\n");
            return 1;
        }
        quiet->next = root.filePath("out.ale");
        step("save ALE", [&] { window.saveale(); });
        quiet->next = root.filePath("out.csv");
        step("save CSV", [&] { window.savecsv(); });
        // A day's fixes: ten commands one by one, each its own undo step,
        // then the same ten as a recipe, one undo step.
        const std::vector<rowmend::Operation> fixes = dayFixes(window.currentDocument()->keys);
        step("ten commands, one by one", [&] {
            for (const rowmend::Operation& op : fixes)
                window.run(op);
        });
        step("recipe of the ten, one undo step", [&] {
            const rowmend::RecipeRunResult run =
                window.document().applyRecipe("Recipe day fixes", fixes, {});
            if (!run.ok || run.ran != fixes.size())
                std::printf("error: the recipe ran %zu of %zu steps: %s\n", run.ran, fixes.size(),
                            run.message.c_str());
        });
        std::printf("memory before the window: %ld MB, peak: %ld MB\n", baseline / 1024,
                    peakKiB() / 1024);
        window.close();
    }
    // The read alone, as the window's worker does it, into the memory the
    // window let go: the open above less the display, and less the price
    // of fresh memory.
    bool readFailed = false;
    rowmend::Ale alone;
    step("read alone, memory warm", [&] {
        // The defaults, as the window's fresh data folder gave them.
        std::ostringstream console;
        rowmend::Prefs prefs(rowmend::kProgramVersion, rowmend::toPath(root.filePath("alone")),
                             console);
        prefs.loadprefs();
        const rowmend::LogDocument document(prefs);
        const rowmend::LoadResult read = document.read(alone, rowmend::toPath(log));
        readFailed = !read.goesOn || alone.rowCount() == 0;
        if (readFailed)
            std::printf("error: the read alone failed: %s\n", read.message.c_str());
    });
    if (readFailed)
        return 1;
    // The check Save ALE runs first, on the log just read, as the window's
    // defaults have it: what it costs beside the read, in the same run.
    std::size_t findings = 0;
    step("check log (the check alone)", [&] {
        rowmend::CheckOptions options;
        options.rate = "25";
        findings = rowmend::checkLog(alone, options).size();
    });
    std::printf("check findings: %zu\n", findings);
    return 0;
}
