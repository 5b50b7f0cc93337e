#pragma once

#include <QPalette>
#include <QString>

#include <ostream>

class QApplication;

namespace rowmend {

// The dark Fusion theme: a fixed palette, the theme folder's style sheet and
// its compiled icons. Start-up applies it, then lays the application's own
// style sheet over it.

// The theme's colours, for every colour group, with the disabled overrides.
QPalette darkPalette();

// Applies the theme from a folder holding style.css and icons.rcc: Fusion,
// "runs!" on out, the palette, the sheet, the icons. A missing folder changes
// nothing; a missing or unreadable style.css stops after the palette. Either
// failure writes one line on out and returns false; start-up goes on.
bool applyDarkTheme(QApplication& app, const QString& themeFolder, std::ostream& out);

// Sets the style sheet file as the application's sheet, replacing the one
// before; false, with nothing changed, when the file cannot be read.
bool applyStyleSheet(QApplication& app, const QString& sheetFile);

} // namespace rowmend
