/*
 * Gives an Operation value a short name for menus and a JSON form, and reads that form back. Both
 * outputs visit the variant with one lambda per kind, so a new kind won't compile until it is
 * handled in each; the table in jsonReaders has no such check and needs its entry by hand. Reading
 * looks up the "op" word there, lets the reader take its arguments through Members, and then has
 * Members refuse what was left unread. The word helpers near the top serve both directions, which
 * keeps written and read spellings equal.
 */
#include "commands/operation.h"

#include "commands/transforms.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <type_traits>

namespace rowmend {

using nlohmann::ordered_json;

namespace {

// Inherits the call operator of each lambda given, so std::visit picks the one whose parameter is
// the kind held.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Lets Overloaded{...} deduce the lambda types, which can't be written out.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

std::string fileNameOf(const std::string& file) {
    return std::filesystem::path(file).filename().string();
}

// Only exactly one takes the singular: 1 gives "1 Row", 0 gives "0 Rows".
std::string countOf(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Rates are compared as text, not as numbers, so "24.0" is not found. The refusal message in
// readTimecode repeats this list and has to change with it.
constexpr std::array<std::string_view, 12> kRates = {"23.976", "24", "25", "29.97d", "29.97", "30",
                                                     "47.952", "48", "50", "59.94d", "59.94", "60"};

// The spelling used in JSON and by people; inside the program the setting is kRateFromAle, and the
// two functions for rate settings below translate between them.
constexpr std::string_view kFromAle = "from-ale";

} // namespace

// The one place where the words are spelled; toJson writes them and the overload below reads them
// by comparing with this one.
std::string_view timecodeOperationWord(TimecodeOperation op) {
    switch (op) {
    case TimecodeOperation::Add:
        return "add";
    case TimecodeOperation::Subtract:
        return "subtract";
    case TimecodeOperation::ToFrames:
        break;
    }
    return "to-frames";
}

// Finds the operation by trying each one's word, so a new operation must be added to this list as
// well as to the switch above. Case counts: "Add" gives nothing.
std::optional<TimecodeOperation> timecodeOperationWord(std::string_view word) {
    for (TimecodeOperation op :
         {TimecodeOperation::Add, TimecodeOperation::Subtract, TimecodeOperation::ToFrames})
        if (word == timecodeOperationWord(op))
            return op;
    return std::nullopt;
}

// ---- the pieces, as people write them -----------------------------------------

std::optional<std::string> rateSettingNamed(std::string_view text) {
    if (text == kFromAle)
        return std::string(kRateFromAle);
    if (std::find(kRates.begin(), kRates.end(), text) == kRates.end())
        return std::nullopt;
    return std::string(text);
}

std::string rateSettingText(std::string_view setting) {
    return setting == kRateFromAle ? std::string(kFromAle) : std::string(setting);
}

// Flag 0 stands for V and flag n for An, so "V,A1,A12" sets 0, 1 and 12. Names are matched
// exactly, with no spaces allowed around them. An empty name between or after commas makes the
// whole list unreadable: "V,,A1" and "V," both give nothing, while the wholly empty list is
// accepted as no track.
std::optional<std::vector<bool>> trackListNamed(std::string_view list) {
    std::vector<bool> tracks(25, false);
    if (list.empty())
        return tracks;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = list.find(',', from);
        // Without a further comma the length is larger than what is left, and substr cuts it at
        // the end of the list.
        const std::string_view name = list.substr(from, comma - from);
        std::size_t n = 0;
        if (name != "V") {
            const std::string_view number = name.size() > 1 ? name.substr(1) : std::string_view();
            // A leading zero is refused, which gives each track one spelling ("A1", not "A01") and
            // keeps "A0" from reaching flag 0, which belongs to V.
            const auto value = name.size() > 1 && name[0] == 'A' && name[1] != '0'
                                   ? digitAmount(number)
                                   : std::nullopt;
            if (!value || *value > 24 || digitsOnly(number) != number)
                return std::nullopt;
            n = *value;
        }
        // Setting a flag twice changes nothing, so a repeated name is accepted.
        tracks[n] = true;
        if (comma == std::string_view::npos)
            return tracks;
        from = comma + 1;
    }
}

std::vector<std::string> trackNames(const std::vector<bool>& tracks) {
    std::vector<std::string> names;
    // The vector may have any length here: a short one is read to its end, and flags past 24 are
    // ignored because trackListNamed could not read their names back.
    for (std::size_t n = 0; n < tracks.size() && n <= 24; ++n)
        if (tracks[n])
            names.push_back(n == 0 ? std::string("V") : "A" + std::to_string(n));
    return names;
}

// The two layers of optional mean different things: an empty outer one says the text can't be
// read, an empty inner one says it was read and sets no minimum width.
std::optional<std::optional<std::size_t>> framesDigitsNamed(std::string_view text) {
    // Typed as the inner optional on purpose; returning std::nullopt here would empty the outer
    // one and report "as-needed" as unreadable.
    if (text == "as-needed")
        return std::optional<std::size_t>();
    const auto digits = digitAmount(text);
    // A 64-bit frame count has at most 20 characters with its sign.
    if (!digits || *digits > 20 || digitsOnly(text) != text)
        return std::nullopt;
    return digits;
}

// ---- names ----------------------------------------------------------------------

std::string operationName(const Operation& op) {
    // std::visit needs the same return type from every lambda, which is why those that could
    // return a bare literal wrap it in std::string.
    return std::visit(
        Overloaded{
            [](const SetTextOp& o) { return "Set Text in " + o.column; },
            [](const CaseOp& o) {
                return std::string(o.upper ? "Upper Case " : "Lower Case ") + o.column;
            },
            [](const ReplaceOp& o) { return "Replace in " + o.column; },
            [](const RemovePathOp& o) {
                return std::string(o.extension ? "Remove Path and Extension in "
                                               : "Remove Path in ") +
                       o.column;
            },
            [](const CharsOp& o) { return "Character Range in " + o.column; },
            [](const TracksOp&) { return std::string("Set Tracks"); },
            [](const ConcatOp& o) { return "Join into " + o.request.target; },
            [](const TimecodeOp& o) {
                const TimecodeRequest& r = o.request;
                std::string name;
                switch (r.operation) {
                case TimecodeOperation::Add:
                    name = "Add " + r.amount + " to " + r.source;
                    break;
                case TimecodeOperation::Subtract:
                    name = "Subtract " + r.amount + " from " + r.source;
                    break;
                case TimecodeOperation::ToFrames:
                    name = r.source + " to Frames";
                    break;
                }
                // The target is named only when the result goes elsewhere: source "Start" and
                // target "New" with amount "10" give "Add 10 to Start into New", and with target
                // "Start" just "Add 10 to Start".
                if (r.target != r.source)
                    name += " into " + r.target;
                return name;
            },
            [](const SortOp& o) { return "Sort by " + o.column; },
            [](const AddColumnOp& o) { return "Add Column " + o.name; },
            [](const DeleteColumnOp& o) { return "Delete Column " + o.name; },
            [](const DeleteColumnsOp& o) {
                return "Delete " + countOf(o.columns.size(), "Column", "Columns");
            },
            [](const RenameColumnOp& o) { return "Rename Column " + o.name + " to " + o.newName; },
            [](const DeleteRowsOp& o) { return "Delete " + countOf(o.rows.size(), "Row", "Rows"); },
            [](const PasteOp&) { return std::string("Paste"); },
            [](const EditCellOp&) { return std::string("Edit Cell"); },
            [](const AppendOp& o) {
                return o.file.empty() ? std::string("Append") : "Append " + fileNameOf(o.file);
            },
            [](const MergeOp& o) {
                std::string name = o.options.mergetype == 0 ? "Merge on Text" : "Merge on TC";
                if (!o.file.empty())
                    name += " with " + fileNameOf(o.file);
                return name;
            },
        },
        op);
}

// Written out by hand, so a new kind that reads the second document has to be added here; the
// compiler won't ask for it.
bool needsSecondLog(const Operation& op) {
    return std::holds_alternative<AppendOp>(op) || std::holds_alternative<MergeOp>(op);
}

// ---- JSON -------------------------------------------------------------------------

namespace {

// A row set that is given but empty is still written, as []. That keeps it apart from no row set,
// which is left out and means every row. Call this after j has been assigned, since the assignment
// replaces the whole object.
void putRows(ordered_json& j, const RowSet& rows) {
    if (rows)
        j["rows"] = *rows;
}

ordered_json concatJson(const ConcatRequest& r) {
    // Pairs up to the last one that is not the default ("none" and no text).
    std::size_t used = 1;
    // Positions matter, so defaults in the middle are kept: with only the first and third pairs
    // filled, used ends at 3 and the second is written as a default pair. With nothing filled it
    // stays 1, because readConcat refuses an empty list.
    for (std::size_t k = 0; k < 6; ++k)
        if (r.sources[k] != kNoColumn || !r.texts[k].empty())
            used = k + 1;
    ordered_json pairs = ordered_json::array();
    for (std::size_t k = 0; k < used; ++k)
        pairs.push_back({{"source", r.sources[k]}, {"text", r.texts[k]}});
    return pairs;
}

} // namespace

// The lambdas assign j a list of name and value pairs, which the library turns into an object, and
// ordered_json keeps the members in the order written here. The "op" words must match the keys in
// jsonReaders, and the member names those its readers ask for, or finish will refuse what was
// written.
ordered_json toJson(const Operation& operation) {
    ordered_json j;
    std::visit(
        Overloaded{
            [&](const SetTextOp& o) {
                j = {{"op", "set-text"}, {"column", o.column}, {"text", o.text}};
                putRows(j, o.rows);
            },
            [&](const CaseOp& o) {
                j = {{"op", "case"}, {"column", o.column}, {"case", o.upper ? "upper" : "lower"}};
                putRows(j, o.rows);
            },
            [&](const ReplaceOp& o) {
                j = {{"op", "replace"},
                     {"column", o.column},
                     {"find", o.find},
                     {"replacement", o.replacement}};
                putRows(j, o.rows);
            },
            [&](const RemovePathOp& o) {
                j = {{"op", "remove-path"}, {"column", o.column}, {"extension", o.extension}};
                putRows(j, o.rows);
            },
            [&](const CharsOp& o) {
                j = {{"op", "chars"}, {"column", o.column}, {"first", o.first}, {"last", o.last}};
                putRows(j, o.rows);
            },
            [&](const TracksOp& o) {
                j = {{"op", "tracks"}, {"tracks", trackNames(o.tracks)}};
                putRows(j, o.rows);
            },
            [&](const ConcatOp& o) {
                j = {{"op", "concat"},
                     {"target", o.request.target},
                     {"sources", concatJson(o.request)}};
                putRows(j, o.rows);
            },
            [&](const TimecodeOp& o) {
                const TimecodeRequest& r = o.request;
                j = {{"op", "timecode"},   {"source", r.source},
                     {"target", r.target}, {"operation", timecodeOperationWord(r.operation)},
                     {"amount", r.amount}, {"rate", rateSettingText(r.rate)}};
                // Written as a number or as a word; readTimecode takes both.
                if (r.digits)
                    j["digits"] = *r.digits;
                else
                    j["digits"] = "as-needed";
                putRows(j, o.rows);
            },
            [&](const SortOp& o) {
                j = {{"op", "sort"}, {"column", o.column}};
                // Left out when unset, so that reading gives an unset index again and the column
                // is found by name.
                if (o.index)
                    j["index"] = *o.index;
            },
            [&](const AddColumnOp& o) {
                j = {{"op", "add-column"}, {"name", o.name}};
            },
            [&](const DeleteColumnOp& o) {
                j = {{"op", "delete-column"}, {"name", o.name}};
            },
            [&](const DeleteColumnsOp& o) {
                j = {{"op", "delete-columns"}, {"columns", o.columns}};
            },
            [&](const RenameColumnOp& o) {
                j = {{"op", "rename-column"}, {"name", o.name}, {"new-name", o.newName}};
            },
            [&](const DeleteRowsOp& o) {
                j = {{"op", "delete-rows"}, {"rows", o.rows}};
            },
            [&](const PasteOp& o) {
                j = {{"op", "paste"}, {"row", o.row}, {"column", o.column}, {"text", o.text}};
            },
            [&](const EditCellOp& o) {
                j = {{"op", "edit-cell"}, {"row", o.row}, {"column", o.column}, {"text", o.text}};
            },
            [&](const AppendOp& o) {
                j = {{"op", "append"}, {"file", o.file}};
            },
            [&](const MergeOp& o) {
                const MergeOptions& m = o.options;
                // The "op" word carries mergetype, and only the members of that kind of merge are
                // written. Fields of the other kind are dropped, since readMerge would leave them
                // unread and the whole operation would be refused.
                if (m.mergetype == 0) {
                    j = {{"op", "merge-text"},
                         {"file", o.file},
                         {"current-column", m.currentmergecolumn},
                         {"new-column", m.targetmergecolumn}};
                    // The match options only when on, so an exact merge
                    // reads as it always has.
                    if (m.mergeIgnoreCase)
                        j["ignore-case"] = true;
                    if (m.mergeIgnoreExtension)
                        j["ignore-extension"] = true;
                    // Zero means the option is off; it is left out here and comes back as 0
                    // through value_or in readMerge.
                    if (m.mergeFirstChars > 0)
                        j["first-chars"] = m.mergeFirstChars;
                } else
                    j = {{"op", "merge-tc"},
                         {"file", o.file},
                         {"current-start", m.currentstart},
                         {"current-end", m.currentend},
                         {"new-start", m.targetstart},
                         {"new-end", m.targetend}};
                j["columns"] = m.columnstocopy;
            },
        },
        operation);
    return j;
}

namespace {

// A malformed member found deep in the reader; turned into the error at the top.
struct JsonRefusal {
    std::string message;
};

// The members of one operation's object, each read at most once; a member
// left unread at the end is one the kind does not take.
class Members {
public:
    // Keeps a reference to j, which must outlive this object. "op" counts as read from the start
    // because operationFromJson has already used it. Nothing in j is looked at yet, so j need not
    // be an object at this point.
    Members(const ordered_json& j, std::string kind) : j_(j), kind_(std::move(kind)) {
        read_.insert("op");
    }

    // Without a fallback the member is required. The fallback stands in only for a missing member:
    // one that is present with another type, null included, is refused.
    std::string text(const char* name, std::optional<std::string> fallback = std::nullopt) {
        const ordered_json* v = find(name);
        if (!v)
            return need(name, fallback, "a text");
        if (!v->is_string())
            refuse(name, "must be a text");
        return v->get<std::string>();
    }
    bool flag(const char* name, bool fallback) {
        const ordered_json* v = find(name);
        if (!v)
            return fallback;
        if (!v->is_boolean())
            refuse(name, "must be true or false");
        return v->get<bool>();
    }
    std::size_t index(const char* name) {
        const ordered_json* v = find(name);
        if (!v)
            refuse(name, "is missing: a whole number from 0 is needed");
        return indexOf(*v, name);
    }
    // Only absence gives nothing; a null or a negative number is refused like any other wrong
    // value.
    std::optional<std::size_t> optionalIndex(const char* name) {
        const ordered_json* v = find(name);
        if (!v)
            return std::nullopt;
        return indexOf(*v, name);
    }
    std::vector<std::size_t> indexes(const char* name) {
        const ordered_json* v = find(name);
        if (!v)
            refuse(name, "is missing: a list of whole numbers from 0 is needed");
        return indexList(*v, name);
    }
    // A missing list means every row, while [] comes back as a set with no rows in it, matching
    // what putRows writes.
    RowSet rows() {
        const ordered_json* v = find("rows");
        if (!v)
            return std::nullopt;
        return indexList(*v, "rows");
    }
    // A missing member gives an empty list without an error, so "tracks" and "columns" may be left
    // out.
    std::vector<std::string> texts(const char* name) {
        const ordered_json* v = find(name);
        if (!v)
            return {};
        if (!v->is_array())
            refuse(name, "must be a list of texts");
        std::vector<std::string> out;
        for (const ordered_json& item : *v) {
            if (!item.is_string())
                refuse(name, "must be a list of texts");
            out.push_back(item.get<std::string>());
        }
        return out;
    }
    // For members that need their own checks on shape or type. It marks the member as read and
    // gives null when it is absent; the caller checks the type.
    const ordered_json* raw(const char* name) { return find(name); }

    // Never returns, so callers may use a pointer or an optional straight after the check that
    // leads here. A message reads like this: "chars": "column" is missing: a text is needed.
    [[noreturn]] void refuse(const std::string& name, const std::string& what) const {
        throw JsonRefusal{"\"" + kind_ + "\": \"" + name + "\" " + what};
    }

    // Every member was read: an unknown one is most likely a misspelt one.
    void finish() const {
        for (const auto& [name, value] : j_.items())
            if (!read_.contains(name))
                throw JsonRefusal{"\"" + kind_ + "\" has no member \"" + name + "\""};
    }

private:
    // The name is marked before the lookup, so asking for an optional member is what makes it
    // known to finish, whether present or not. The pointer leads into the caller's JSON and copies
    // nothing.
    const ordered_json* find(const char* name) {
        read_.insert(name);
        const auto it = j_.find(name);
        return it == j_.end() ? nullptr : &*it;
    }
    std::string need(const char* name, const std::optional<std::string>& fallback,
                     const char* what) const {
        if (!fallback)
            refuse(name, std::string("is missing: ") + what + " is needed");
        return *fallback;
    }
    std::size_t indexOf(const ordered_json& v, const std::string& name) const {
        // The parser stores 3 as unsigned, -1 as signed and 3.0 as floating point, so only the
        // first passes. A value put into the JSON from a C++ int is signed too and is refused,
        // even when it is positive.
        if (!v.is_number_unsigned())
            refuse(name, "must be a whole number from 0");
        return v.get<std::size_t>();
    }
    std::vector<std::size_t> indexList(const ordered_json& v, const std::string& name) const {
        if (!v.is_array())
            refuse(name, "must be a list of whole numbers from 0");
        std::vector<std::size_t> out;
        out.reserve(v.size());
        for (const ordered_json& item : v) {
            if (!item.is_number_unsigned())
                refuse(name, "must be a list of whole numbers from 0");
            out.push_back(item.get<std::size_t>());
        }
        return out;
    }

    // Not a copy: the JSON must stay alive and unchanged while its members are read.
    const ordered_json& j_;
    std::string kind_;
    std::set<std::string> read_;
};

ConcatRequest readConcat(Members& m) {
    ConcatRequest r;
    r.target = m.text("target");
    const ordered_json* pairs = m.raw("sources");
    if (!pairs)
        m.refuse("sources", "is missing: a list of 1 to 6 {\"source\", \"text\"} is needed");
    // Six is the number of slots that sources and texts are used with here and in concatJson; a
    // longer list would write past them in the loop below.
    if (!pairs->is_array() || pairs->empty() || pairs->size() > 6)
        m.refuse("sources", "must be a list of 1 to 6 {\"source\", \"text\"}");
    for (std::size_t k = 0; k < pairs->size(); ++k) {
        const ordered_json& pair = (*pairs)[k];
        // Each pair gets its own Members under the kind "sources", so a misspelt member inside a
        // pair is refused as well. Slots past the end of the list keep the defaults of
        // ConcatRequest, which is what lets concatJson drop them.
        Members pm(pair, "sources");
        if (!pair.is_object())
            m.refuse("sources", "must be a list of 1 to 6 {\"source\", \"text\"}");
        r.sources[k] = pm.text("source");
        r.texts[k] = pm.text("text", std::string());
        pm.finish();
    }
    return r;
}

TimecodeRequest readTimecode(Members& m) {
    TimecodeRequest r;
    r.source = m.text("source");
    r.target = m.text("target");
    const auto operation = timecodeOperationWord(m.text("operation"));
    if (!operation)
        m.refuse("operation", "must be add, subtract or to-frames");
    r.operation = *operation;
    // Needs r.operation set first. Adding and subtracting require an amount; to-frames may leave
    // it out and then keeps the default that r already holds.
    r.amount = m.text("amount", r.operation == TimecodeOperation::ToFrames
                                    ? std::optional<std::string>(r.amount)
                                    : std::nullopt);
    const auto rate = rateSettingNamed(m.text("rate"));
    if (!rate)
        m.refuse("rate", "must be a frame rate: 23.976 24 25 29.97d 29.97 30 47.952 48 50 "
                         "59.94d 59.94 60 or from-ale");
    r.rate = *rate;
    // A number is turned into text so that one function sets the limits: 8 and "8" give the same
    // width, and 21 is refused either way. A negative or fractional number leaves read empty and
    // is refused. Without the member, r.digits keeps its default.
    if (const ordered_json* digits = m.raw("digits")) {
        std::optional<std::optional<std::size_t>> read;
        if (digits->is_string())
            read = framesDigitsNamed(digits->get<std::string>());
        else if (digits->is_number_unsigned())
            read = framesDigitsNamed(std::to_string(digits->get<std::size_t>()));
        if (!read)
            m.refuse("digits", "must be a number from 1 to 20 or \"as-needed\"");
        // Takes off the outer layer only; for "as-needed" the value stored is an empty optional.
        r.digits = *read;
    }
    return r;
}

std::vector<bool> readTracks(Members& m) {
    std::vector<bool> tracks(25, false);
    for (const std::string& name : m.texts("tracks")) {
        // trackListNamed would accept "" as no track and "V,A1" as two, so both are turned away
        // first: here one list item names one track.
        const auto one = name.empty() || name.find(',') != std::string::npos ? std::nullopt
                                                                             : trackListNamed(name);
        if (!one)
            m.refuse("tracks", "must be a list of tracks: \"V\", \"A1\" ... \"A24\"");
        // Joins the flags found so far with this name's: "V" then "A2" leaves 0 and 2 set.
        for (std::size_t n = 0; n < tracks.size(); ++n)
            tracks[n] = tracks[n] || (*one)[n];
    }
    return tracks;
}

// Reads only the members of its own kind of merge, so "current-column" in a "merge-tc" object
// stays unread and is refused by finish. A missing "file" becomes an empty name, not an error.
MergeOp readMerge(Members& m, bool onTimecode) {
    MergeOp op;
    op.file = m.text("file", std::string());
    MergeOptions& o = op.options;
    o.mergetype = onTimecode ? 1 : 0;
    if (onTimecode) {
        o.currentstart = m.text("current-start");
        o.currentend = m.text("current-end");
        o.targetstart = m.text("new-start");
        o.targetend = m.text("new-end");
    } else {
        o.currentmergecolumn = m.text("current-column");
        o.targetmergecolumn = m.text("new-column");
        o.mergeIgnoreCase = m.flag("ignore-case", false);
        o.mergeIgnoreExtension = m.flag("ignore-extension", false);
        o.mergeFirstChars = m.optionalIndex("first-chars").value_or(0);
    }
    o.columnstocopy = m.texts("columns");
    return op;
}

using JsonReader = std::function<Operation(Members&)>;

// Built on the first call and shared afterwards. Each reader takes the arguments of one kind and
// leaves the check for unknown members to operationFromJson.
const std::map<std::string, JsonReader, std::less<>>& jsonReaders() {
    static const std::map<std::string, JsonReader, std::less<>> readers = {
        {"set-text",
         [](Members& m) -> Operation {
             // Values go in by position, so they must follow the field order of SetTextOp;
             // swapping the two texts would still compile. Braces evaluate from left to right, so
             // a missing "column" is reported before a bad "rows".
             return SetTextOp{m.text("column"), m.text("text", std::string()), m.rows()};
         }},
        {"case",
         [](Members& m) -> Operation {
             CaseOp op;
             op.column = m.text("column");
             const std::string which = m.text("case");
             // Compared exactly, so "Upper" is refused. Without this check any other word would
             // count as lower.
             if (which != "upper" && which != "lower")
                 m.refuse("case", "must be upper or lower");
             op.upper = which == "upper";
             op.rows = m.rows();
             return op;
         }},
        {"replace",
         [](Members& m) -> Operation {
             ReplaceOp op;
             op.column = m.text("column");
             op.find = m.text("find", std::string());
             op.replacement = m.text("replacement", std::string());
             op.rows = m.rows();
             return op;
         }},
        {"remove-path",
         [](Members& m) -> Operation {
             RemovePathOp op;
             op.column = m.text("column");
             op.extension = m.flag("extension", false);
             op.rows = m.rows();
             return op;
         }},
        {"chars",
         [](Members& m) -> Operation {
             CharsOp op;
             op.column = m.text("column");
             op.first = m.text("first", std::string());
             op.last = m.text("last", std::string());
             op.rows = m.rows();
             return op;
         }},
        {"tracks",
         [](Members& m) -> Operation {
             TracksOp op;
             op.tracks = readTracks(m);
             op.rows = m.rows();
             return op;
         }},
        {"concat",
         [](Members& m) -> Operation {
             ConcatOp op;
             op.request = readConcat(m);
             op.rows = m.rows();
             return op;
         }},
        {"timecode",
         [](Members& m) -> Operation {
             TimecodeOp op;
             op.request = readTimecode(m);
             op.rows = m.rows();
             return op;
         }},
        {"sort",
         [](Members& m) -> Operation {
             return SortOp{m.text("column"), m.optionalIndex("index")};
         }},
        {"add-column", [](Members& m) -> Operation { return AddColumnOp{m.text("name")}; }},
        {"delete-column", [](Members& m) -> Operation { return DeleteColumnOp{m.text("name")}; }},
        {"delete-columns",
         [](Members& m) -> Operation { return DeleteColumnsOp{m.indexes("columns")}; }},
        {"rename-column",
         [](Members& m) -> Operation {
             RenameColumnOp op;
             op.name = m.text("name");
             op.newName = m.text("new-name");
             return op;
         }},
        {"delete-rows", [](Members& m) -> Operation { return DeleteRowsOp{m.indexes("rows")}; }},
        {"paste",
         [](Members& m) -> Operation {
             PasteOp op;
             // Both positions are required, with no default cell, while the text may be missing
             // and is then empty.
             op.row = m.index("row");
             op.column = m.index("column");
             op.text = m.text("text", std::string());
             return op;
         }},
        {"edit-cell",
         [](Members& m) -> Operation {
             EditCellOp op;
             op.row = m.index("row");
             op.column = m.index("column");
             op.text = m.text("text", std::string());
             return op;
         }},
        {"append", [](Members& m) -> Operation { return AppendOp{m.text("file", std::string())}; }},
        {"merge-text", [](Members& m) -> Operation { return readMerge(m, false); }},
        {"merge-tc", [](Members& m) -> Operation { return readMerge(m, true); }},
    };
    return readers;
}

} // namespace

// Look at ok before using op: after a failure op holds either a default SetTextOp or, when finish
// refused an extra member, the operation read so far.
OperationFromJson operationFromJson(const ordered_json& json) {
    OperationFromJson result;
    if (!json.is_object()) {
        result.error = "an operation must be a JSON object with an \"op\" member";
        return result;
    }
    const auto kind = json.find("op");
    if (kind == json.end() || !kind->is_string()) {
        result.error = "an operation needs an \"op\" member naming its kind (such as \"set-text\")";
        return result;
    }
    const std::string name = kind->get<std::string>();
    const auto reader = jsonReaders().find(name);
    if (reader == jsonReaders().end()) {
        result.error = "unknown operation \"" + name + "\"";
        return result;
    }
    // Only JsonRefusal is caught, so a reader must check a value's type before calling get; a type
    // error thrown by the JSON library would pass on to the caller.
    try {
        Members members(json, name);
        result.op = reader->second(members);
        // Runs after the reader because it judges by what the reader asked for; ok is set only
        // once this has passed.
        members.finish();
        result.ok = true;
    } catch (const JsonRefusal& refusal) {
        result.error = refusal.message;
    }
    return result;
}

} // namespace rowmend
