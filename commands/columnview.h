#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rowmend {

// How the table shows the document's columns: which are visible (by name, so
// the choice survives a reordering of the columns), the document index shown
// at each on-screen position, and the pixel width by document index.
struct ColumnView {
    // Column name to shown (true) or hidden, in the order the entries were made.
    std::vector<std::pair<std::string, bool>> labels;
    std::vector<int> order;
    std::vector<int> width;

    // The entry for a name, or nullptr.
    const bool* label(const std::string& name) const;
    bool* label(const std::string& name);
    // Sets an existing entry or appends a new one.
    void setLabel(const std::string& name, bool shown);

    bool operator==(const ColumnView&) const = default;
};

// The labels of a view by name, for a loop over every column: one lookup in
// constant time where label() walks the list. Valid while the view's labels
// keep their names and number.
class LabelIndex {
public:
    explicit LabelIndex(const ColumnView& view);
    // The entry for a name, as ColumnView::label gives it, or nullptr.
    const bool* shown(std::string_view name) const;

private:
    const ColumnView& view_;
    std::unordered_map<std::string_view, std::size_t> first_;
};

// The widths of the first nine columns of a default view (734 pixels together).
inline const std::vector<int> kFixedWidths{92, 92, 92, 92, 130, 70, 60, 56, 50};

// The narrowest a column past the ninth is made by default, in pixels.
inline constexpr int kMinimumSharedWidth = 60;

// Every column shown, in document order; the nine fixed widths, and for a
// tenth column on an equal share of what is left of tableWidth each, but
// never less than kMinimumSharedWidth.
ColumnView defaultView(const std::vector<std::string>& headings, int tableWidth);

// True when the view can lay out these columns: a label for every name,
// "order" a rearrangement of 0 .. n-1, and a width for every column.
bool fits(const ColumnView& view, const std::vector<std::string>& headings);

// For each column of `after`, the index of the column of `before` it is: the
// k-th column of a name is the k-th column of that name before. Where both
// lists have the same length, a column left without a match takes the one at
// its own index that is left without a match too (a column renamed). Undo
// and Redo, which replace the whole document, use it to keep the view.
std::vector<std::optional<std::size_t>> columnsByName(const std::vector<std::string>& before,
                                                      const std::vector<std::string>& after);

// The view of `before`'s columns carried over to `after`'s: `from` gives for
// each column after the change the index it had before, or none for a new
// column. Every column that stayed keeps its visibility, width and place on
// screen; a new column is shown, at the end of the on-screen order, at the
// width the default view for `after` and tableWidth gives it. The labels are
// rebuilt in the order of `after`, so names that went are forgotten.
ColumnView followColumns(const ColumnView& view, const std::vector<std::string>& before,
                         const std::vector<std::string>& after,
                         const std::vector<std::optional<std::size_t>>& from, int tableWidth);

// The preset file's text: pretty JSON with 4-space indentation, ASCII only,
// no final line break.
std::string presetText(const ColumnView& view);

// Reads a preset; anything but an object with "labels" (an object of
// booleans), "order" and "width" (arrays of integers) gives nullopt.
std::optional<ColumnView> parsePreset(const std::string& text);

// The preset names in the views folder, in listing order: files ending in
// ".json" (case-sensitive) that do not start with "_", without the ending.
// {"None"} when there is none.
std::vector<std::string> presetNames(const std::filesystem::path& viewsFolder);

} // namespace rowmend
