#pragma once

#include "commands/operation.h"

#include <QGroupBox>

#include <memory>

class Ui_ColumnCommandsPanel;

namespace rowmend {

class PanelHost;

// The group "Change Columns:": set a column to a text, force its case,
// replace a text, remove paths (and extensions), keep a range of characters,
// and write the track list into "Tracks". Its controls stand for preferences;
// each "Set" builds its operation from them and hands it to the window.
class ColumnCommandsPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit ColumnCommandsPanel(QWidget* parent = nullptr);
    ~ColumnCommandsPanel() override;

    // Connects the controls; called once the window has filled them.
    void attach(PanelHost& host);

    enum class Command { SetText, Case, Replace, RemovePath, Chars, Tracks };
    // The operation a "Set" of the group stands for, from the preferences the
    // controls keep and the rows the selection gives it.
    Operation operation(Command command) const;

    void forcetext();
    void forcecase();
    void replace();
    void removepath();
    void limitedchars();
    void forcetracks();
    void alltracks();
    void notracks();
    // The track boxes show `tracklist`.
    void displaytracks();
    void pickTrack(int n);
    void setcase();
    void toggle_remove_extention();
    // The digit filter of "First char" and "Last char".
    void setval(const QString& objectName);

private:
    void runCommand(Command command);
    void setAllTracks(bool on);

    std::unique_ptr<Ui_ColumnCommandsPanel> ui;
    PanelHost* host = nullptr;
};

} // namespace rowmend
