// Rowmend: mends clip logs (ALE, CSV, XLSX, tab-separated text) for film and
// video post-production.

#include <QApplication>
#include <QTimer>

#include <iostream>
#include <string>
#include <vector>

#include "app/appcontext.h"
#include "app/mywindow.h"
#include "app/startup.h"
#include "document/allocator.h"
#include "rowmend_version.h"

int main(int argc, char** argv) {
    rowmend::reuseFreedMemory(rowmend::LargePages::Use);
    using rowmend::CommandLine;
    const CommandLine line =
        rowmend::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::cout << rowmend::helpText();
        return 0;
    case CommandLine::Action::Version:
        std::cout << "rowmend " << rowmend::kProgramVersion << std::endl;
        return 0;
    case CommandLine::Action::UsageError:
        std::cerr << "rowmend: " << line.error << "\nTry 'rowmend --help' for more information."
                  << std::endl;
        return 2;
    case CommandLine::Action::Run:
    case CommandLine::Action::CheckResources:
        break;
    }
    if (const std::string missing = rowmend::firstMissingFile(line.files); !missing.empty()) {
        std::cerr << "rowmend: " << missing << ": no such file or folder" << std::endl;
        return 1;
    }

    rowmend::prepareHighDpi();
    // The arguments are the program's own, read above; Qt gets none of them,
    // so that a FILE is never taken for one of its options.
    static char fallbackName[] = "rowmend";
    char* qtArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    rowmend::describeApplication();

    const rowmend::AppContext context = rowmend::AppContext::locate();
    const rowmend::ResourceReport resources = rowmend::applyResources(app, context, std::cout);

    rowmend::Mywindow window(context);
    if (line.action == CommandLine::Action::CheckResources) {
        // The window is built, not shown: the start-up up to the event loop.
        rowmend::printResourceReport(resources, std::cout);
        return resources.complete() ? 0 : 1;
    }
    window.show();
    rowmend::closeOnTerminationSignals(window);
    // Opened from the running event loop, as a drop would be.
    QTimer::singleShot(0, &window, [&window, &line] {
        rowmend::openFromCommandLine(window, line.files, std::cerr);
    });
    return app.exec();
}
