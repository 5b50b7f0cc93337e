/*
 * Finds the folder of shipped files by testing two places relative to the executable, then joins
 * names onto whichever it chose.
 */
#include "app/appcontext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rowmend {

AppContext::AppContext(QString resourcesFolder) : m_folder(std::move(resourcesFolder)) {}

QStringList AppContext::candidateFolders(const QString& programFolder) {
    const QDir dir(programFolder);
    return {QDir::cleanPath(dir.filePath(QStringLiteral("resources"))),
            QDir::cleanPath(dir.filePath(QStringLiteral(ROWMEND_INSTALLED_RESOURCES)))};
}

// Needs the QCoreApplication object to exist already, because applicationDirPath() depends on it.
AppContext AppContext::locate() {
    const QStringList candidates = candidateFolders(QCoreApplication::applicationDirPath());
    for (const QString& folder : candidates)
        if (QFileInfo(folder).isDir())
            return AppContext(folder);
    return AppContext(candidates.front());
}

// Looks at the disk on every call, and is false after locate() fell back to a missing folder.
bool AppContext::hasResources() const {
    return QFileInfo(m_folder).isDir();
}

QString AppContext::resource(const QString& name) const {
    return QDir(m_folder).filePath(name);
}

} // namespace rowmend
