/*
 * Builds the application's dark look from Qt's Fusion style, a fixed palette, a style sheet and
 * compiled icons. Both entry points read their sheet through one helper, and each sheet set
 * replaces the one before for the whole application, so the last call wins. The theme therefore
 * has to be applied first, or its sheet would displace the application's own. Failures come back
 * as false; only the theme also reports them as text.
 */
#include "app/theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QStyleFactory>

namespace rowmend {

namespace {

bool readText(const QString& path, QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    text = QString::fromUtf8(file.readAll());
    // readAll has no failure sign of its own, so a read that broke off shows only here. The text
    // may then hold part of the file, and callers must drop it.
    return file.error() == QFileDevice::NoError;
}

void reportFailure(std::ostream& out, const QString& themeFolder, const char* why) {
    out << "dark theme failed to load from " << themeFolder.toStdString() << ": " << why
        << std::endl;
}

} // namespace

// setColor without a group writes the active, inactive and disabled colours at once, so each
// Disabled override has to follow the general line for its role; placed before it, it would be
// overwritten.
QPalette darkPalette() {
    const QColor white(255, 255, 255);
    const QColor dimmed(127, 127, 127);
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipBase, white);
    p.setColor(QPalette::ToolTipText, white);
    p.setColor(QPalette::Text, white);
    p.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    p.setColor(QPalette::Dark, QColor(35, 35, 35));
    p.setColor(QPalette::Shadow, QColor(20, 20, 20));
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, white);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    p.setColor(QPalette::BrightText, QColor(255, 0, 0));
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, dimmed);
    return p;
}

bool applyDarkTheme(QApplication& app, const QString& themeFolder, std::ostream& out) {
    if (themeFolder.isEmpty() || !QFileInfo(themeFolder).isDir()) {
        reportFailure(out, themeFolder, "no such folder");
        return false;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    out << "runs!" << std::endl;
    QApplication::setPalette(darkPalette());

    const QDir folder(themeFolder);
    QString sheet;
    if (!readText(folder.filePath(QStringLiteral("style.css")), sheet)) {
        reportFailure(out, themeFolder, "style.css is missing or unreadable");
        return false;
    }
    app.setStyleSheet(sheet);
    // The sheet names its images by resource path; without them the
    // controls still work, so a failed registration is not worth a word.
    QResource::registerResource(folder.filePath(QStringLiteral("icons.rcc")));
    // Also reached when icons.rcc did not register, so true does not vouch for the icons;
    // applyResources checks those separately.
    return true;
}

bool applyStyleSheet(QApplication& app, const QString& sheetFile) {
    QString sheet;
    if (!readText(sheetFile, sheet))
        return false;
    app.setStyleSheet(sheet);
    return true;
}

} // namespace rowmend
