/*
 * Keeps lists of operations as recipe files and prepares them to be run again. recipeStep and
 * recordedSteps turn an operation just done into steps fit for keeping; recipeText and writeRecipe
 * store them, and readRecipe and parseRecipe bring them back or explain in a sentence why not.
 * describeStep puts a step into words for display. Before a run, checkRecipe replays the steps on
 * an empty copy of the log's heading and names, so that each step is judged against what the
 * earlier ones leave, while the log itself stays untouched.
 */
#include "commands/recipe.h"

#include "commands/clipboardblock.h"
#include "commands/runoperation.h"
#include "commands/tableedit.h"
#include "document/fileread.h"
#include "document/savefile.h"

#include <algorithm>
#include <concepts>
#include <system_error>
#include <type_traits>

namespace rowmend {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Joins several lambdas into one visitor by inheriting all their call operators, so std::visit
// picks the lambda for the type held.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

constexpr std::string_view kVersionMember = "rowmend-recipe";
constexpr std::string_view kEnding = ".json";

// The members every operation on chosen rows and every combining one has.
template <typename Op> constexpr bool hasRowSet = requires(Op o) {
    { o.rows } -> std::same_as<RowSet&>;
};
// The exact type counts as well as the name: DeleteRowsOp also has a member called rows, but it is
// a plain list of what to delete, not a RowSet, so hasRowSet is false for it.
template <typename Op> constexpr bool hasFile = requires(Op o) {
    { o.file } -> std::same_as<std::string&>;
};

} // namespace

// Works on a copy and leaves the caller's operation as it was. The file name goes in either case;
// the row set goes unless keepRows is set, and without it the step is no longer tied to a
// selection. The rows of a DeleteRowsOp stay, being no RowSet.
Operation recipeStep(Operation op, bool keepRows) {
    std::visit(
        [&](auto& o) {
            using Op = std::decay_t<decltype(o)>;
            if constexpr (hasRowSet<Op>)
                if (!keepRows)
                    o.rows.reset();
            if constexpr (hasFile<Op>)
                o.file.clear();
        },
        op);
    return op;
}

// Tells whether a row set is present, even one with no rows in it. A row deletion answers false,
// as its rows are not an optional selection.
bool runsOnChosenRows(const Operation& op) {
    return std::visit(
        [](const auto& o) {
            using Op = std::decay_t<decltype(o)>;
            if constexpr (hasRowSet<Op>)
                return o.rows.has_value();
            else
                return false;
        },
        op);
}

// Only a cell edit can be found already done, when the cell holds the text it would write; other
// operations answer false without a look at the log.
bool alreadyDone(const Ale& ale, const Operation& op) {
    const auto* edit = std::get_if<EditCellOp>(&op);
    return edit && cellEdit(ale, edit->row, edit->column, edit->text) == CellEdit::Unchanged;
}

// Turns a deletion by column position into deletions by name, which still fit a log whose columns
// stand in another order. It needs the log as it was before the operation, since afterwards the
// names are gone. Other operations come back as a single step.
std::vector<Operation> recordedSteps(const Ale& before, const Operation& op) {
    const auto* deletion = std::get_if<DeleteColumnsOp>(&op);
    if (!deletion)
        return {op};
    std::vector<std::size_t> columns = deletion->columns;
    // Sorting brings repeated positions together for unique, so no column is deleted by name
    // twice. With columns A, B, C and positions {1, 1, 9}, position 1 is kept once, 9 is skipped
    // as out of range, and the outcome is one step deleting B.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    std::vector<Operation> byName;
    for (std::size_t c : columns) {
        if (c >= before.columnCount())
            continue;
        // A second column of a name cannot be named: the place stays.
        if (before.columnIndex(before.keys[c]) != static_cast<int>(c))
            return {op};
        byName.push_back(DeleteColumnOp{before.keys[c]});
    }
    // No position lay within the log, so the operation is kept as it came rather than lost.
    if (byName.empty())
        return {op};
    return byName;
}

// ---- the file ----------------------------------------------------------------

std::string recipeText(const Recipe& recipe) {
    // The ordered JSON type keeps members in the order they are added, which puts the version
    // first in the file.
    ordered_json steps = ordered_json::array();
    for (const Operation& step : recipe.steps) {
        ordered_json j = toJson(step);
        // The second log is chosen when the recipe runs, never kept.
        if (needsSecondLog(step))
            j.erase("file");
        steps.push_back(std::move(j));
    }
    ordered_json file = ordered_json::object();
    file[std::string(kVersionMember)] = kRecipeVersion;
    file["name"] = recipe.name;
    file["steps"] = std::move(steps);
    // Non-ASCII characters are written as escapes, and bytes that are not valid UTF-8 are
    // replaced; with the default handler dump would throw on them.
    return file.dump(4, ' ', true, ordered_json::error_handler_t::replace) + "\n";
}

namespace {

// The parser's message without its "[json.exception.parse_error.101] ".
std::string parserMessage(const std::exception& e) {
    std::string what = e.what();
    // Cuts up to and including the first "] ". A message of another form passes unchanged.
    if (what.starts_with("[json.exception.")) {
        const std::size_t end = what.find("] ");
        if (end != std::string::npos)
            what.erase(0, end + 2);
    }
    return what;
}

// Returns an empty string on success, otherwise the first reason found. Steps read before a bad
// one are already in recipe by then, so the caller must drop it on an error.
std::string readSteps(const ordered_json& steps, Recipe& recipe) {
    if (!steps.is_array())
        return "\"steps\" must be a list of operations";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Steps are counted from 1 in messages, so steps[0] is "step 1".
        const std::string step = "step " + std::to_string(i + 1) + ": ";
        OperationFromJson read = operationFromJson(steps[i]);
        if (!read.ok)
            return step + read.error;
        // An empty "file" text is let through, as it names nothing; only a filled one is refused.
        const bool namesFile = std::visit(
            [](const auto& o) {
                if constexpr (hasFile<std::decay_t<decltype(o)>>)
                    return !o.file.empty();
                else
                    return false;
            },
            read.op);
        if (namesFile)
            return step + "\"" + steps[i].at("op").get<std::string>() +
                   "\": a recipe names no \"file\": the second log is chosen each time the "
                   "recipe runs";
        recipe.steps.push_back(std::move(read.op));
    }
    return {};
}

// Same convention as readSteps: an empty string means the recipe was read. The name already in
// recipe serves as the default and is replaced only by a non-empty "name".
std::string readRecipeJson(const ordered_json& j, Recipe& recipe) {
    if (!j.is_object())
        return "not a recipe: a recipe is a JSON object with a \"rowmend-recipe\" member";
    const auto version = j.find(kVersionMember);
    if (version == j.end())
        return "not a recipe: it has no \"rowmend-recipe\" member";
    // A version written as 1.0 or "1" is refused here, since JSON holds these as a float and a
    // text.
    if (!version->is_number_integer())
        return "\"rowmend-recipe\" must be the version number " + std::to_string(kRecipeVersion);
    // Checked ahead of the member names, so that a recipe of another version is reported as such
    // and not for a member unknown to this one.
    if (version->get<std::int64_t>() != kRecipeVersion)
        return "a recipe of version " + version->dump() + "; this program reads version " +
               std::to_string(kRecipeVersion);
    // An unknown member is an error rather than ignored, so a misspelt "steps" is named in the
    // message.
    for (const auto& [member, value] : j.items())
        if (member != kVersionMember && member != "name" && member != "steps")
            return "the recipe has no member \"" + member + "\"";
    if (const auto name = j.find("name"); name != j.end()) {
        if (!name->is_string())
            return "\"name\" must be a text";
        if (!name->get<std::string>().empty())
            recipe.name = name->get<std::string>();
    }
    const auto steps = j.find("steps");
    if (steps == j.end())
        return "the recipe has no \"steps\" (a list of operations)";
    return readSteps(*steps, recipe);
}

} // namespace

// Parses text already in memory; source only goes in front of error messages. The recipe is filled
// apart from the result and moved in once everything has been accepted, so a failed read never
// hands out half a recipe.
RecipeRead parseRecipe(std::string_view text, const std::string& source,
                       const std::string& fallbackName) {
    RecipeRead result;
    ordered_json j;
    try {
        j = ordered_json::parse(text);
    } catch (const ordered_json::exception& e) {
        result.error = source + ": not JSON: " + parserMessage(e);
        return result;
    }
    Recipe recipe;
    recipe.name = fallbackName;
    if (std::string why = readRecipeJson(j, recipe); !why.empty()) {
        result.error = source + ": " + why;
        return result;
    }
    result.ok = true;
    result.recipe = std::move(recipe);
    return result;
}

RecipeRead readRecipe(const fs::path& file) {
    const std::string source = file.filename().string();
    RecipeRead result;
    std::error_code ec;
    // The size is looked at before reading, so that a huge file is not loaded just to be refused.
    // When file_size fails it returns the largest possible value, which passes the comparison; the
    // test of ec after it keeps such a failure from being called too large, and the read below
    // then gives its own verdict.
    if (isRegularFile(file) && fs::file_size(file, ec) > kMaxRecipeBytes && !ec) {
        result.error = source + ": too large to be a recipe (more than " +
                       std::to_string(kMaxRecipeBytes >> 20) + " MB)";
        return result;
    }
    std::string text;
    std::string why;
    if (!readWholeFile(file, text, &why)) {
        result.error = why.empty() ? "Could not read " + file.string() : why;
        return result;
    }
    // The file name without its ending serves as the recipe's name if the text gives none:
    // "dailies.json" becomes "dailies".
    return parseRecipe(text, source, file.stem().string());
}

// Returns an empty string on success and a message for the user otherwise.
std::string writeRecipe(const fs::path& file, const Recipe& recipe) {
    std::error_code ec;
    // A bare file name has no parent path, and then no folder is needed. Missing folders are
    // created along the whole path.
    if (file.has_parent_path() && !fs::is_directory(file.parent_path(), ec)) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            return "Could not create the folder " + file.parent_path().string() + ": " +
                   ec.message();
    }
    std::string error;
    if (!saveFileAtomic(file, recipeText(recipe), &error))
        return error.empty() ? "Could not write " + file.string() : error;
    return {};
}

std::vector<std::string> recipeNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that is missing or cannot be opened sets ec and gives an empty list. The error-code
    // forms are used throughout so that the walk does not throw; an error on the way ends it with
    // the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The size test leaves out a file called just ".json", whose stem would be empty.
        if (name.size() <= kEnding.size() || !name.ends_with(kEnding))
            continue;
        // Has its own error code: sharing ec would let one file of unknown kind end the whole
        // walk.
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        const std::string stem = name.substr(0, name.size() - kEnding.size());
        if (isRecipeName(stem))
            names.push_back(stem);
    }
    // Directory order is unspecified, so the names are sorted to give a steady list.
    std::sort(names.begin(), names.end());
    return names;
}

// Admits names that stay one plain part of a path. The leading dot test covers "." and ".." as
// well as hidden files, and both kinds of slash are barred on every platform.
bool isRecipeName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// ---- in words ------------------------------------------------------------------

namespace {

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string joined(const std::vector<std::string>& items, const char* between = ", ") {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty())
            out += between;
        out += item;
    }
    return out;
}

// Document rows or columns counted from 1, the first few of a long list.
std::string places(const std::vector<std::size_t>& indexes) {
    // Ten indexes from 0 to 9 read "1, 2, 3, 4, 5, 6, 7, 8, ... (10 in all)".
    constexpr std::size_t shown = 8;
    std::vector<std::string> items;
    for (std::size_t k = 0; k < indexes.size() && k < shown; ++k)
        items.push_back(std::to_string(indexes[k] + 1));
    std::string out = joined(items);
    if (indexes.size() > shown)
        out += ", ... (" + std::to_string(indexes.size()) + " in all)";
    return out;
}

std::string rowsSuffix(const RowSet& rows) {
    return rows ? ", on rows " + places(*rows) : std::string();
}

std::string rateWords(std::string_view rate) {
    return rate == kRateFromAle ? std::string("at the log's FPS") : "at " + std::string(rate);
}

std::string copyingWords(const std::vector<std::string>& columns) {
    return columns.empty() ? std::string(", copying no column") : ", copying " + joined(columns);
}

} // namespace

// One lambda for each operation type and no catch-all, so a new type must be given its words here
// before the code builds. Types that add nothing return operationName's text as it is.
std::string describeStep(const Operation& operation) {
    const std::string name = operationName(operation);
    return std::visit(
        Overloaded{
            [&](const SetTextOp& o) { return name + ": " + inQuotes(o.text) + rowsSuffix(o.rows); },
            [&](const CaseOp& o) { return name + rowsSuffix(o.rows); },
            [&](const ReplaceOp& o) {
                return name + ": " + inQuotes(o.find) + " with " + inQuotes(o.replacement) +
                       rowsSuffix(o.rows);
            },
            [&](const RemovePathOp& o) { return name + rowsSuffix(o.rows); },
            [&](const CharsOp& o) {
                return name + ": from " + (o.first.empty() ? std::string("the start") : o.first) +
                       " to " + (o.last.empty() ? std::string("the end") : o.last) +
                       rowsSuffix(o.rows);
            },
            [&](const TracksOp& o) {
                const std::vector<std::string> tracks = trackNames(o.tracks);
                return name + ": " + (tracks.empty() ? std::string("no track") : joined(tracks)) +
                       rowsSuffix(o.rows);
            },
            [&](const ConcatOp& o) {
                std::vector<std::string> parts;
                // A source and the text of the same index are taken in turn, so texts must be at
                // least as long as sources. Sources {Scene, Take} with texts {"_", ""} read Scene
                // + "_" + Take; unused sources and empty texts leave no gap.
                for (std::size_t k = 0; k < o.request.sources.size(); ++k) {
                    if (o.request.sources[k] != kNoColumn)
                        parts.push_back(o.request.sources[k]);
                    if (!o.request.texts[k].empty())
                        parts.push_back(inQuotes(o.request.texts[k]));
                }
                return name + ": " +
                       (parts.empty() ? std::string("nothing") : joined(parts, " + ")) +
                       rowsSuffix(o.rows);
            },
            [&](const TimecodeOp& o) {
                std::string words = name + " " + rateWords(o.request.rate);
                // Digits are mentioned only for a conversion to frames. An unset value there means
                // as many as the number needs.
                if (o.request.operation == TimecodeOperation::ToFrames)
                    words += o.request.digits ? ", " + std::to_string(*o.request.digits) + " digits"
                                              : std::string(", as many digits as needed");
                return words + rowsSuffix(o.rows);
            },
            [&](const SortOp&) { return name; },
            [&](const AddColumnOp&) { return name; },
            [&](const DeleteColumnOp&) { return name; },
            [&](const DeleteColumnsOp& o) { return name + ": columns " + places(o.columns); },
            [&](const RenameColumnOp&) { return name; },
            [&](const DeleteRowsOp& o) { return name + ": rows " + places(o.rows); },
            [&](const PasteOp& o) {
                // The pasted text is split just to count its rows, keeping its content out of the
                // description.
                const std::size_t records = readClipboardBlock(o.text).size();
                return name + " " + std::to_string(records) + (records == 1 ? " row" : " rows") +
                       " at row " + std::to_string(o.row + 1) + ", column " +
                       std::to_string(o.column + 1);
            },
            [&](const EditCellOp& o) {
                return name + " at row " + std::to_string(o.row + 1) + ", column " +
                       std::to_string(o.column + 1) + ": " + inQuotes(o.text);
            },
            [&](const AppendOp&) { return name + ": the second log's rows below"; },
            [&](const MergeOp& o) {
                const MergeOptions& m = o.options;
                if (m.mergetype == 0)
                    return name + ": " + m.currentmergecolumn + " equals the second log's " +
                           m.targetmergecolumn + copyingWords(m.columnstocopy);
                // A targetend of "None" means the second log is matched by its start column alone,
                // so no range is shown.
                const std::string theirs = m.targetend == "None"
                                               ? m.targetstart + " alone"
                                               : m.targetstart + "-" + m.targetend;
                return name + ": " + m.currentstart + "-" + m.currentend +
                       " meets the second log's " + theirs + copyingWords(m.columnstocopy);
            },
        },
        operation);
}

// ---- before a recipe runs ---------------------------------------------------------

namespace {

// A log's heading and names without its rows: what the steps are replayed on
// to learn the names and the heading each later step meets.
Ale shapeOf(const Ale& log) {
    Ale shape;
    shape.header = log.header;
    shape.keys = log.keys;
    // One empty column for each name, so that body and keys keep the same length.
    shape.body.resize(log.keys.size());
    return shape;
}

// Counts the rows a deletion really takes away. For {5, 2, 2, 9} and a count of 6, the repeat and
// the 9 drop out and the answer is 2.
std::size_t distinctRowsBelow(std::vector<std::size_t> rows, std::size_t count) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [&](std::size_t r) { return r < count; }));
}

} // namespace

// Gives one StepCheck for each step, in order. The entries of seconds belong, one each, to the
// steps that need a second log. A step that fails its check is not replayed, so the steps after it
// are judged as if it had been left out.
std::vector<StepCheck> checkRecipe(const Ale& cur, const std::vector<Operation>& steps,
                                   const std::vector<const Ale*>& seconds) {
    // The shape has no rows, so replaying a step on it costs nothing but
    // changes its names as the step changes the log's. The checks that count
    // rows see them through one column of empty cells of the log's length.
    Ale shape = shapeOf(cur);
    std::size_t rows = cur.rowCount();
    Column rowsColumn(rows);
    std::vector<StepCheck> checks;
    checks.reserve(steps.size());
    std::size_t nextSecond = 0;
    for (const Operation& op : steps) {
        Ale secondShape;
        const Ale* second = nullptr;
        if (needsSecondLog(op)) {
            second = nextSecond < seconds.size() ? seconds[nextSecond] : nullptr;
            // Advances even when the entry is null, so that later steps still meet their own log.
            ++nextSecond;
            if (!second) {
                checks.push_back({false, "No second log was chosen for it."});
                continue;
            }
            secondShape = shapeOf(*second);
        }
        CommandResult verdict;
        // Cell edits are checked here against the counts the earlier steps have left.
        if (const auto* edit = std::get_if<EditCellOp>(&op)) {
            if (edit->row >= rows || edit->column >= shape.columnCount())
                verdict = CommandResult::refused("There is no such cell.");
        } else {
            // Built anew for each step because the previous one may have changed the names. The
            // empty column is moved in as the first column and moved back after the check, which
            // saves making a column of the log's length every time.
            Ale probe;
            probe.header = shape.header;
            probe.keys = shape.keys;
            probe.body.resize(shape.keys.size());
            if (!probe.body.empty())
                probe.body.front() = std::move(rowsColumn);
            verdict = checkOperation(probe, secondShape, op);
            if (!probe.body.empty())
                rowsColumn = std::move(probe.body.front());
        }
        if (!verdict.ok) {
            checks.push_back({false, verdict.message});
            continue;
        }
        checks.push_back({});
        if (const auto* deletion = std::get_if<DeleteRowsOp>(&op)) {
            // The shape has no rows to delete, so only the count changes. Since the deletion
            // counts only distinct rows below rows, the unsigned subtraction cannot go below zero.
            rows -= distinctRowsBelow(deletion->rows, rows);
        } else if (!std::holds_alternative<PasteOp>(op) &&
                   !std::holds_alternative<EditCellOp>(op)) {
            // Neither a paste nor an edit changes a name or the row count.
            runOperation(shape, secondShape, op);
            // The second shape is empty too, so the rows an append brings are added by hand: 9
            // rows and a second log of 5 make 14 for the next step.
            if (second && std::holds_alternative<AppendOp>(op))
                rows += second->rowCount();
        }
        // Brings the column to the new row count before the next step is checked.
        rowsColumn.resize(rows);
    }
    return checks;
}

} // namespace rowmend
