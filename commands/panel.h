#pragma once

#include "document/ale.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The items of every column list: "none", then the document's column names
// sorted by code point (upper-case ASCII before lower-case, no locale rules).
std::vector<std::string> columnListItems(const std::vector<std::string>& keys);

// How a control of the tool panel takes part: what it lists or holds, and
// what a choice or an edit in it does.
enum class ControlRole {
    ColumnList,   // "none" and the column names; a choice refreshes the panel copy
    EncodingList, // the text encodings
    HeadingList,  // an entry of the output ALE heading (video or film format, frame rate)
    PresetList,   // the view presets; a choice loads one
    ViewList,     // the column-visibility list; a choice shows or hides a column
    ChoiceList,   // fixed items, the choice stored as it stands
    PanelField,   // a text of the concatenation, "set to:" and replace rows
    SearchField,  // prefix, suffix and delimiter of the search text
    DigitField,   // first and last character: the digits are stored
    AmountField,  // the timecode amount, filtered as it is typed
    NameField,    // the new column name, read by the add and rename buttons
    TrackBox,     // one track of the track text
    FlagBox,      // a yes/no preference
    CaseChoice,   // upper or lower case
};

enum class ControlKind { ComboBox, LineEdit, CheckBox, RadioButton };

// One control of the panel: its object name in the form, its kind, its role,
// and the preference it shows (entry `index` of a list preference), if any.
struct ControlBinding {
    std::string objectName;
    ControlKind kind;
    ControlRole role;
    const char* key = nullptr;
    std::optional<std::size_t> index;
};

// Every bound control of the main window's panel, in form order. Wiring,
// start-up state, refills and the preference updates all walk this table.
const std::vector<ControlBinding>& controlBindings();
// The binding of an object name, or nullptr.
const ControlBinding* controlBinding(std::string_view objectName);

// Which preference a column list shows ("comboBox_column_3" → headerlist
// entry 2, "comboBox_column_target" → headerlist entry 9, ...).
struct PanelBinding {
    std::string key;                  // the preference
    std::optional<std::size_t> index; // the entry, for headerlist
};
std::optional<PanelBinding> columnListBinding(const std::string& objectName);

// The preview sentence: what the concatenation would write into the first row
// of its target, a tab and a blank, then what "set to:" would write. nullopt
// when there is no first row or a chosen source is not a column.
std::optional<std::string> previewSentence(const Ale& ale,
                                           const std::vector<std::string>& headerlist,
                                           const std::vector<std::string>& seperatorlist);

// Entries of headerlist naming columns the document lacks become "none".
std::vector<std::string> dropMissingColumns(std::vector<std::string> headerlist,
                                            const std::vector<std::string>& keys);

} // namespace rowmend
