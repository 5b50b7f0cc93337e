#pragma once

#include "commands/operation.h"
#include "commands/runoperation.h"
#include "prefs/prefs.h"

#include <QString>

#include <string_view>

namespace rowmend {

// What a group of the tool panel needs of the window around it: the
// preferences its controls stand for, the rows the table's selection gives a
// command, and the one place that runs an operation on the open log and says
// what came of it.
class PanelHost {
public:
    virtual ~PanelHost() = default;

    virtual Prefs& preferences() = 0;
    // Whether a log is open.
    virtual bool hasDocument() const = 0;
    // The rows a command on `column` changes: the selected rows in that
    // column, or none given (every row) when no selected cell lies there.
    virtual RowSet rowsIn(std::string_view column) const = 0;
    // Runs the operation on the open log, shows the table as it then is and
    // says what the user must know (a refusal, cells it had to leave).
    virtual OperationResult run(const Operation& op) = 0;
    // The modal message box over the window.
    virtual void warnuser(const QString& thetext,
                          const QString& thekind = QStringLiteral("Warning")) = 0;
};

} // namespace rowmend
