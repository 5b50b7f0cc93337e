#include "commands/columnview.h"

#include <algorithm>

#include <climits>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <unordered_map>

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

std::vector<std::optional<std::size_t>> columnsByName(const std::vector<std::string>& before,
                                                      const std::vector<std::string>& after) {
    // The columns of each name before, in their order; each is taken once.
    std::unordered_map<std::string_view, std::vector<std::size_t>> byName;
    for (std::size_t c = before.size(); c-- > 0;)
        byName[before[c]].push_back(c);
    std::vector<std::optional<std::size_t>> from(after.size());
    std::vector<bool> taken(before.size(), false);
    for (std::size_t c = 0; c < after.size(); ++c) {
        const auto it = byName.find(after[c]);
        if (it == byName.end() || it->second.empty())
            continue;
        from[c] = it->second.back();
        taken[*from[c]] = true;
        it->second.pop_back();
    }
    if (before.size() == after.size())
        for (std::size_t c = 0; c < after.size(); ++c)
            if (!from[c] && !taken[c])
                from[c] = c;
    return from;
}

ColumnView followColumns(const ColumnView& view, const std::vector<std::string>& before,
                         const std::vector<std::string>& after,
                         const std::vector<std::optional<std::size_t>>& from, int tableWidth) {
    const std::size_t n = after.size();
    std::vector<std::optional<std::size_t>> to(before.size());
    for (std::size_t c = 0; c < n && c < from.size(); ++c)
        if (from[c] && *from[c] < to.size())
            to[*from[c]] = c;
    const ColumnView defaults = defaultView(after, tableWidth);

    ColumnView followed;
    std::vector<bool> placed(n, false);
    for (std::size_t c = 0; c < n; ++c) {
        const std::optional<std::size_t> old = c < from.size() ? from[c] : std::nullopt;
        const bool* shown = old && *old < before.size() ? view.label(before[*old]) : nullptr;
        // Of two columns of one name, the first decides, as for every label.
        if (!followed.label(after[c]))
            followed.labels.emplace_back(after[c], shown ? *shown : true);
        const bool keepsWidth = old && *old < view.width.size();
        followed.width.push_back(keepsWidth ? view.width[*old] : defaults.width[c]);
    }
    // The columns that stayed, where they stood on screen; then the new ones.
    for (int index : view.order) {
        if (index < 0 || static_cast<std::size_t>(index) >= to.size() || !to[index])
            continue;
        const std::size_t c = *to[index];
        if (placed[c])
            continue;
        placed[c] = true;
        followed.order.push_back(static_cast<int>(c));
    }
    for (std::size_t c = 0; c < n; ++c)
        if (!placed[c])
            followed.order.push_back(static_cast<int>(c));
    return followed;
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
