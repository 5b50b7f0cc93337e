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

LabelIndex::LabelIndex(const ColumnView& view) : view_(view) {
    first_.reserve(view.labels.size());
    for (std::size_t i = 0; i < view.labels.size(); ++i)
        first_.try_emplace(view.labels[i].first, i);
}

const bool* LabelIndex::shown(std::string_view name) const {
    const auto it = first_.find(name);
    return it == first_.end() ? nullptr : &view_.labels[it->second].second;
}

ColumnView defaultView(const std::vector<std::string>& headings, int tableWidth) {
    ColumnView view;
    // Names may repeat; the map keeps one entry, where the name first occurs.
    std::unordered_map<std::string_view, bool> seen;
    seen.reserve(headings.size());
    for (const auto& name : headings)
        if (seen.try_emplace(name, true).second)
            view.labels.emplace_back(name, true);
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
    const LabelIndex index(view);
    for (const auto& name : headings)
        if (!index.shown(name))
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
    // The labels go into the object as a list, one entry per name (the first
    // place, the last value, as a map of names keeps them): the JSON object
    // looks each name up among all before it otherwise.
    Json labels = Json::object();
    auto& entries = labels.get_ref<Json::object_t&>();
    std::unordered_map<std::string_view, std::size_t> at;
    at.reserve(view.labels.size());
    for (const auto& [name, shown] : view.labels) {
        const auto [it, fresh] = at.try_emplace(name, entries.size());
        if (fresh)
            entries.emplace_back(name, shown);
        else
            (entries.begin() + static_cast<std::ptrdiff_t>(it->second))->second = shown;
    }
    Json preset = Json::object();
    preset["labels"] = std::move(labels);
    preset["order"] = view.order;
    preset["width"] = view.width;
    // A name that is not valid UTF-8 is written with U+FFFD instead of failing.
    return preset.dump(4, ' ', true, Json::error_handler_t::replace);
}

namespace {

bool fitsInt(std::int64_t value) {
    return value >= INT_MIN && value <= INT_MAX;
}

// Reads a preset as the parser meets it, instead of building a JSON object
// whose every member would be looked up among all before it: a preset of
// 16,384 columns would take seconds. Members other than the three are passed
// over; a member given twice counts as it stands last, a label given twice
// keeps its first place and its last value, as a JSON object would.
class PresetReader : public nlohmann::json_sax<Json> {
public:
    std::optional<ColumnView> result() {
        if (!valid_ || !labels_ || !order_ || !width_)
            return std::nullopt;
        ColumnView view;
        view.labels = std::move(*labels_);
        view.order = std::move(*order_);
        view.width = std::move(*width_);
        return view;
    }

    bool null() override { return value(false); }
    bool boolean(bool b) override {
        if (depth_ == 2 && in_ == In::Labels) {
            const auto [it, fresh] = labelAt_.try_emplace(key_, labels_->size());
            if (fresh)
                labels_->emplace_back(key_, b);
            else
                (*labels_)[it->second].second = b;
            return true;
        }
        return value(false);
    }
    bool number_integer(number_integer_t n) override { return integer(fitsInt(n), n); }
    bool number_unsigned(number_unsigned_t n) override {
        return integer(n <= static_cast<number_unsigned_t>(INT_MAX), static_cast<std::int64_t>(n));
    }
    bool number_float(number_float_t, const string_t&) override { return value(false); }
    bool string(string_t&) override { return value(false); }
    bool binary(binary_t&) override { return value(false); }
    bool start_object(std::size_t) override {
        ++depth_;
        if (depth_ == 1)
            return true;
        if (depth_ == 2 && in_ == In::LabelsValue) {
            in_ = In::Labels;
            labels_.emplace();
            labelAt_.clear();
            return true;
        }
        return nested();
    }
    bool key(string_t& name) override {
        if (depth_ == 1) {
            in_ = name == "labels"  ? In::LabelsValue
                  : name == "order" ? In::OrderValue
                  : name == "width" ? In::WidthValue
                                    : In::Other;
            // A member given again counts as it stands last.
            if (in_ == In::LabelsValue)
                labels_.reset();
            else if (in_ == In::OrderValue)
                order_.reset();
            else if (in_ == In::WidthValue)
                width_.reset();
        } else if (depth_ == 2 && in_ == In::Labels) {
            key_ = name;
        }
        return true;
    }
    bool end_object() override {
        if (depth_ == 2 && in_ == In::Labels)
            in_ = In::Other;
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth_;
        if (depth_ == 1) {
            valid_ = false; // not an object
            return true;
        }
        if (depth_ == 2 && (in_ == In::OrderValue || in_ == In::WidthValue)) {
            auto& list = in_ == In::OrderValue ? order_ : width_;
            list.emplace();
            in_ = in_ == In::OrderValue ? In::Order : In::Width;
            return true;
        }
        return nested();
    }
    bool end_array() override {
        if (depth_ == 2 && (in_ == In::Order || in_ == In::Width))
            in_ = In::Other;
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        valid_ = false;
        return false;
    }

private:
    enum class In { Other, LabelsValue, Labels, OrderValue, Order, WidthValue, Width };

    // A value where the preset has no use for it: fine in another member,
    // damage in one of the three.
    bool value(bool) {
        if (depth_ == 0)
            valid_ = false; // not an object
        else if (depth_ == 1 && in_ != In::Other)
            valid_ = false; // labels, order or width of the wrong kind
        else if (depth_ >= 2 && in_ != In::Other)
            valid_ = false;
        return true;
    }
    bool integer(bool fits, std::int64_t n) {
        if (depth_ == 2 && (in_ == In::Order || in_ == In::Width)) {
            if (!fits) {
                valid_ = false;
                return true;
            }
            (in_ == In::Order ? *order_ : *width_).push_back(static_cast<int>(n));
            return true;
        }
        return value(false);
    }
    bool nested() {
        if (in_ != In::Other)
            valid_ = false;
        return true;
    }

    int depth_ = 0;
    In in_ = In::Other;
    bool valid_ = true;
    std::string key_;
    std::optional<std::vector<std::pair<std::string, bool>>> labels_;
    std::unordered_map<std::string, std::size_t> labelAt_;
    std::optional<std::vector<int>> order_;
    std::optional<std::vector<int>> width_;
};

} // namespace

std::optional<ColumnView> parsePreset(const std::string& text) {
    PresetReader reader;
    if (!Json::sax_parse(text, &reader))
        return std::nullopt;
    return reader.result();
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
