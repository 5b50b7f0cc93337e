/*
 * Holds the table that ties control names of the tool panel to preferences, and works on the two
 * panel lists, headerlist and seperatorlist. makeBindings fills the table on the first call to
 * controlBindings, and both lookups search that one copy. Entries of a list preference are
 * addressed by position, so the indexes given in the table must agree with those previewSentence
 * reads: headerlist entry 9 is the target, and entry 6 of either list belongs to the controls
 * numbered 7.
 */
#include "commands/panel.h"

#include "commands/concat.h"
#include "prefs/keys.h"

#include <algorithm>
#include <unordered_set>

namespace rowmend {

std::vector<std::string> columnListItems(const std::vector<std::string>& keys) {
    std::vector<std::string> items;
    items.reserve(keys.size() + 1);
    // Added apart from the sort so that it stays first whatever the columns are called.
    items.emplace_back("none");
    // Sorts a copy, leaving the caller's keys in document order.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    items.insert(items.end(), sorted.begin(), sorted.end());
    return items;
}

namespace {

std::vector<ControlBinding> makeBindings() {
    using K = ControlKind;
    using R = ControlRole;
    std::vector<ControlBinding> b;
    // A control added without a key shows no preference and keeps a null key; one added without an
    // index stands for a whole preference rather than an entry of a list.
    auto add = [&](std::string name, K kind, R role, const char* key = nullptr,
                   std::optional<std::size_t> index = std::nullopt) {
        b.push_back({std::move(name), kind, role, key, index});
    };
    // Every column list goes through here and each call passes a key, which columnListBinding
    // relies on.
    auto column = [&](const std::string& role, const char* key,
                      std::optional<std::size_t> index = std::nullopt) {
        add("comboBox_column_" + role, K::ComboBox, R::ColumnList, key, index);
    };
    // Control names count from 1 and entries from 0: comboBox_column_3 shows headerlist entry 2.
    // The nine numbered lists fill entries 0 to 8, and the target takes entry 9.
    for (std::size_t k = 1; k <= 9; ++k)
        column(std::to_string(k), pref::headerlist, k - 1);
    column("target", pref::headerlist, 9);
    column("replace", pref::replace);
    column("extract", pref::extract);
    column("delete", pref::deleteColumn);
    column("timecodesource", pref::timecodesource);
    column("timecodetarget", pref::timecodeTarget);
    column("remove_path", pref::remove_path);

    add("comboBox_aleinputencoding", K::ComboBox, R::EncodingList, pref::aleinputencoding);
    add("comboBox_aleoutputencoding", K::ComboBox, R::EncodingList, pref::aleoutputencoding);
    // Both format lists show the same preference, so a change to it concerns two controls.
    add("comboBox_format", K::ComboBox, R::HeadingList, pref::headingFormat);
    add("comboBox_format_film", K::ComboBox, R::HeadingList, pref::headingFormat);
    add("comboBox_FPS", K::ComboBox, R::HeadingList, pref::headingFPS);
    add("comboBox_binview", K::ComboBox, R::PresetList, pref::binview);
    add("comboBox_allheaders", K::ComboBox, R::ViewList);
    add("comboBox_timecodeoperator", K::ComboBox, R::ChoiceList, pref::timecodeoperator);
    add("comboBox_digitamount", K::ComboBox, R::ChoiceList, pref::digitamount);

    // The separators follow the same shift by one, lineEdit_plus_7 holding entry 6. Fields 10 and
    // 11 share the name pattern but belong to searchlist, which is why the loop stops at 9.
    for (std::size_t k = 1; k <= 9; ++k)
        add("lineEdit_plus_" + std::to_string(k), K::LineEdit, R::PanelField, pref::seperatorlist,
            k - 1);
    add("lineEdit_plus_10", K::LineEdit, R::SearchField, pref::searchlist, 0);
    add("lineEdit_plus_11", K::LineEdit, R::SearchField, pref::searchlist, 1);
    add("lineEdit_searchdelim", K::LineEdit, R::SearchField, pref::searchlist, 2);
    add("lineEdit_firstchar", K::LineEdit, R::DigitField, pref::firstchar);
    add("lineEdit_lastchar", K::LineEdit, R::DigitField, pref::lastchar);
    add("lineEdit_TC", K::LineEdit, R::AmountField, pref::timecodevalue);
    add("lineEdit_newcolumn", K::LineEdit, R::NameField);

    // Track boxes are numbered from 0, so here number and entry are equal, 0 to 24.
    for (std::size_t n = 0; n <= 24; ++n)
        add("checkBox_ch_" + std::to_string(n), K::CheckBox, R::TrackBox, pref::tracklist, n);
    add("checkBox_clipboard", K::CheckBox, R::FlagBox, pref::clipboard);
    add("checkBox_remove_extention", K::CheckBox, R::FlagBox, pref::remove_extention);
    // The two buttons share one preference, so the key alone does not tell which of them is meant.
    add("radioButton_upper", K::RadioButton, R::CaseChoice, pref::uppercase);
    add("radioButton_lower", K::RadioButton, R::CaseChoice, pref::uppercase);
    return b;
}

} // namespace

// Built once and never changed afterwards, so pointers to its entries stay valid while the program
// runs.
const std::vector<ControlBinding>& controlBindings() {
    static const std::vector<ControlBinding> bindings = makeBindings();
    return bindings;
}

// A linear search for the exact name; the first match wins.
const ControlBinding* controlBinding(std::string_view objectName) {
    for (const ControlBinding& b : controlBindings())
        if (b.objectName == objectName)
            return &b;
    return nullptr;
}

std::optional<PanelBinding> columnListBinding(const std::string& objectName) {
    const ControlBinding* b = controlBinding(objectName);
    // Unknown names and controls of another role give the same answer. The role test also guards
    // the next step, since a control such as comboBox_allheaders has a null key, from which no
    // std::string may be built.
    if (!b || b->role != ControlRole::ColumnList)
        return std::nullopt;
    return PanelBinding{b->key, b->index};
}

std::optional<std::string> previewSentence(const Ale& ale,
                                           const std::vector<std::string>& headerlist,
                                           const std::vector<std::string>& seperatorlist) {
    // A list shorter than expected yields an empty text instead of a read past its end.
    auto entry = [](const std::vector<std::string>& list, std::size_t i) -> std::string {
        return i < list.size() ? list[i] : std::string();
    };
    // The first half is what the concatenation would write into row 0.
    const auto joined = concatText(ale, ConcatRequest::fromPanel(headerlist, seperatorlist), 0);
    if (!joined)
        return std::nullopt;
    std::string out = entry(headerlist, 9) + " will be: " + *joined;
    out += "\t ";
    out += entry(headerlist, 6) + " will be: " + entry(seperatorlist, 6);
    return out;
}

// Works on its own copy and replaces entries in place, so the length and the meaning of each
// position are kept. With columns Scene and Take, {Scene, Reel, none} becomes {Scene, none, none}.
std::vector<std::string> dropMissingColumns(std::vector<std::string> headerlist,
                                            const std::vector<std::string>& keys) {
    const std::unordered_set<std::string> names(keys.begin(), keys.end());
    for (auto& entry : headerlist)
        if (entry != "none" && !names.count(entry))
            entry = "none";
    return headerlist;
}

} // namespace rowmend
