/*
 * Keeps the heading lists and the heading preferences in step in one direction: a choice by the
 * user is stored, while showHeading() only moves the selection. attach() supplies the host that
 * the storing handlers need.
 */
#include "app/panel/headingpanel.h"

#include "app/panel/panelhost.h"
#include "app/qtconvert.h"
#include "document/alefile.h"
#include "prefs/keys.h"

#include <QComboBox>

#include "ui_headingpanel.h"

namespace rowmend {

HeadingPanel::HeadingPanel(QWidget* parent)
    : QGroupBox(parent), ui(std::make_unique<Ui_HeadingPanel>()) {
    ui->setupUi(this);
}

HeadingPanel::~HeadingPanel() = default;

void HeadingPanel::attach(PanelHost& panelHost) {
    host = &panelHost;
    // Uses activated, which Qt emits for a user's choice and not for a selection made in code, so
    // showing a log's heading does not overwrite the stored one.
    auto onChoice = [this](QComboBox* box, void (HeadingPanel::*handler)(const QString&)) {
        connect(box, qOverload<int>(&QComboBox::activated), this,
                [this, box, handler](int) { (this->*handler)(box->currentText()); });
    };
    onChoice(ui->comboBox_format, &HeadingPanel::setheaderformat);
    onChoice(ui->comboBox_format_film, &HeadingPanel::setheaderformat);
    onChoice(ui->comboBox_FPS, &HeadingPanel::setheaderfps);
}

void HeadingPanel::showHeading(const HeadingCheck& check) {
    // Each part is optional; one that is not set leaves its list as it was.
    if (check.fps)
        selectExact(ui->comboBox_FPS, qs(*check.fps));
    if (check.videoFormat)
        selectExact(ui->comboBox_format, qs(*check.videoFormat));
    if (check.filmFormat)
        selectExact(ui->comboBox_format_film, qs(*check.filmFormat));
}

// Serves the video and the film list alike. They share one preference, so the latest choice in
// either replaces the other.
void HeadingPanel::setheaderformat(const QString& text) {
    host->preferences().set(pref::headingFormat, str(text));
}

void HeadingPanel::setheaderfps(const QString& text) {
    host->preferences().set(pref::headingFPS, str(text));
}

} // namespace rowmend
