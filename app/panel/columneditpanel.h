#pragma once

#include "commands/operation.h"

#include <QGroupBox>

#include <memory>

class Ui_ColumnEditPanel;

namespace rowmend {

class PanelHost;

// The group "Add / Delete Column:": deletes or renames the column chosen in
// its list, and adds a column of the name typed.
class ColumnEditPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit ColumnEditPanel(QWidget* parent = nullptr);
    ~ColumnEditPanel() override;

    void attach(PanelHost& host);

    enum class Command { Add, Delete, Rename };
    // The operation a button of the group stands for: the column chosen in
    // the list (the preference `delete`) and the name typed.
    Operation operation(Command command) const;

    void addcolumn();
    // The column chosen in the list.
    void deletecolumn();
    void renamecolumn();

private:
    std::unique_ptr<Ui_ColumnEditPanel> ui;
    PanelHost* host = nullptr;
};

} // namespace rowmend
