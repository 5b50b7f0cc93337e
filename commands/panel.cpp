#include "commands/panel.h"

#include <algorithm>
#include <unordered_set>

namespace rowmend {

std::vector<std::string> columnListItems(const std::vector<std::string>& keys) {
    std::vector<std::string> items;
    items.reserve(keys.size() + 1);
    items.emplace_back("none");
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    items.insert(items.end(), sorted.begin(), sorted.end());
    return items;
}

std::optional<PanelBinding> columnListBinding(const std::string& objectName) {
    static const char* named[] = {"extract",        "replace",        "delete",
                                  "timecodesource", "timecodetarget", "remove_path"};
    for (const char* name : named) {
        if (objectName.find(name) != std::string::npos) {
            const std::string key = name;
            // The preference keeps its historical capital T.
            return PanelBinding{key == "timecodetarget" ? "timecodeTarget" : key, std::nullopt};
        }
    }
    // The role is the third part of the name split at "_".
    const auto first = objectName.find('_');
    if (first == std::string::npos)
        return std::nullopt;
    const auto second = objectName.find('_', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    const auto end = objectName.find('_', second + 1);
    const std::string role = objectName.substr(
        second + 1, end == std::string::npos ? std::string::npos : end - second - 1);
    if (role == "target")
        return PanelBinding{"headerlist", 9};
    if (role.empty() ||
        !std::all_of(role.begin(), role.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::size_t n = std::stoul(role);
    if (n == 0)
        return std::nullopt;
    return PanelBinding{"headerlist", n - 1};
}

std::optional<std::string> previewSentence(const Ale& ale,
                                           const std::vector<std::string>& headerlist,
                                           const std::vector<std::string>& seperatorlist) {
    auto entry = [](const std::vector<std::string>& list, std::size_t i) -> std::string {
        return i < list.size() ? list[i] : std::string();
    };
    if (ale.rowCount() == 0)
        return std::nullopt;
    std::string out = entry(headerlist, 9) + " will be: ";
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string source = entry(headerlist, k);
        if (source != "none") {
            const auto* column = ale.column(source);
            if (!column || column->empty())
                return std::nullopt;
            out += (*column)[0];
        }
        out += entry(seperatorlist, k);
    }
    out += "\t ";
    out += entry(headerlist, 6) + " will be: " + entry(seperatorlist, 6);
    return out;
}

std::vector<std::string> dropMissingColumns(std::vector<std::string> headerlist,
                                            const std::vector<std::string>& keys) {
    const std::unordered_set<std::string> names(keys.begin(), keys.end());
    for (auto& entry : headerlist)
        if (entry != "none" && !names.count(entry))
            entry = "none";
    return headerlist;
}

} // namespace rowmend
