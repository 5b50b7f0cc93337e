#pragma once

#include "document/ale.h"

#include <optional>
#include <string>
#include <vector>

namespace rowmend {

// The items of every column list: "none", then the document's column names
// sorted by code point (upper-case ASCII before lower-case, no locale rules).
std::vector<std::string> columnListItems(const std::vector<std::string>& keys);

// Which preference a column list shows, from its object name
// ("comboBox_column_3" → headerlist entry 2, "comboBox_column_target" →
// headerlist entry 9, "comboBox_column_extract" → extract, ...).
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
