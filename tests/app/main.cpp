// Runs every test class of the window in one process. The data folder,
// the temporary folder and the runtime folder are pointed at a private
// folder before the application object exists, so no test touches the real
// per-user folder and every snapshot lands in a place that is removed after.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include "testenv.h"

namespace rowmend::test {

namespace {
// main sets this before any test runs. Left empty, it would make forgetPreferences() build a path
// from the file system root.
QString g_dataHome;
} // namespace

QString privateDataHome() {
    return g_dataHome;
}

// FileTest::init() calls this before each test, so that the next loadprefs() finds no file and
// starts from the defaults. A folder that doesn't exist yet is no error.
void forgetPreferences() {
    QDir(g_dataHome + QStringLiteral("/KLP")).removeRecursively();
}

// Loading is not a pure read: if the stored version differs from "1.1.8", loadprefs() resets the
// record to the defaults and saves it, so a test would see defaults instead of what the window
// wrote.
Prefs storedPreferences() {
    Prefs prefs("1.1.8", Mywindow::dataFolder());
    prefs.loadprefs();
    return prefs;
}

QString resourcesFolder() {
    return QStringLiteral(ROWMEND_RESOURCES_DIR);
}

TestWindow makeWindow() {
    TestWindow made;
    made.window = std::make_unique<Mywindow>(AppContext(resourcesFolder()));
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // Taken before the move, which leaves the local pointer empty. The window receives ownership,
    // so this pointer must not outlive it.
    made.dialogs = dialogs.get();
    made.window->setDialogs(std::move(dialogs));
    return made;
}

int runFormTests(int argc, char** argv);
int runWindowTests(int argc, char** argv);
int runThemeTests(int argc, char** argv);
int runOpeningTests(int argc, char** argv);
int runViewsTests(int argc, char** argv);
int runUndoTests(int argc, char** argv);
int runSavingTests(int argc, char** argv);
int runModelTests(int argc, char** argv);
int runMergeTests(int argc, char** argv);
int runEditingTests(int argc, char** argv);
int runColumnsTests(int argc, char** argv);
int runStartupTests(int argc, char** argv);
int runCheckingTests(int argc, char** argv);
int runRecipesTests(int argc, char** argv);
int runClosingTests(int argc, char** argv);
int runFitTests(int argc, char** argv);

} // namespace rowmend::test

int main(int argc, char** argv) {
    // Declared before the application object and so destroyed after it, which keeps the folders in
    // place until Qt has shut down.
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "app_tests: cannot make a private temporary folder\n");
        return 2;
    }
    const QString data = root.filePath(QStringLiteral("data"));
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    for (const QString& dir : {data, tmp, runtime})
        QDir().mkpath(dir);
    // The XDG rules require a runtime folder that only its owner can access.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // QDir::tempPath() follows TMPDIR, so undoFolder() and snapshotFiles() look in here too.
    qputenv("TMPDIR", QFile::encodeName(tmp));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // A platform chosen by the caller wins; the choice must stand before QApplication loads its
    // plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rowmend::test::g_dataHome = data;

    QApplication app(argc, argv);
    // Tests close windows on purpose; that must not end anything.
    app.setQuitOnLastWindowClosed(false);

    // Results are summed, so a failing class does not stop the later ones.
    int failed = 0;
    failed += rowmend::test::runFormTests(argc, argv);
    failed += rowmend::test::runWindowTests(argc, argv);
    failed += rowmend::test::runThemeTests(argc, argv);
    failed += rowmend::test::runOpeningTests(argc, argv);
    failed += rowmend::test::runViewsTests(argc, argv);
    failed += rowmend::test::runUndoTests(argc, argv);
    failed += rowmend::test::runSavingTests(argc, argv);
    failed += rowmend::test::runModelTests(argc, argv);
    failed += rowmend::test::runMergeTests(argc, argv);
    failed += rowmend::test::runEditingTests(argc, argv);
    failed += rowmend::test::runColumnsTests(argc, argv);
    failed += rowmend::test::runStartupTests(argc, argv);
    failed += rowmend::test::runCheckingTests(argc, argv);
    failed += rowmend::test::runRecipesTests(argc, argv);
    failed += rowmend::test::runClosingTests(argc, argv);
    failed += rowmend::test::runFitTests(argc, argv);
    // The sum itself is no usable exit status: only its low 8 bits survive, so 256 failures would
    // read as 0.
    return failed == 0 ? 0 : 1;
}
