// Editing and undo: whole-document snapshots taken before every change.
#include "app/alemodel.h"
#include "app/mywindow.h"

#include <QString>

#include <iostream>

namespace rowmend {

bool Mywindow::setUndo() {
    // Before the first open there is nothing to take a snapshot of, and the
    // command that asked must not run.
    if (!curAle)
        return false;
    // A snapshot of a big log takes a moment; the table only reads meanwhile.
    UndoResult result;
    runBusy(QStringLiteral("Saving an undo step ..."), [&] { result = undo.setUndo(*curAle); });
    if (!result.ok) {
        warnuser(QStringLiteral("Could not save an undo step, so nothing was changed:\n") +
                 QString::fromStdString(result.error));
        return false;
    }
    return true;
}

void Mywindow::step_back() {
    if (!curAle)
        return;
    const UndoResult result = restoreBusy(QStringLiteral("Undo ..."), &UndoHistory::stepBack);
    if (!result.ok)
        warnuser(QStringLiteral("Could not undo:\n") + QString::fromStdString(result.error));
    if (result.changed)
        displayAle();
}

void Mywindow::step_forward() {
    if (!curAle)
        return;
    const UndoResult result = restoreBusy(QStringLiteral("Redo ..."), &UndoHistory::stepForward);
    if (!result.ok)
        warnuser(QStringLiteral("Could not redo:\n") + QString::fromStdString(result.error));
    if (result.changed)
        displayAle();
}

UndoResult Mywindow::restoreBusy(const QString& label, UndoResult (UndoHistory::*step)(Ale&)) {
    // The document is replaced away from the event loop, so the table lets go
    // of it until the step is over.
    UndoResult result;
    model->setDocument(nullptr);
    runBusy(label, [&] { result = (undo.*step)(*curAle); });
    model->setDocument(curAle.get());
    return result;
}

void Mywindow::resetUndo() {
    const UndoResult result = undo.resetUndo();
    // A snapshot that stays behind in the temporary folder is no loss to the
    // user's work; it is only mentioned on the console.
    if (!result.ok)
        std::cout << "some undo files could not be deleted: " << result.error << std::endl;
}

} // namespace rowmend
