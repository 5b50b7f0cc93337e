#pragma once

#include <QGroupBox>
#include <QStringList>

#include <memory>

class Ui_ViewPanel;

namespace rowmend {

// The group "View": the list of view presets, the button that saves the
// current view as one, and the list that shows or hides single columns. The
// window keeps the view itself; the group says what the user chose.
class ViewPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit ViewPanel(QWidget* parent = nullptr);
    ~ViewPanel() override;

    // The preset names, and the visibility list's entries with "-----"
    // selected.
    void showPresets(const QStringList& names);
    void showColumns(const QStringList& entries);

signals:
    void presetChosen(const QString& name);
    void columnChosen(const QString& entry);
    void saveRequested();

private:
    std::unique_ptr<Ui_ViewPanel> ui;
};

} // namespace rowmend
