#pragma once

#include "commands/commandresult.h"
#include "commands/selection.h"
#include "document/ale.h"

#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// Blocks of cells as plain text on the clipboard: one record per row, each
// ended by CR LF (the last one too), fields separated by one tab. A field
// holding a tab, a double quote or a line break is put in double quotes with
// its quotes doubled; a record of one empty field is written as "". This is
// what spreadsheets exchange, so blocks go both ways.

// The block of the selection: from the smallest to the largest selected row
// and column (document order); block cells that are not selected are empty.
// The empty text when nothing is selected.
std::string copyBlock(const Ale& ale, const Selection& selected);

// A block written from these records (rows of fields).
std::string writeClipboardBlock(const std::vector<std::vector<std::string>>& records);

// The records of a clipboard text. Lines end at LF, CR, CR LF, vertical tab,
// form feed, 0x1C, 0x1D, 0x1E, U+0085, U+2028 and U+2029; a line end at the
// very end of the text adds no empty record; fields are split at tabs. A field
// that starts with a double quote and is well formed (runs to a closing quote
// followed by a tab, a line end or the end of the text, its inner quotes
// doubled) is unquoted, line ends inside it kept; any other field is taken as
// it stands.
std::vector<std::vector<std::string>> readClipboardBlock(std::string_view text);

// Pastes a clipboard text with its first field at the top-left corner of the
// selection's bounding box: field m of record k goes to row (top + k), column
// (left + m), hidden columns included; an empty record empties the corner
// column's cell of its row. The document never grows: fields past the last
// row or column are left out, counted in leftOut, and the message says how
// many. Nothing happens when nothing is selected. `widest`, when given, gets
// the number of fields of the longest record.
CommandResult pasteBlock(Ale& ale, const Selection& selected, std::string_view text,
                         std::size_t* widest = nullptr);

} // namespace rowmend
