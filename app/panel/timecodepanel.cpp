/*
 * Keeps the timecode controls and the preferences in step, and builds the conversion from the
 * preferences alone. A choice or an edit is stored at once by its handler; "Set" has operation()
 * read everything back and hands the result to the host. attach() must run first, since the
 * handlers go through the host it stores; of the methods that use the host, only showRate() may be
 * called earlier.
 */
#include "app/panel/timecodepanel.h"

#include "app/panel/panelhost.h"
#include "app/qtconvert.h"
#include "commands/tccolumn.h"
#include "prefs/keys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "ui_timecodepanel.h"

namespace rowmend {

TimecodePanel::TimecodePanel(QWidget* parent)
    : QGroupBox(parent), ui(std::make_unique<Ui_TimecodePanel>()) {
    ui->setupUi(this);
}

TimecodePanel::~TimecodePanel() = default;

void TimecodePanel::attach(PanelHost& panelHost) {
    host = &panelHost;
    connect(ui->pushButton_settimecode, &QPushButton::clicked, this, [this] { settimecode(); });
    // activated comes only from the user's choice, so selecting an entry from code stores nothing.
    connect(ui->comboBox_timecodeoperator, qOverload<int>(&QComboBox::activated), this,
            [this](int) { timecodeoperator(ui->comboBox_timecodeoperator->currentText()); });
    connect(ui->comboBox_digitamount, qOverload<int>(&QComboBox::activated), this,
            [this](int) { digitamount(ui->comboBox_digitamount->currentText()); });
    connect(ui->lineEdit_TC, &QLineEdit::textChanged, this,
            [this](const QString& text) { editTC(text); });
}

Operation TimecodePanel::operation() const {
    const Prefs& prefs = host->preferences();
    TimecodeRequest request;
    request.source = prefs.text(pref::timecodesource);
    request.target = prefs.text(pref::timecodeTarget);
    // A stored operator that names no operation counts as the conversion to frames.
    request.operation = timecodeOperationNamed(prefs.text(pref::timecodeoperator))
                            .value_or(TimecodeOperation::ToFrames);
    request.amount = prefs.text(pref::timecodevalue);
    request.digits = digitAmount(prefs.text(pref::digitamount));
    // "From ALE" is settled by the log when the conversion is checked.
    request.rate = prefs.text(pref::colorsystem);
    return TimecodeOp{request, host->rowsIn(request.source)};
}

void TimecodePanel::timecodeoperator(const QString& text) {
    host->preferences().set(pref::timecodeoperator, str(text));
    showFrameStuff();
}

void TimecodePanel::showFrameStuff() {
    // The test is on the operator's text, case included: with "Frames" in it the digit list is
    // enabled, without it the amount field and its label.
    const bool frames =
        host->preferences().text(pref::timecodeoperator).find("Frames") != std::string::npos;
    ui->label_digitamount->setEnabled(frames);
    ui->comboBox_digitamount->setEnabled(frames);
    ui->lineEdit_TC->setEnabled(!frames);
    ui->label_framesortc->setEnabled(!frames);
}

void TimecodePanel::digitamount(const QString& text) {
    host->preferences().set(pref::digitamount, str(text));
}

void TimecodePanel::editTC(const QString& text) {
    Prefs& prefs = host->preferences();
    const QString filtered =
        qs(rowmend::editTC(str(text), isDropFrameSetting(prefs.text(pref::colorsystem))));
    prefs.set(pref::timecodevalue, str(filtered));
    // setText() moves the cursor to the end, so its place is worked out beforehand and set again
    // afterwards. With the cursor at 5 in a text of 5 characters that the filter cuts to 4, it
    // goes to 5 - (5 - 4) = 4. The lower bound of 0 matters when more characters were dropped than
    // stood before the cursor.
    if (filtered != text) {
        // Writing the filtered text back changes the field again; the filter
        // then finds nothing left to do.
        const int cursor = ui->lineEdit_TC->cursorPosition() - (text.size() - filtered.size());
        ui->lineEdit_TC->setText(filtered);
        ui->lineEdit_TC->setCursorPosition(std::max(0, cursor));
    }
}

void TimecodePanel::showRate(const Ale* ale) {
    if (!host)
        return;
    const Prefs& prefs = host->preferences();
    ui->label_rate->setText(
        qs(rateInForce(ale, prefs.text(pref::colorsystem), prefs.text(pref::timecodesource))));
}

void TimecodePanel::settimecode() {
    if (host->hasDocument())
        host->run(operation());
}

} // namespace rowmend
