#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QResource>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

#include "app/appcontext.h"
#include "app/mywindow.h"
#include "app/theme.h"
#include "rowmend_version.h"

namespace rowmend {

namespace {

// The reverse-DNS name of the desktop entry, the icon and the metainfo.
constexpr const char* kDesktopId = "com.kelpforge.Rowmend";

bool isOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// A compiled resource file that holds the theme's icons: registered under a
// root of its own, so that the answer does not depend on what start-up has
// registered already.
bool holdsThemeIcons(const QString& rccFile) {
    const QString root = QStringLiteral("/rowmend-check");
    if (!QResource::registerResource(rccFile, root))
        return false;
    const bool found = !QDir(QStringLiteral(":") + root + QStringLiteral("/dark")).isEmpty();
    QResource::unregisterResource(rccFile, root);
    return found;
}

// The end of a socket pair that a termination signal writes a byte to; the
// event loop reads the other end.
int signalWriteEnd = -1;

void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    if (signalWriteEnd >= 0 && ::write(signalWriteEnd, &byte, 1) < 0) {
        // A full socket already holds a request to close.
    }
    errno = saved;
}

bool isPdf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool help = false;
    bool version = false;
    bool check = false;
    bool filesOnly = false;
    for (const std::string& arg : args) {
        if (filesOnly || !isOption(arg)) {
            line.files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--check-resources") {
            check = true;
        } else {
            line.action = CommandLine::Action::UsageError;
            line.error = "unknown option '" + arg + "'";
            return line;
        }
    }
    if (help)
        line.action = CommandLine::Action::Help;
    else if (version)
        line.action = CommandLine::Action::Version;
    else if (check && !line.files.empty()) {
        line.action = CommandLine::Action::UsageError;
        line.error = "--check-resources takes no FILE";
    } else if (check)
        line.action = CommandLine::Action::CheckResources;
    return line;
}

const char* helpText() {
    return "Usage: rowmend [FILE]...\n"
           "       rowmend --check-resources\n"
           "Rowmend fixes clip logs (ALE, CSV, XLSX and tab-separated text) for film and\n"
           "video post-production, a whole column at a time.\n"
           "\n"
           "The FILEs are taken as a drop of them on the window: a log ending in .ale,\n"
           ".csv or .xlsx opens, a folder is searched with its subfolders, and of\n"
           "everything found the first in name order opens. Tab-separated text files\n"
           "(.txt) open through the window's \"Pick ale, xlsx or csv\" button.\n"
           "\n"
           "  -h, --help           print this help and exit\n"
           "      --version        print the version and exit\n"
           "      --check-resources\n"
           "                       start without showing the window, print where the\n"
           "                       style sheets, the dark theme, its icons and the manual\n"
           "                       were found, and exit (status 1 when one is missing)\n"
           "      --               every argument after it is a FILE\n"
           "\n"
           "Exit status: 0 when the window closes, 1 when a FILE does not exist, 2 for a\n"
           "usage error. Preferences and view presets are kept in\n"
           "$XDG_DATA_HOME/KLP/Rowmend; the manual is in the Help menu. rowmend-cli does\n"
           "the same work in scripts (rowmend-cli --help).\n";
}

std::string firstMissingFile(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec))
            return file;
    }
    return {};
}

void prepareHighDpi() {
    // The form places every control at fixed pixels. Both versions scale it
    // on dense screens by a whole factor, which keeps the style sheets'
    // one-pixel lines sharp; rounding down (2 from 1.75 up) keeps the
    // 1575-pixel-wide window on a 1.5 screen. Qt 6 always scales and passes
    // fractional factors through unless told; Qt 5 scales only when asked.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

void describeApplication() {
    QApplication::setApplicationName(QStringLiteral("Rowmend"));
    QApplication::setOrganizationName(QStringLiteral("Kelpforge"));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kDesktopId)));
}

ResourceReport applyResources(QApplication& app, const AppContext& context, std::ostream& out) {
    ResourceReport report;
    report.folder = context.resourcesFolder();
    report.folderFound = context.hasResources();
    if (!report.folderFound)
        out << "resources folder not found, looked for " << report.folder.toStdString()
            << std::endl;

    // The theme is applied from the theme folder kept with the program and then
    // from the shipped resources; in this layout both are the one resources
    // folder, and a failure of either only costs looks.
    report.themeFolder = context.resource(QStringLiteral("themes/dark"));
    const bool first = applyDarkTheme(app, report.themeFolder, out);
    const bool second = applyDarkTheme(app, report.themeFolder, out);
    report.themeApplied = first && second;
    report.iconsRegistered =
        holdsThemeIcons(QDir(report.themeFolder).filePath(QStringLiteral("icons.rcc")));
    // The application's sheet replaces the theme's; without it the theme's stays.
    report.styleSheet = context.resource(QStringLiteral("style.css"));
    report.styleSheetApplied = applyStyleSheet(app, report.styleSheet);
    report.manual = context.resource(QStringLiteral("manual.pdf"));
    report.manualFound = isPdf(report.manual);
    return report;
}

void printResourceReport(const ResourceReport& report, std::ostream& out) {
    auto line = [&out](const char* what, const QString& path, bool ok, const char* okWord,
                       const char* failWord) {
        out << what << ": " << path.toStdString() << " (" << (ok ? okWord : failWord) << ")\n";
    };
    line("resources", report.folder, report.folderFound, "found", "missing");
    line("theme", report.themeFolder, report.themeApplied, "applied", "not applied");
    line("icons", QDir(report.themeFolder).filePath(QStringLiteral("icons.rcc")),
         report.iconsRegistered, "loaded", "missing");
    line("style sheet", report.styleSheet, report.styleSheetApplied, "applied", "missing");
    line("manual", report.manual, report.manualFound, "found", "missing");
    out.flush();
}

void closeOnTerminationSignals(QWidget& window) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return;
    signalWriteEnd = ends[0];
    auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, fd = ends[1]] {
        char bytes[16];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void openFromCommandLine(Mywindow& window, const std::vector<std::string>& files,
                         std::ostream& err) {
    if (files.empty())
        return;
    // A drop hands over absolute paths; the first one's folder is remembered.
    // The names stay the system's bytes: one that is no UTF-8 would name
    // another file once it had been through a QString.
    std::vector<std::filesystem::path> paths;
    for (const std::string& file : files) {
        std::error_code ec;
        std::filesystem::path path = std::filesystem::absolute(file, ec);
        path = ec ? std::filesystem::path(file) : path.lexically_normal();
        if (!path.has_filename() && path.has_relative_path())
            path = path.parent_path(); // "logs/" is the folder "logs"
        paths.push_back(path);
    }
    if (!window.openDropped(paths))
        err << "rowmend: nothing to open: no .ale, .csv or .xlsx file among the FILEs" << std::endl;
}

} // namespace rowmend
