#pragma once

#include "commands/operation.h"

#include <QGroupBox>

#include <memory>

class Ui_JoinPanel;

namespace rowmend {

class PanelHost;

// The group "Merge (or copy) Columns / add text:": up to six source columns,
// each followed by a text, joined into a target column.
class JoinPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit JoinPanel(QWidget* parent = nullptr);
    ~JoinPanel() override;

    void attach(PanelHost& host);

    // The join the group stands for, from the preferences its lists and
    // fields keep; the rows are those the selection gives source 1.
    Operation operation() const;

    // "Set": the join.
    void setmerge();

private:
    std::unique_ptr<Ui_JoinPanel> ui;
    PanelHost* host = nullptr;
};

} // namespace rowmend
