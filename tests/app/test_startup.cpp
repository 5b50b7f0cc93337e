// The program's command line: what each argument list asks for, read before
// any window or display exists.

#include <QTest>

#include <string>
#include <vector>

#include "app/startup.h"

// Runs a table of argument lists through parseCommandLine and compares the action, the files and
// the error text it returns, then checks firstMissingFile directly. The table holds Qt types while
// the parser takes standard strings, so two helpers convert on the way in and out. Action is
// declared as a metatype because test columns carry their values in a QVariant, and the macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(rowmend::CommandLine::Action)

namespace rowmend::test {

namespace {

QStringList toList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

std::vector<std::string> toVector(const QStringList& list) {
    std::vector<std::string> texts;
    for (const QString& text : list)
        texts.push_back(text.toStdString());
    return texts;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        using Action = CommandLine::Action;
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("error");

        QTest::newRow("nothing") << QStringList{} << Action::Run << QStringList{} << "";
        QTest::newRow("files in their order")
            << QStringList{"b.ale", "logs", "a.csv"} << Action::Run
            << QStringList{"b.ale", "logs", "a.csv"} << "";
        QTest::newRow("a lone dash is a file")
            << QStringList{"-"} << Action::Run << QStringList{"-"} << "";
        // The "--" itself is dropped and ends option reading, so the "--help" after it comes back
        // as a file and the action stays Run.
        QTest::newRow("after -- a dash starts a file")
            << QStringList{"--", "-x.ale", "--help"} << Action::Run
            << QStringList{"-x.ale", "--help"} << "";
        QTest::newRow("--help") << QStringList{"--help"} << Action::Help << QStringList{} << "";
        QTest::newRow("-h among files")
            << QStringList{"a.ale", "-h"} << Action::Help << QStringList{"a.ale"} << "";
        QTest::newRow("--version")
            << QStringList{"--version"} << Action::Version << QStringList{} << "";
        // Help is expected although --version comes first, so the order of the two doesn't decide.
        QTest::newRow("help wins over version")
            << QStringList{"--version", "--help"} << Action::Help << QStringList{} << "";
        QTest::newRow("--check-resources")
            << QStringList{"--check-resources"} << Action::CheckResources << QStringList{} << "";
        QTest::newRow("--check-resources with a file")
            << QStringList{"--check-resources", "a.ale"} << Action::UsageError
            << QStringList{"a.ale"} << "--check-resources takes no FILE";
        // A file named before the bad option stays in the list. In the -platform row below, the
        // word after the bad option isn't collected.
        QTest::newRow("unknown long option")
            << QStringList{"a.ale", "--bogus"} << Action::UsageError << QStringList{"a.ale"}
            << "unknown option '--bogus'";
        QTest::newRow("unknown short option")
            << QStringList{"-x"} << Action::UsageError << QStringList{} << "unknown option '-x'";
        // Qt's own options are not the program's: a file must never be taken
        // for one, and the environment sets them instead.
        QTest::newRow("a Qt option is unknown")
            << QStringList{"-platform", "offscreen"} << Action::UsageError << QStringList{}
            << "unknown option '-platform'";
        QTest::newRow("unknown option wins over help")
            << QStringList{"--bogus", "--help"} << Action::UsageError << QStringList{}
            << "unknown option '--bogus'";
    }
    void parse() {
        // QFETCH looks a column up by name and type, so these must match the addColumn calls in
        // parse_data.
        QFETCH(QStringList, args);
        QFETCH(CommandLine::Action, action);
        QFETCH(QStringList, files);
        QFETCH(QString, error);
        const CommandLine line = parseCommandLine(toVector(args));
        QCOMPARE(line.action, action);
        QCOMPARE(toList(line.files), files);
        QCOMPARE(QString::fromStdString(line.error), error);
    }

    // An empty result means nothing is missing. The folder "." counts as present, and of two
    // missing paths the earlier one is reported.
    void firstMissing() {
        QCOMPARE(firstMissingFile({}), std::string());
        QCOMPARE(firstMissingFile({"."}), std::string());
        QCOMPARE(firstMissingFile({".", "no/such/file.ale", "no/other.ale"}),
                 std::string("no/such/file.ale"));
    }
};

// qExec returns the number of failed tests, so zero means success.
int runStartupTests(int argc, char** argv) {
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_startup.moc"
