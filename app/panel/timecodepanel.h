#pragma once

#include "commands/operation.h"

#include <QGroupBox>

#include <memory>

class Ui_TimecodePanel;

namespace rowmend {

class PanelHost;

// The group "Timecode math / conversion:": add an amount to the timecodes of
// a column, subtract it, or turn them into frame counts, at the frame rate of
// the Setup menu.
class TimecodePanel : public QGroupBox {
    Q_OBJECT

public:
    explicit TimecodePanel(QWidget* parent = nullptr);
    ~TimecodePanel() override;

    void attach(PanelHost& host);

    // The conversion the group stands for, from the preferences its controls
    // keep; the rows are those the selection gives the source column.
    Operation operation() const;

    // A choice in the operator list.
    void timecodeoperator(const QString& text);
    // The amount and the digit count are enabled as the operator needs them.
    void showFrameStuff();
    // A choice in the digits list.
    void digitamount(const QString& text);
    // The amount filter, on every change of the amount field.
    void editTC(const QString& text);
    // "Set": the conversion.
    void settimecode();
    // Says which frame rate "Set" uses for this log (none before the first
    // one): the Setup menu's, or the log's own with "From ALE".
    void showRate(const Ale* ale);

private:
    std::unique_ptr<Ui_TimecodePanel> ui;
    PanelHost* host = nullptr;
};

} // namespace rowmend
