#pragma once

#include <QMainWindow>
#include <QString>

#include <filesystem>
#include <memory>

#include "app/appcontext.h"
#include "app/dialogprovider.h"
#include "prefs/prefs.h"

class QCloseEvent;
class QComboBox;
class QResizeEvent;
class Ui_MainWindow;

namespace rowmend {

// The one main window: the tool panel above the table. It owns the
// preferences for its whole life, fills the form from them at start-up,
// stores the geometry and writes the preferences when it closes, and is the
// single place through which the program talks to the user (warnuser, the
// preview line).
class Mywindow : public QMainWindow {
    Q_OBJECT

public:
    explicit Mywindow(AppContext context, QWidget* parent = nullptr);
    ~Mywindow() override;

    // The per-user data folder of the preferences and view presets.
    static std::filesystem::path dataFolder();

    Prefs& preferences() { return prefs; }
    const AppContext& context() const { return m_context; }
    DialogProvider& dialogs() { return *m_dialogs; }
    // Tests hand in scripted dialogs; the window owns them from then on.
    void setDialogs(std::unique_ptr<DialogProvider> dialogs);

    // The modal message box over the window; every warning goes through it.
    void warnuser(const QString& thetext, const QString& thekind = QStringLiteral("Warning"));
    // Replaces the text of the preview line.
    void info_status(const QString& theText);
    void show_about();
    void open_the_manual();
    void open_file(const QString& thefile);
    // mainPos becomes [x, y, height, width]; columnwidth takes the table's
    // current column widths and never loses entries.
    void savePos();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void restorePos();
    void connectMenus();
    void fillEncodingBox(QComboBox* box, const QString& key);
    void setStartupState();
    void setupTable();
    // Deletes the undo snapshot files; the close sequence calls it. The undo
    // stack itself does not exist yet, so there is nothing to delete.
    void resetUndo();

    AppContext m_context;
    Prefs prefs;
    std::unique_ptr<Ui_MainWindow> ui;
    std::unique_ptr<DialogProvider> m_dialogs;
    // True while the program itself fills the table, so its changes are not
    // taken for edits.
    bool lock = true;
};

} // namespace rowmend
