#pragma once

#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

class QApplication;
class QWidget;

namespace rowmend {

class AppContext;
class Mywindow;

// The program's command line. It is read before the application object
// exists, so that --help, --version and a usage error need no display; Qt's
// own options are not taken (the environment sets those).
struct CommandLine {
    enum class Action { Run, Help, Version, CheckResources, UsageError };
    Action action = Action::Run;
    // The FILE arguments as given, in their order.
    std::vector<std::string> files;
    // Why the command line was refused (UsageError).
    std::string error;
};

// Reads the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// What --help prints.
const char* helpText();

// Among the FILE arguments, the first that names nothing, or the empty text.
std::string firstMissingFile(const std::vector<std::string>& files);

// The high-DPI behaviour, the same under Qt 5 and Qt 6; set before the
// application object exists.
void prepareHighDpi();

// Application name, organisation, version and desktop entry, set on the
// application object.
void describeApplication();

// The start-up's use of the shipped resources: the dark theme twice and the
// application's style sheet over it. What each step found is kept for
// --check-resources.
struct ResourceReport {
    QString folder;
    bool folderFound = false;
    QString themeFolder;
    bool themeApplied = false;
    bool iconsRegistered = false;
    QString styleSheet;
    bool styleSheetApplied = false;
    QString manual;
    bool manualFound = false;

    bool complete() const {
        return folderFound && themeApplied && iconsRegistered && styleSheetApplied && manualFound;
    }
};
ResourceReport applyResources(QApplication& app, const AppContext& context, std::ostream& out);

// The report, one line a resource with its path and whether it was found.
void printResourceReport(const ResourceReport& report, std::ostream& out);

// SIGTERM and SIGHUP (the session ending, a service stopping the program)
// close the window as its close box does, from the event loop, instead of
// ending the process where it stands: the preferences are saved and the undo
// snapshots removed.
void closeOnTerminationSignals(QWidget& window);

// Opens the FILE arguments as a drop of them on the window does; says on err
// when none of them is a log the window opens.
void openFromCommandLine(Mywindow& window, const std::vector<std::string>& files,
                         std::ostream& err);

} // namespace rowmend
