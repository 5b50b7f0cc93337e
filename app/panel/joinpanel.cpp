/*
 * Builds the join from the preferences, not from the widgets, and passes it to the host, which
 * runs it; attach() must come before operation() or setmerge(), as both go through the host it
 * stores.
 */
#include "app/panel/joinpanel.h"

#include "app/panel/panelhost.h"
#include "prefs/keys.h"

#include <QPushButton>

#include "ui_joinpanel.h"

namespace rowmend {

JoinPanel::JoinPanel(QWidget* parent) : QGroupBox(parent), ui(std::make_unique<Ui_JoinPanel>()) {
    ui->setupUi(this);
}

JoinPanel::~JoinPanel() = default;

void JoinPanel::attach(PanelHost& panelHost) {
    host = &panelHost;
    connect(ui->pushButton_setmerge, &QPushButton::clicked, this, [this] { setmerge(); });
}

Operation JoinPanel::operation() const {
    const Prefs& prefs = host->preferences();
    const ConcatRequest request =
        ConcatRequest::fromPanel(prefs.texts(pref::headerlist), prefs.texts(pref::seperatorlist));
    // Source 1 alone decides the rows: cells selected only in the other source columns do not
    // narrow the join.
    return ConcatOp{request, host->rowsIn(request.sources[0])};
}

void JoinPanel::setmerge() {
    // A target of "none" is said before anything else, with or without a log.
    const Operation op = operation();
    if (const CommandResult target = checkConcatTarget(std::get<ConcatOp>(op).request);
        !target.ok) {
        host->warnuser(QString::fromStdString(target.message));
        return;
    }
    if (host->hasDocument())
        host->run(op);
}

} // namespace rowmend
