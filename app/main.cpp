// Rowmend: mends clip logs (ALE, CSV, XLSX, tab-separated text) for film and
// video post-production. The program takes no arguments of its own.

#include <QApplication>

#include <iostream>

#include "app/appcontext.h"
#include "app/mywindow.h"
#include "app/theme.h"
#include "document/memory.h"
#include "rowmend_version.h"

int main(int argc, char** argv) {
    rowmend::reuseFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rowmend"));
    QApplication::setOrganizationName(QStringLiteral("Kelpforge"));
    QApplication::setApplicationVersion(QString::fromLatin1(rowmend::kProgramVersion));

    const rowmend::AppContext context = rowmend::AppContext::locate();
    if (!context.hasResources())
        std::cout << "resources folder not found, looked for "
                  << context.resourcesFolder().toStdString() << std::endl;

    // The theme is applied from the theme folder kept with the program and then
    // from the shipped resources; in this layout both are the one resources
    // folder beside the executable, and a failure of either only costs looks.
    const QString themeFolder = context.resource(QStringLiteral("themes/dark"));
    rowmend::applyDarkTheme(app, themeFolder, std::cout);
    rowmend::applyDarkTheme(app, themeFolder, std::cout);
    // The application's sheet replaces the theme's; without it the theme's stays.
    rowmend::applyStyleSheet(app, context.resource(QStringLiteral("style.css")));

    rowmend::Mywindow window(context);
    window.show();
    return app.exec();
}
