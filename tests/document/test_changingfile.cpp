// Files that another program rewrites while they are read: a file that gets
// shorter, longer or goes away under the reader ends the read with a message,
// never with a signal, and nothing half-read is kept.
#include "document/ale.h"
#include "document/fileread.h"
#include "document/openlog.h"
#include "document/savefile.h"
#include "document/snapshot.h"

#include "scratchdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace rowmend {
namespace {

using testsupport::ScratchDir;

constexpr const char* kChanged = "changed while it was read; nothing was loaded.";

// Rows enough that a read takes some milliseconds.
std::string bigAle(std::size_t rows) {
    std::string text =
        "Heading\nFIELD_DELIM\tTABS\nFPS\t25\n\nColumn\nName\tStart\tComment\n\nData\n";
    for (std::size_t r = 0; r < rows; ++r)
        text += "A001C" + std::to_string(r) + "\t10:00:00:00\tsome words about the take " +
                std::to_string(r) + "\n";
    return text;
}

// The same rows with `separator` between the fields, names first.
std::string bigTable(std::size_t rows, char separator) {
    const std::string s(1, separator);
    std::string text = "Name" + s + "Start" + s + "Comment\n";
    for (std::size_t r = 0; r < rows; ++r)
        text += "A001C" + std::to_string(r) + s + "10:00:00:00" + s + "some words about the take " +
                std::to_string(r) + "\n";
    return text;
}

// Runs `change` on a second thread after `delay` while `read` runs here.
template <typename Read, typename Change>
void whileReading(std::chrono::microseconds delay, Read read, Change change) {
    std::thread other([&] {
        std::this_thread::sleep_for(delay);
        change();
    });
    read();
    other.join();
}

TEST(MappedFile, AFileCutShortUnderTheMappingReadsWithoutASignalAndSaysSo) {
    ScratchDir dir;
    const std::string bytes(3 * 65536 + 100, 'x');
    const auto file = dir.write("log.ale", bytes);
    for (const bool populate : {true, false}) {
        MappedFile mapped;
        ASSERT_TRUE(mapped.open(file, nullptr, populate));
        EXPECT_FALSE(mapped.changed());
        mapped.release(0);
        ASSERT_EQ(::truncate(file.c_str(), 10), 0);
        // Every byte is touched: past the new end the pages read as zeros.
        std::size_t xs = 0;
        for (const char c : mapped.bytes())
            xs += c == 'x';
        EXPECT_LE(xs, 65536u) << populate;
        EXPECT_TRUE(mapped.changed()) << populate;
        dir.write("log.ale", bytes);
    }
}

TEST(MappedFile, SaysWhenTheFileWasWrittenGrewOrWentAway) {
    ScratchDir dir;
    const struct {
        const char* what;
        void (*change)(const std::filesystem::path&);
    } cases[] = {
        {"grown",
         [](const std::filesystem::path& f) { std::ofstream(f, std::ios::app) << "more"; }},
        {"removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); }},
        {"written in place",
         [](const std::filesystem::path& f) {
             std::this_thread::sleep_for(std::chrono::milliseconds(5));
             std::fstream(f, std::ios::in | std::ios::out) << "Y";
         }},
    };
    for (const auto& c : cases) {
        const auto file = dir.write("log.ale", "Heading\nColumn\nName\n");
        MappedFile mapped;
        ASSERT_TRUE(mapped.open(file));
        c.change(file);
        EXPECT_TRUE(mapped.changed()) << c.what;
    }
    // A file no one touched is the one that was opened.
    const auto file = dir.write("still.ale", "Heading\n");
    MappedFile mapped;
    ASSERT_TRUE(mapped.open(file));
    EXPECT_FALSE(mapped.changed());
}

// Each reader, with the file cut short from a second thread at points spread
// over the read: the read gives the whole log, or the message and no
// document; the process never sees SIGBUS.
TEST(ReadLogFile, AFileCutShortWhileItIsReadGivesTheWholeLogOrTheMessage) {
    ScratchDir dir;
    const struct {
        const char* name;
        std::string text;
    } files[] = {{"day03.ale", bigAle(60000)},
                 {"day03.csv", bigTable(60000, ',')},
                 {"day03.txt", bigTable(60000, '\t')},
                 // Read as its own UTF-8 (a letter outside ASCII at the end).
                 {"day04.ale", bigAle(60000) + "caf\xC3\xA9\tx\ty\n"}};
    for (const auto& f : files) {
        // How long one undisturbed read takes, to spread the cuts over it.
        const auto file = dir.write(f.name, f.text);
        std::ostringstream quiet;
        Ale whole;
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(readLogFile(whole, file, "utf-8", quiet).goesOn) << f.name;
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - t0);
        // Rounds until a cut has fallen inside a read at least once: the
        // bytes are looked at early in a read (a CSV file is decoded first,
        // then parsed from the decoded copy), so the cuts fall early too.
        int cut = 0;
        for (int round = 0; round < 12 || (cut == 0 && round < 80); ++round) {
            dir.write(f.name, f.text);
            Ale ale;
            LoadResult result;
            whileReading(
                took * (round % 12) / 24, [&] { result = readLogFile(ale, file, "utf-8", quiet); },
                [&] { ASSERT_EQ(::truncate(file.c_str(), 4096), 0); });
            if (result.goesOn) {
                EXPECT_EQ(ale.keys, whole.keys) << f.name << " round " << round;
                EXPECT_EQ(ale.rowCount(), whole.rowCount()) << f.name << " round " << round;
            } else if (result.message.find(kChanged) != std::string::npos) {
                ++cut;
                EXPECT_EQ(ale.columnCount(), 0u);
                EXPECT_NE(result.message.find(std::string(f.name) + " " + kChanged),
                          std::string::npos)
                    << result.message;
            } else {
                // Cut before the read began: a short file that reads as such.
                EXPECT_FALSE(result.message.empty()) << f.name;
            }
        }
        EXPECT_GT(cut, 0) << f.name << ": no cut fell inside a read of " << took.count() << " us";
    }
}

// An undo snapshot cut short before it is read back, or while: the document
// stays as it was, and the reason says so; never a signal.
TEST(AleRestore, ASnapshotCutShortBeforeOrWhileItIsReadLeavesTheDocument) {
    ScratchDir dir;
    Ale saved;
    saved.initcontent({"Name", "Comment"});
    for (int r = 0; r < 200000; ++r)
        saved.setcontent(
            {"A001C" + std::to_string(r), "a note that runs on for a while " + std::to_string(r)});
    const auto file = dir.path() / "step.und";
    ASSERT_TRUE(saved.backup(file));
    const std::string text = testsupport::readBytes(file);

    Ale shown;
    shown.initcontent({"Shown"});
    shown.setcontent({"kept"});
    // Cut before: the snapshot no longer parses.
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(text.size() / 2)), 0);
    std::string error;
    EXPECT_FALSE(shown.restore(file, &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(shown.keys, std::vector<std::string>{"Shown"});

    const auto t0 = std::chrono::steady_clock::now();
    dir.write("step.und", text);
    Ale probe;
    ASSERT_TRUE(probe.restore(file));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - t0);
    int cut = 0;
    for (int round = 0; round < 12 || (cut == 0 && round < 80); ++round) {
        dir.write("step.und", text);
        bool restored = false;
        error.clear();
        whileReading(
            took * (round % 12) / 12, [&] { restored = shown.restore(file, &error); },
            [&] { ASSERT_EQ(::truncate(file.c_str(), 4096), 0); });
        if (restored) {
            EXPECT_EQ(shown.keys, saved.keys);
            EXPECT_EQ(shown.rowCount(), saved.rowCount());
            shown = Ale{};
            shown.initcontent({"Shown"});
            shown.setcontent({"kept"});
            continue;
        }
        EXPECT_EQ(shown.keys, std::vector<std::string>{"Shown"}) << error;
        if (error.find("changed while it was read") != std::string::npos)
            ++cut;
    }
    EXPECT_GT(cut, 0) << "no cut fell inside a read of " << took.count() << " us";
}

} // namespace
} // namespace rowmend
