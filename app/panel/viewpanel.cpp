/*
 * Passes the user's choices in the view group on as signals and refills its two lists when told
 * to, without acting on a choice itself.
 */
#include "app/panel/viewpanel.h"

#include <QComboBox>
#include <QPushButton>

#include "ui_viewpanel.h"

namespace rowmend {

ViewPanel::ViewPanel(QWidget* parent) : QGroupBox(parent), ui(std::make_unique<Ui_ViewPanel>()) {
    ui->setupUi(this);
    connect(ui->pushButton_savebinview, &QPushButton::clicked, this,
            [this] { emit saveRequested(); });
    connect(ui->comboBox_binview, qOverload<int>(&QComboBox::activated), this,
            [this](int) { emit presetChosen(ui->comboBox_binview->currentText()); });
    connect(ui->comboBox_allheaders, qOverload<int>(&QComboBox::activated), this,
            [this](int) { emit columnChosen(ui->comboBox_allheaders->currentText()); });
}

ViewPanel::~ViewPanel() = default;

// Refilling sends no presetChosen, since activated answers only to the user.
void ViewPanel::showPresets(const QStringList& names) {
    ui->comboBox_binview->clear();
    ui->comboBox_binview->addItems(names);
}

void ViewPanel::showColumns(const QStringList& entries) {
    ui->comboBox_allheaders->clear();
    ui->comboBox_allheaders->addItems(entries);
    // Index 2 is the third entry, so callers must keep "-----" in third place.
    ui->comboBox_allheaders->setCurrentIndex(2);
}

} // namespace rowmend
