// Editing and undo: whole-document snapshots taken before every change.
#include "app/alemodel.h"
#include "app/mywindow.h"
#include "app/qtconvert.h"

#include <QString>

#include <iostream>

namespace rowmend {

bool Mywindow::setUndo() {
    if (!doc.curAle())
        return false;
    // A snapshot of a big log takes a moment; the table only reads meanwhile.
    UndoResult result;
    runBusy(QStringLiteral("Saving an undo step ..."), [&] { result = doc.setUndo(); });
    if (!result.ok) {
        warnuser(QStringLiteral("Could not save an undo step, so nothing was changed:\n") +
                 qs(result.error));
        return false;
    }
    return true;
}

void Mywindow::step_back() {
    restoreBusy(QStringLiteral("Undo ..."), QStringLiteral("Could not undo:\n"),
                &LogDocument::stepBack);
}

void Mywindow::step_forward() {
    restoreBusy(QStringLiteral("Redo ..."), QStringLiteral("Could not redo:\n"),
                &LogDocument::stepForward);
}

void Mywindow::restoreBusy(const QString& label, const QString& failure,
                           UndoResult (LogDocument::*step)(Ale&)) {
    if (!doc.curAle())
        return;
    // The snapshot is read into a document of its own away from the event
    // loop, while the table keeps showing the current one; only then does
    // it take the current one's place.
    Ale restored;
    UndoResult result;
    runBusy(label, [&] { result = (doc.*step)(restored); });
    if (!result.ok)
        warnuser(failure + qs(result.error));
    if (!result.changed)
        return;
    doc.finishRestore(std::move(restored));
    model->refresh();
    displayAle();
}

void Mywindow::resetUndo() {
    const UndoResult result = doc.resetUndo();
    // A snapshot that stays behind in the temporary folder is no loss to the
    // user's work; it is only mentioned on the console.
    if (!result.ok)
        std::cout << "some undo files could not be deleted: " << result.error << std::endl;
}

} // namespace rowmend
