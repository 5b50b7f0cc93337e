#include "commands/columnview.h"

#include <algorithm>

#include <climits>
#include <cstdint>
#include <system_error>

#include <nlohmann/json.hpp>

namespace rowmend {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const bool* ColumnView::label(const std::string& name) const {
    for (const auto& entry : labels)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

bool* ColumnView::label(const std::string& name) {
    return const_cast<bool*>(static_cast<const ColumnView&>(*this).label(name));
}

void ColumnView::setLabel(const std::string& name, bool shown) {
    if (bool* entry = label(name))
        *entry = shown;
    else
        labels.emplace_back(name, shown);
}

ColumnView defaultView(const std::vector<std::string>& headings, int tableWidth) {
    ColumnView view;
    // Names may repeat; the map keeps one entry, where the name first occurs.
    for (const auto& name : headings)
        view.setLabel(name, true);
    const int n = static_cast<int>(headings.size());
    for (int i = 0; i < n; ++i)
        view.order.push_back(i);
    view.width = kFixedWidths;
    const int fixed = static_cast<int>(kFixedWidths.size());
    if (n > fixed) {
        int fixedTotal = 0;
        for (int w : kFixedWidths)
            fixedTotal += w;
        // Integer division truncates toward zero, also for a table too narrow
        // to leave anything over.
        // A wide log gets columns narrow enough to read their headings at
        // least; the table scrolls sideways for the rest.
        const int share = std::max(kMinimumSharedWidth, (tableWidth - fixedTotal) / (n - fixed));
        view.width.insert(view.width.end(), static_cast<std::size_t>(n - fixed), share);
    }
    return view;
}

bool fits(const ColumnView& view, const std::vector<std::string>& headings) {
    const std::size_t n = headings.size();
    for (const auto& name : headings)
        if (!view.label(name))
            return false;
    if (view.order.size() != n || view.width.size() < n)
        return false;
    std::vector<bool> seen(n, false);
    for (int index : view.order) {
        if (index < 0 || static_cast<std::size_t>(index) >= n || seen[index])
            return false;
        seen[index] = true;
    }
    return true;
}

std::string presetText(const ColumnView& view) {
    Json labels = Json::object();
    for (const auto& [name, shown] : view.labels)
        labels[name] = shown;
    Json preset = Json::object();
    preset["labels"] = std::move(labels);
    preset["order"] = view.order;
    preset["width"] = view.width;
    // A name that is not valid UTF-8 is written with U+FFFD instead of failing.
    return preset.dump(4, ' ', true, Json::error_handler_t::replace);
}

namespace {

bool intsFrom(const Json& array, std::vector<int>& out) {
    if (!array.is_array())
        return false;
    for (const auto& item : array) {
        if (item.is_number_unsigned()) {
            if (item.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
                return false;
        } else if (item.is_number_integer()) {
            const auto value = item.get<std::int64_t>();
            if (value < INT_MIN || value > INT_MAX)
                return false;
        } else {
            return false;
        }
        out.push_back(item.get<int>());
    }
    return true;
}

} // namespace

std::optional<ColumnView> parsePreset(const std::string& text) {
    const Json preset = Json::parse(text, nullptr, false);
    if (!preset.is_object())
        return std::nullopt;
    const auto labels = preset.find("labels");
    const auto order = preset.find("order");
    const auto width = preset.find("width");
    if (labels == preset.end() || order == preset.end() || width == preset.end() ||
        !labels->is_object())
        return std::nullopt;
    ColumnView view;
    for (const auto& [name, shown] : labels->items()) {
        if (!shown.is_boolean())
            return std::nullopt;
        view.labels.emplace_back(name, shown.get<bool>());
    }
    if (!intsFrom(*order, view.order) || !intsFrom(*width, view.width))
        return std::nullopt;
    return view;
}

std::vector<std::string> presetNames(const fs::path& viewsFolder) {
    static const std::string ending = ".json";
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(viewsFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_directory(kind))
            continue;
        const std::string file = it->path().filename().string();
        // A file named just ".json" would give an entry with no name at all.
        if (file.size() <= ending.size() || file.front() == '_' ||
            file.compare(file.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        names.push_back(file.substr(0, file.size() - ending.size()));
    }
    if (names.empty())
        names.push_back("None");
    return names;
}

} // namespace rowmend
