#pragma once

#include <QGroupBox>

#include <memory>

class Ui_HeadingPanel;

namespace rowmend {

class PanelHost;
struct HeadingCheck;

// The group "Output ALE heading:": the video or film format and the frame
// rate that Save ALE writes. A choice is stored at once; opening a log shows
// its own heading there.
class HeadingPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit HeadingPanel(QWidget* parent = nullptr);
    ~HeadingPanel() override;

    void attach(PanelHost& host);

    // The lists select what the heading check recognised in a log.
    void showHeading(const HeadingCheck& check);

    void setheaderformat(const QString& text);
    void setheaderfps(const QString& text);

private:
    std::unique_ptr<Ui_HeadingPanel> ui;
    PanelHost* host = nullptr;
};

} // namespace rowmend
