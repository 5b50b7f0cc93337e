#pragma once

#include <QString>
#include <QStringList>

namespace rowmend {

// Where the files shipped with the program lie (style sheets, the dark theme,
// the manual). The build puts them in resources/ beside the executable; an
// installed program finds them under share/rowmend/resources instead (the
// install's own data folder, seen from its program folder).
class AppContext {
public:
    explicit AppContext(QString resourcesFolder);

    // The first candidate folder that exists beside the running program, else
    // the first candidate, so that messages name the place that was expected.
    static AppContext locate();
    // Where a program in programFolder looks, in order.
    static QStringList candidateFolders(const QString& programFolder);

    bool hasResources() const;
    const QString& resourcesFolder() const { return m_folder; }
    // The path of a shipped file or folder, such as "manual.pdf" or "themes/dark".
    QString resource(const QString& name) const;

private:
    QString m_folder;
};

} // namespace rowmend
