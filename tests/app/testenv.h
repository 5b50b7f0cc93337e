#pragma once

#include <QApplication>
#include <QPalette>
#include <QString>

#include <memory>

#include "app/mywindow.h"
#include "prefs/prefs.h"
#include "scripteddialogs.h"

namespace rowmend::test {

// The private folders every test runs in; main.cpp sets them up before the
// application object exists.
QString privateDataHome();

// Removes the per-user data folder, so the next window starts like a first run.
void forgetPreferences();

// The preferences as the next window will find them, for a test to change
// and save before it builds the window.
Prefs storedPreferences();

// The built resources (style sheets, theme, manual).
QString resourcesFolder();

struct TestWindow {
    std::unique_ptr<Mywindow> window;
    ScriptedDialogs* dialogs = nullptr; // owned by the window
};

// A window over the built resources with scripted dialogs.
TestWindow makeWindow();

// The application's style sheet and palette, to put back after a test that
// applied the theme.
struct AppLook {
    QString sheet = qApp->styleSheet();
    QPalette palette = QApplication::palette();

    void restore() const {
        qApp->setStyleSheet(sheet);
        QApplication::setPalette(palette);
    }
};

} // namespace rowmend::test
