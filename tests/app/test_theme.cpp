// The dark theme and the shipped resources: palette, the theme's failure
// rules, the style sheets' images, the manual, and where resources are found.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

#include "app/appcontext.h"
#include "app/startup.h"
#include "app/theme.h"
#include "testenv.h"

// Checks the dark palette, how the theme and style sheets are applied to the running application,
// the shipped resource files, and the lookup of the resources folder. Failure cases build partial
// resource trees in temporary folders, while the shipped files are read from resourcesFolder().
// The tests change the palette, style and style sheet of the one shared QApplication, which
// therefore has to exist before runThemeTests is called. The look saved in initTestCase is put
// back by cleanup after each test function or data row.
Q_DECLARE_METATYPE(QPalette::ColorRole)
Q_DECLARE_METATYPE(QPalette::ColorGroup)

namespace rowmend::test {

namespace {

// Gives a null string when the file can't be opened, which looks the same as an empty file to
// isEmpty(). Callers rule that out before they rely on the text.
QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Succeeds only when the whole array was accepted; a failed write returns -1 and so doesn't match
// the size. Missing parent folders aren't created, so callers make them first.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT

    AppLook m_before;

private slots:
    // Runs once before the other tests. The starting Window colour must differ from the dark
    // theme's 53, 53, 53, or the rows that expect an untouched palette couldn't tell it from a
    // themed one.
    void initTestCase() {
        m_before = AppLook();
        QVERIFY(m_before.palette.color(QPalette::Window) != QColor(53, 53, 53));
    }
    // Qt Test calls this after each data row too, also when the row failed, so one row's sheet or
    // palette doesn't leak into the next.
    void cleanup() { m_before.restore(); }

    void palette_data() {
        QTest::addColumn<QPalette::ColorGroup>("group");
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("colour");
        const QColor white(255, 255, 255);
        const QColor dimmed(127, 127, 127);
        // An invalid disabled colour, written QColor(), means that the disabled group uses the
        // same colour as the active one.
        struct Row {
            const char* name;
            QPalette::ColorRole role;
            QColor colour;
            QColor disabled;
        };
        // Colours of the active group; the disabled group differs where given.
        const Row rows[] = {
            {"Window", QPalette::Window, QColor(53, 53, 53), QColor()},
            {"WindowText", QPalette::WindowText, white, dimmed},
            {"Base", QPalette::Base, QColor(42, 42, 42), QColor()},
            {"AlternateBase", QPalette::AlternateBase, QColor(66, 66, 66), QColor()},
            {"ToolTipBase", QPalette::ToolTipBase, white, QColor()},
            {"ToolTipText", QPalette::ToolTipText, white, QColor()},
            {"Text", QPalette::Text, white, dimmed},
            {"Dark", QPalette::Dark, QColor(35, 35, 35), QColor()},
            {"Shadow", QPalette::Shadow, QColor(20, 20, 20), QColor()},
            {"Button", QPalette::Button, QColor(53, 53, 53), QColor()},
            {"ButtonText", QPalette::ButtonText, white, dimmed},
            {"BrightText", QPalette::BrightText, QColor(255, 0, 0), QColor()},
            {"Link", QPalette::Link, QColor(42, 130, 218), QColor()},
            {"Highlight", QPalette::Highlight, QColor(42, 130, 218), QColor(80, 80, 80)},
            {"HighlightedText", QPalette::HighlightedText, white, dimmed},
        };
        // Each of the 15 roles becomes three rows, 45 in all. Text, for example, expects white
        // when active and inactive and 127, 127, 127 when disabled, while Window expects 53, 53,
        // 53 in all three.
        for (const Row& row : rows) {
            QTest::addRow("%s active", row.name) << QPalette::Active << row.role << row.colour;
            QTest::addRow("%s inactive", row.name) << QPalette::Inactive << row.role << row.colour;
            QTest::addRow("%s disabled", row.name)
                << QPalette::Disabled << row.role
                << (row.disabled.isValid() ? row.disabled : row.colour);
        }
    }
    void palette() {
        QFETCH(QPalette::ColorGroup, group);
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, colour);
        // The palette is read straight from darkPalette(), so these rows don't touch the
        // application.
        QCOMPARE(darkPalette().color(group, role), colour);
    }

    void themeFolder_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("hasSheet");
        // The expected return value of applyDarkTheme. It is separate from paletteSet because a
        // missing sheet makes the call fail after the palette has already changed.
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("paletteSet");
        QTest::newRow("complete") << true << true << true << true;
        // Without a sheet the attempt stops after the palette.
        QTest::newRow("no style.css") << true << false << false << true;
        // Without the folder nothing of the attempt happens.
        QTest::newRow("no folder") << false << false << false << false;
    }
    void themeFolder() {
        QFETCH(bool, folderExists);
        QFETCH(bool, hasSheet);
        QFETCH(bool, applied);
        QFETCH(bool, paletteSet);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("themes/dark"));
        const QByteArray sheet = "QLabel { color: #123456; }";
        // mkpath also creates the themes folder in between. The no-folder row leaves the temporary
        // folder empty.
        if (folderExists)
            QVERIFY(QDir().mkpath(folder));
        if (hasSheet)
            QVERIFY(writeFile(folder + QStringLiteral("/style.css"), sheet));
        // A sheet holding only a comment styles nothing, but its text shows afterwards whether the
        // call replaced the sheet or left it alone.
        qApp->setStyleSheet(QStringLiteral("/* before */"));

        std::ostringstream out;
        QCOMPARE(applyDarkTheme(*qApp, folder, out), applied);

        const std::string said = out.str();
        QCOMPARE(said.starts_with("runs!\n"), folderExists);
        // The failure message has to appear exactly when the call returns false.
        QCOMPARE(said.find("dark theme failed to load") != std::string::npos, !applied);
        QCOMPARE(qApp->styleSheet(),
                 applied ? QString::fromUtf8(sheet) : QStringLiteral("/* before */"));
        // Compares two truth values, so the no-folder row also proves that the palette was not
        // changed.
        QCOMPARE(QApplication::palette().color(QPalette::Window) == QColor(53, 53, 53), paletteSet);
        if (folderExists) {
            // With a sheet in force the style is wrapped; the base shows without it.
            qApp->setStyleSheet(QString());
            QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
        }
    }

    // Start-up: the theme from its folder, the theme again, then the
    // application's sheet over it, whatever is missing.
    void startupResources_data() {
        QTest::addColumn<bool>("folder");      // the resources folder
        QTest::addColumn<bool>("themeFolder"); // themes/dark with its icons
        QTest::addColumn<bool>("themeSheet");  // themes/dark/style.css
        QTest::addColumn<bool>("appSheet");    // style.css
        // Names which sheet's text must be in force at the end; startupResources maps the word to
        // the text.
        QTest::addColumn<QString>("sheet");    // in force after: theme, application or before
        QTest::newRow("complete") << true << true << true << true << "application";
        QTest::newRow("no application sheet: the theme's stays")
            << true << true << true << false << "theme";
        QTest::newRow("no theme sheet") << true << true << false << true << "application";
        QTest::newRow("no theme folder") << true << false << false << true << "application";
        QTest::newRow("no resources folder") << false << false << false << false << "before";
    }
    void startupResources() {
        QFETCH(bool, folder);
        QFETCH(bool, themeFolder);
        QFETCH(bool, themeSheet);
        QFETCH(bool, appSheet);
        QFETCH(QString, sheet);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString resources = dir.filePath(QStringLiteral("resources"));
        const QString theme = resources + QStringLiteral("/themes/dark");
        const QByteArray themeText = "QLabel { color: #111111; }";
        const QByteArray appText = "QLabel { color: #222222; }";
        // QFile::copy doesn't create folders, so the target folder comes first. The shipped manual
        // is copied along with the folder, which is why manualFound is expected to equal folder
        // below.
        if (folder) {
            QVERIFY(QDir().mkpath(resources));
            QVERIFY(QFile::copy(resourcesFolder() + QStringLiteral("/manual.pdf"),
                                resources + QStringLiteral("/manual.pdf")));
        }
        // Takes the real icon file, since the report is expected to say that the icons were
        // registered.
        if (themeFolder) {
            QVERIFY(QDir().mkpath(theme));
            QVERIFY(QFile::copy(resourcesFolder() + QStringLiteral("/themes/dark/icons.rcc"),
                                theme + QStringLiteral("/icons.rcc")));
        }
        // The table sets themeSheet only together with themeFolder, and appSheet only together
        // with folder, because writeFile needs the parent folder to exist.
        if (themeSheet)
            QVERIFY(writeFile(theme + QStringLiteral("/style.css"), themeText));
        if (appSheet)
            QVERIFY(writeFile(resources + QStringLiteral("/style.css"), appText));
        qApp->setStyleSheet(QStringLiteral("/* before */"));

        std::ostringstream out;
        const ResourceReport report = applyResources(*qApp, AppContext(resources), out);

        // Each of the two attempts says "runs!" once it has found the folder,
        // and a line of its own when it fails.
        std::string attempt;
        // Builds the text of one attempt. A complete theme gives just "runs!"; a folder without a
        // sheet gives "runs!" and then the failure line; no theme folder gives the failure line
        // alone.
        if (themeFolder)
            attempt = "runs!\n";
        if (!themeSheet)
            attempt += "dark theme failed to load from " + theme.toStdString() + ": " +
                       (themeFolder ? "style.css is missing or unreadable" : "no such folder") +
                       "\n";
        // A missing resources folder is reported first and doesn't stop the two theme attempts, so
        // that row expects three lines: this one and two failures.
        const std::string missing =
            folder ? ""
                   : "resources folder not found, looked for " + resources.toStdString() + "\n";
        // Compares the whole output, so an extra line, a changed order or a third attempt fails
        // the test. The attempt text appears twice because both attempts meet the same folder and
        // end alike.
        QCOMPARE(QString::fromStdString(out.str()),
                 QString::fromStdString(missing + attempt + attempt));
        // The application sheet is applied last and wins when present. Otherwise the theme's sheet
        // stays, and if that is missing too, the marker does.
        const QString expected = sheet == QLatin1String("application") ? QString::fromUtf8(appText)
                                 : sheet == QLatin1String("theme") ? QString::fromUtf8(themeText)
                                                                   : QStringLiteral("/* before */");
        QCOMPARE(qApp->styleSheet(), expected);
        QCOMPARE(report.folderFound, folder);
        QCOMPARE(report.themeApplied, themeSheet);
        // Follows the folder and not the sheet: in the row without a theme sheet the icons are
        // registered although themeApplied is false.
        QCOMPARE(report.iconsRegistered, themeFolder);
        QCOMPARE(report.styleSheetApplied, appSheet);
        QCOMPARE(report.manualFound, folder);
        // A report is complete only with the folder and both sheets, so the row that ends on the
        // theme's own sheet is still incomplete.
        QCOMPARE(report.complete(), folder && themeSheet && appSheet);
    }

    // The output must be exactly one "runs!" line, so any warning about the shipped theme fails
    // here. The last check looks for an icon under ":/", where Qt finds files from registered
    // resources.
    void shippedThemeLoadsWithItsIcons() {
        std::ostringstream out;
        QVERIFY(applyDarkTheme(*qApp, resourcesFolder() + QStringLiteral("/themes/dark"), out));
        QCOMPARE(out.str(), std::string("runs!\n"));
        QCOMPARE(QApplication::palette().color(QPalette::Base), QColor(42, 42, 42));
        QVERIFY(QFile::exists(QStringLiteral(":/dark/checkbox_checked.png")));
    }

    void everySheetImageExists_data() {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("theme") << QStringLiteral("/themes/dark/style.css");
        QTest::newRow("application") << QStringLiteral("/style.css");
    }
    void everySheetImageExists() {
        QFETCH(QString, sheet);
        std::ostringstream out;
        // The theme is applied for both rows, since sheet images under ":/" can be found only once
        // the icon file is registered.
        QVERIFY(applyDarkTheme(*qApp, resourcesFolder() + QStringLiteral("/themes/dark"), out));
        const QString text = readAll(resourcesFolder() + sheet);
        QVERIFY(!text.isEmpty());
        // Captures what stands between "url(" and the next closing bracket, so
        // url(:/dark/checkbox_checked.png) yields :/dark/checkbox_checked.png. Quotes would stay
        // in the captured path and make the lookup fail.
        static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
        int images = 0;
        for (auto it = url.globalMatch(text); it.hasNext();) {
            const QString path = it.next().captured(1).trimmed();
            QVERIFY2(QFile::exists(path), qPrintable(path));
            ++images;
        }
        // Without this, a sheet in which the pattern matches nothing would pass with no image
        // checked.
        QVERIFY(images > 0);
    }

    void applicationSheetCarriesTheTheme() {
        // The application sheet replaces the theme's, so it must bring the
        // theme's rules along.
        const QString theme = readAll(resourcesFolder() + QStringLiteral("/themes/dark/style.css"));
        const QString app = readAll(resourcesFolder() + QStringLiteral("/style.css"));
        QVERIFY(!theme.isEmpty());
        // The match is exact and at the very start, so an edit to the theme's sheet has to be
        // repeated at the top of the application's sheet.
        QVERIFY(app.startsWith(theme));
        // Rules out an application sheet that is only a copy of the theme's.
        QVERIFY(app.size() > theme.size());
    }

    void applicationSheet() {
        qApp->setStyleSheet(QStringLiteral("/* theme */"));
        // A sheet that can't be read must return false and leave the current one in force.
        QVERIFY(!applyStyleSheet(*qApp, privateDataHome() + QStringLiteral("/missing.css")));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("/* theme */"));
        const QString shipped = resourcesFolder() + QStringLiteral("/style.css");
        QVERIFY(applyStyleSheet(*qApp, shipped));
        QCOMPARE(qApp->styleSheet(), readAll(shipped));
    }

    void manualIsAPdf() {
        QFile manual(resourcesFolder() + QStringLiteral("/manual.pdf"));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        // Looks only at the signature that opens a PDF and, below, at a minimum size, which
        // catches an empty or stub file but doesn't check the pages.
        QVERIFY(manual.read(5) == "%PDF-");
        QVERIFY(manual.size() > 10000);
    }

    void resourceLookup() {
        // The order counts: the folder beside the program comes first, then the share folder next
        // to bin, given as a clean path without "..".
        QCOMPARE(
            AppContext::candidateFolders(QStringLiteral("/opt/rowmend/bin")),
            (QStringList{"/opt/rowmend/bin/resources", "/opt/rowmend/share/rowmend/resources"}));
        // Neither path has to exist here; resource() only joins the name to the folder.
        const AppContext context(QStringLiteral("/opt/rowmend/bin/resources"));
        QCOMPARE(context.resource(QStringLiteral("themes/dark")),
                 QStringLiteral("/opt/rowmend/bin/resources/themes/dark"));
        // This test program has no resources beside it: the lookup still names
        // the place it expected, and says nothing is there.
        const AppContext located = AppContext::locate();
        QVERIFY(!located.hasResources());
        // With nothing found, the context names the first candidate, the one beside the program.
        QCOMPARE(located.resourcesFolder(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/resources"));
        // The counterpart to the failed lookup: hasResources() must be true for the shipped
        // folder.
        QVERIFY(AppContext(resourcesFolder()).hasResources());
    }
};

int runThemeTests(int argc, char** argv) {
    ThemeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace rowmend::test

#include "test_theme.moc"
