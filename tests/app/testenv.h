#pragma once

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

} // namespace rowmend::test
