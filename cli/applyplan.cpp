/*
 * Turns the arguments of the apply command into an ApplyPlan, or into a UsageError holding the
 * reason they were refused; operations are only recorded here, not run. One Cursor goes through
 * the arguments from left to right, and readPlan passes it to the reader of the option it has just
 * taken, which takes that operation's own arguments. The order on the command line thus becomes
 * the order of plan.operations. Settings such as --to are collected on the way and applied after
 * the walk, when IN, OUT and the other options are known. A reader stops the parse by throwing
 * Refusal, which parseApplyArguments catches.
 */
#include "cli/applyplan.h"

#include "cli/pipes.h"
#include "cli/subcommand.h"
#include "commands/transforms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <optional>

namespace rowmend::cli {

// Nothing ties this text to the parser: an option added to operationReaders, kSettings or
// kRecipeOptions, or a changed limit such as the six pairs of --concat, has to be written here by
// hand too.
const char* const kApplyUsage =
    "apply IN OUT [--encoding NAME] [--output-encoding NAME] [--format ENTRY]\n"
    "        [--fps ENTRY] [--from ale|csv|txt|xlsx] [--to ale|csv] [--check]\n"
    "        [--no-sync] [--recipe FILE [--second FILE]...] [--save-recipe FILE]\n"
    "        OPERATION...\n"
    "      reads IN as dump does, runs the operations in the order given on every\n"
    "      row, and writes OUT as convert does (--to, or \".ale\" or \".csv\"; heading\n"
    "      entries --format and --fps, else those IN's heading names, else\n"
    "      \"VIDEO_FORMAT 1080\" and \"FPS 25\"). IN \"-\" is standard input, read as\n"
    "      --from says or as its first lines show; OUT \"-\" is standard output,\n"
    "      which needs --to; --no-sync as convert has it. An operation that fails\n"
    "      prints why and exits 1 without writing OUT; with --check, so does a log\n"
    "      in which the check finds errors (see check and convert). COLUMN names a\n"
    "      column exactly (the first of that name; \"none\" names no column).\n"
    "      Operations:\n"
    "        --set-text COLUMN TEXT\n"
    "        --case COLUMN upper|lower\n"
    "        --replace COLUMN FIND REPLACEMENT      (empty FIND: around every character)\n"
    "        --remove-path COLUMN\n"
    "        --remove-path-and-extension COLUMN\n"
    "        --chars COLUMN FIRST LAST              (digits only; empty LAST: to the end)\n"
    "        --tracks LIST                          (V,A1,...,A24 into \"Tracks\"; empty: none)\n"
    "        --sort COLUMN\n"
    "        --add-column NAME\n"
    "        --delete-column NAME\n"
    "        --rename-column OLD NEW\n"
    "        --concat TARGET SOURCE TEXT [SOURCE TEXT]...   (1 to 6 pairs; SOURCE may be\n"
    "                                               none)\n"
    "        --timecode SOURCE TARGET add|subtract|to-frames AMOUNT --rate RATE\n"
    "                   [--digits N|as-needed]     (RATE: 23.976 24 25 29.97d 29.97 30\n"
    "                                               47.952 48 50 59.94d 59.94 60 or\n"
    "                                               from-ale; digits default 7; AMOUNT is\n"
    "                                               not read by to-frames)\n"
    "        --append FILE                          (FILE's rows below, columns by name)\n"
    "        --merge-text FILE CURRENT_COLUMN NEW_COLUMN [--ignore-case]\n"
    "                   [--ignore-extension] [--first-chars N] COLUMN... --\n"
    "                                              (rows whose CURRENT_COLUMN text equals\n"
    "                                               FILE's NEW_COLUMN text get the COLUMNs\n"
    "                                               of FILE's first such row; the options,\n"
    "                                               right after NEW_COLUMN, compare the\n"
    "                                               texts without case, without their\n"
    "                                               file extension, or by their first N\n"
    "                                               characters, and then CURRENT_COLUMN\n"
    "                                               keeps its texts)\n"
    "        --merge-tc FILE CURRENT_START CURRENT_END NEW_START NEW_END|None COLUMN... --\n"
    "                                              (rows whose range meets a range of FILE,\n"
    "                                               or its NEW_START alone with None, get\n"
    "                                               the COLUMNs of FILE's last such row)\n"
    "      FILE is read as IN is, with the same --encoding; \"-\" is standard input\n"
    "      (read at most once, by its first lines). COLUMN...: the columns of\n"
    "      FILE to copy, none or more; those the log lacks are added at its end.\n"
    "      An operation's arguments are taken as they stand, even when they start\n"
    "      with \"--\"; the pairs of --concat end at the next option, the COLUMN\n"
    "      list of a merge at \"--\" (which may be left out at the end).\n"
    "      Recipes (see \"rowmend-cli recipe\"):\n"
    "        --recipe FILE                          (its steps run where it stands: after\n"
    "                                               the operations before it, before those\n"
    "                                               after it; a recipe that cannot run to\n"
    "                                               its end writes nothing and exits 1)\n"
    "        --second FILE                          (the second log of the recipes' next\n"
    "                                               append or merge, in their order; one\n"
    "                                               for each is needed)\n"
    "        --save-recipe FILE                     (writes every step that ran as a\n"
    "                                               recipe, its second logs left out, once\n"
    "                                               OUT is written)";

namespace {

// A usage error found deep in the parser; turned into UsageError at the top.
struct Refusal {
    // Goes unchanged into the UsageError, so each throw writes the complete sentence, with the
    // option or the text at fault in it.
    std::string message;
};

// Moves forward only: an argument once taken cannot be put back, so readers with an open end look
// at peek() before they decide to take.
class Cursor {
public:
    explicit Cursor(const std::vector<std::string>& args) : args_(args) {}
    bool done() const { return next_ == args_.size(); }
    // Needs done() to be false, since the index is not checked; callers test done() first in the
    // same condition.
    const std::string& peek() const { return args_[next_]; }
    // The next argument as it stands; `what` names it when there is none.
    std::string take(const std::string& option, const char* what) {
        // Callers that have just seen done() return false pass empty texts for the message, as it
        // cannot be reached from there.
        if (done())
            throw Refusal{option + " needs " + what};
        return args_[next_++];
    }

private:
    // A reference, not a copy: the vector must outlive the Cursor, as the parameter of readPlan
    // does.
    const std::vector<std::string>& args_;
    // Stays between 0 and args_.size(), because only take() raises it, after its check for the
    // end.
    std::size_t next_ = 0;
};

// trackListNamed judges the list as a whole, so a refused list is split at its commas only to find
// an entry for the message. With "V,B1,A2" the first turn reads "V" and moves to index 2, and the
// second reads "B1", which is named in the refusal.
std::vector<bool> readTracks(const std::string& list) {
    const auto tracks = trackListNamed(list);
    if (!tracks) {
        // Name the first entry that is no track.
        std::size_t from = 0;
        // Can end only by the throw. The last entry has no comma after it and is refused even if
        // it passes alone, so from never goes beyond the end of the list. An empty entry is tested
        // separately because an empty LIST as a whole means no tracks.
        for (;;) {
            const std::size_t comma = list.find(',', from);
            // Without a further comma the length is npos - from, which is more than what is left,
            // and substr cuts it to the rest of the list.
            const std::string name = list.substr(from, comma - from);
            if (!trackListNamed(name) || name.empty() || comma == std::string::npos)
                throw Refusal{"--tracks: \"" + name + "\" is no track (V, A1 ... A24)"};
            from = comma + 1;
        }
    }
    return *tracks;
}

// Returns the setting rateSettingNamed gives for the text, not the text as typed.
std::string readRate(const std::string& text) {
    const auto rate = rateSettingNamed(text);
    if (!rate)
        throw Refusal{"--rate: \"" + text + "\" is no frame rate (see --help)"};
    return *rate;
}

// A text that framesDigitsNamed does not know throws, so an empty optional returned from here
// never stands for a bad value.
std::optional<std::size_t> readDigits(const std::string& text) {
    const auto digits = framesDigitsNamed(text);
    if (!digits)
        throw Refusal{"--digits: \"" + text + "\" is neither a number from 1 to 20 nor as-needed"};
    return *digits;
}

// Declared ahead because the calls form a circle: readConcat asks isKnownOption, which looks in
// operationReaders, whose table calls readConcat.
bool isKnownOption(const std::string& arg);

// The first pair must be there; up to five more follow. In "--concat T A _ B - --sort Name" the
// pairs are A with "_" and B with "-", and --sort is left for readPlan. Only the place of a SOURCE
// is tested for an option: a TEXT is taken whatever it looks like, so a SOURCE without its TEXT
// takes the next option as its text.
ConcatOp readConcat(Cursor& args, const std::string& option) {
    ConcatOp op;
    op.request.target = args.take(option, "TARGET");
    op.request.sources[0] = args.take(option, "SOURCE");
    op.request.texts[0] = args.take(option, "a TEXT after each SOURCE");
    // The limit of 6 keeps k inside the request's sources and texts. An option the parser does not
    // know does not end the pairs; it is read as a SOURCE.
    for (std::size_t k = 1; k < 6 && !args.done() && !isKnownOption(args.peek()); ++k) {
        op.request.sources[k] = args.take(option, "SOURCE");
        op.request.texts[k] = args.take(option, "a TEXT after each SOURCE");
    }
    return op;
}

// Takes four arguments by position, then --rate and --digits in either order. Those two are not in
// the tables readPlan searches, so they are understood only right here, after AMOUNT. Without
// --digits the request keeps its own default.
TimecodeOp readTimecode(Cursor& args, const std::string& option) {
    TimecodeOp op;
    TimecodeRequest& r = op.request;
    r.source = args.take(option, "SOURCE");
    r.target = args.take(option, "TARGET");
    const std::string operation = args.take(option, "add, subtract or to-frames");
    const auto read = timecodeOperationWord(operation);
    if (!read)
        throw Refusal{option + ": \"" + operation + "\" is none of add, subtract, to-frames"};
    r.operation = *read;
    // Taken for to-frames as well, to keep the positions the same for each operation. If it is
    // left out, as in "to-frames --rate 25", "--rate" becomes the amount, the loop stops at "25",
    // and the missing rate is refused.
    r.amount = args.take(option, "AMOUNT");
    bool rate = false, digits = false;
    while (!args.done() && (args.peek() == "--rate" || args.peek() == "--digits")) {
        const std::string name = args.take(option, "");
        // A reference to one of the two flags, so that setting seen below marks the option just
        // read.
        bool& seen = name == "--rate" ? rate : digits;
        if (seen)
            throw Refusal{option + ": " + name + " given twice"};
        seen = true;
        const std::string value = args.take(name, "a value");
        if (name == "--rate")
            r.rate = readRate(value);
        else
            r.digits = readDigits(value);
    }
    // Asks the flag and not r.rate, so the test does not depend on what the request holds before a
    // rate is read.
    if (!rate)
        throw Refusal{option + " needs --rate RATE"};
    return op;
}

// The match options of a merge on text, each at most once, right after its
// match columns.
void readMatchOptions(Cursor& args, const std::string& option, MergeOptions& m) {
    // The first argument that is none of the three options ends the loop and begins the column
    // list. A column with the name of such an option can therefore be copied only if another
    // column stands before it in the list.
    std::vector<std::string> seen;
    while (!args.done() && (args.peek() == "--ignore-case" || args.peek() == "--ignore-extension" ||
                            args.peek() == "--first-chars")) {
        const std::string name = args.take(option, "");
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            throw Refusal{option + ": " + name + " given twice"};
        seen.push_back(name);
        if (name == "--ignore-case") {
            m.mergeIgnoreCase = true;
        } else if (name == "--ignore-extension") {
            m.mergeIgnoreExtension = true;
        } else {
            const std::string n = args.take(name, "N, a number of characters");
            std::size_t value = 0;
            // from_chars skips no blanks and takes no sign for an unsigned value. "12x" is read as
            // 12 but leaves end at the "x", and a number too large for size_t sets ec, so both are
            // refused; "0" is accepted and stored.
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
            if (n.empty() || ec != std::errc() || end != n.data() + n.size())
                throw Refusal{name + ": \"" + n + "\" is no whole number of characters"};
            m.mergeFirstChars = value;
        }
    }
}

// The columns to copy of a merge: every argument up to "--" or the end.
std::vector<std::string> readColumnList(Cursor& args) {
    // Options are not recognised here, so a list without "--" takes the whole rest of the command
    // line, IN and OUT included if they come later. "Scene Take -- --sort Name" gives Scene and
    // Take, drops the "--" and leaves --sort to readPlan.
    std::vector<std::string> names;
    while (!args.done()) {
        std::string arg = args.take("", "");
        if (arg == "--")
            break;
        names.push_back(std::move(arg));
    }
    return names;
}

// The takes follow the order on the command line and must not be rearranged. Only the match
// columns of the chosen kind are filled in, and mergetype tells which: 1 for timecode, 0 for text.
// A merge on timecode has no match options, so "--ignore-case" after NEW_END is taken as a column
// to copy.
MergeOp readMerge(Cursor& args, const std::string& option, bool onTimecode) {
    MergeOp op;
    op.file = args.take(option, "FILE");
    MergeOptions& m = op.options;
    m.mergetype = onTimecode ? 1 : 0;
    if (onTimecode) {
        m.currentstart = args.take(option, "CURRENT_START");
        m.currentend = args.take(option, "CURRENT_END");
        m.targetstart = args.take(option, "NEW_START");
        m.targetend = args.take(option, "NEW_END or None");
    } else {
        m.currentmergecolumn = args.take(option, "CURRENT_COLUMN");
        m.targetmergecolumn = args.take(option, "NEW_COLUMN");
        readMatchOptions(args, option, m);
    }
    m.columnstocopy = readColumnList(args);
    return op;
}

RemovePathOp readRemovePath(Cursor& args, const std::string& option, bool extension) {
    RemovePathOp op;
    op.column = args.take(option, "COLUMN");
    op.extension = extension;
    return op;
}

using Reader = std::function<Operation(Cursor&, const std::string&)>;

// Every operation by its option.
const std::map<std::string, Reader>& operationReaders() {
    // Built at the first call and then shared, so iterators from separate calls can be compared,
    // as readPlan does with find and end. A new entry is at once known to readPlan and also ends
    // the pairs of --concat. Each reader is given its option's name for use in messages.
    static const std::map<std::string, Reader> readers = {
        {"--set-text",
         [](Cursor& a, const std::string& o) -> Operation {
             SetTextOp op;
             op.column = a.take(o, "COLUMN");
             op.text = a.take(o, "TEXT");
             return op;
         }},
        {"--case",
         [](Cursor& a, const std::string& o) -> Operation {
             CaseOp op;
             op.column = a.take(o, "COLUMN");
             const std::string which = a.take(o, "upper or lower");
             if (which != "upper" && which != "lower")
                 throw Refusal{o + ": \"" + which + "\" is neither upper nor lower"};
             op.upper = which == "upper";
             return op;
         }},
        {"--replace",
         [](Cursor& a, const std::string& o) -> Operation {
             ReplaceOp op;
             op.column = a.take(o, "COLUMN");
             op.find = a.take(o, "FIND");
             op.replacement = a.take(o, "REPLACEMENT");
             return op;
         }},
        {"--remove-path",
         [](Cursor& a, const std::string& o) -> Operation { return readRemovePath(a, o, false); }},
        {"--remove-path-and-extension",
         [](Cursor& a, const std::string& o) -> Operation { return readRemovePath(a, o, true); }},
        {"--chars",
         [](Cursor& a, const std::string& o) -> Operation {
             CharsOp op;
             op.column = a.take(o, "COLUMN");
             // FIRST and LAST are kept as the text digitsOnly returns; unlike with --first-chars,
             // no Refusal is thrown here for a text that is no number.
             op.first = digitsOnly(a.take(o, "FIRST"));
             op.last = digitsOnly(a.take(o, "LAST"));
             return op;
         }},
        {"--tracks",
         [](Cursor& a, const std::string& o) -> Operation {
             TracksOp op;
             op.tracks = readTracks(a.take(o, "LIST"));
             return op;
         }},
        {"--sort",
         [](Cursor& a, const std::string& o) -> Operation {
             SortOp op;
             op.column = a.take(o, "COLUMN");
             return op;
         }},
        {"--add-column",
         [](Cursor& a, const std::string& o) -> Operation {
             return AddColumnOp{a.take(o, "NAME")};
         }},
        {"--delete-column",
         [](Cursor& a, const std::string& o) -> Operation {
             return DeleteColumnOp{a.take(o, "NAME")};
         }},
        {"--rename-column",
         [](Cursor& a, const std::string& o) -> Operation {
             RenameColumnOp op;
             op.name = a.take(o, "OLD");
             op.newName = a.take(o, "NEW");
             return op;
         }},
        {"--concat", [](Cursor& a, const std::string& o) -> Operation { return readConcat(a, o); }},
        {"--timecode",
         [](Cursor& a, const std::string& o) -> Operation { return readTimecode(a, o); }},
        {"--append",
         [](Cursor& a, const std::string& o) -> Operation { return AppendOp{a.take(o, "FILE")}; }},
        {"--merge-text",
         [](Cursor& a, const std::string& o) -> Operation { return readMerge(a, o, false); }},
        {"--merge-tc",
         [](Cursor& a, const std::string& o) -> Operation { return readMerge(a, o, true); }},
    };
    return readers;
}

// The flag that leaves writing OUT to the disk to the system.
constexpr std::string_view kNoSync = "--no-sync";

// The options that are no operation, each given at most once.
constexpr std::array<std::string_view, 6> kSettings = {
    "--encoding", "--output-encoding", "--format", "--fps", "--from", "--to"};

// The recipe options, which may stand more than once (--save-recipe once).
constexpr std::array<std::string_view, 3> kRecipeOptions = {"--recipe", "--second",
                                                            "--save-recipe"};

// Compares whole words. Options that belong inside an operation, such as --rate or --first-chars,
// are not among them, and neither is "--".
bool isKnownOption(const std::string& arg) {
    return arg == "--help" || arg == "--check" || arg == kNoSync ||
           operationReaders().contains(arg) ||
           std::find(kSettings.begin(), kSettings.end(), arg) != kSettings.end() ||
           std::find(kRecipeOptions.begin(), kRecipeOptions.end(), arg) != kRecipeOptions.end();
}

// A file a recipe option names: never standard input or output, which IN
// and OUT may be.
std::string recipeFile(Cursor& cursor, const std::string& option) {
    // A "-" after --second is let through, because readPlan counts it later among the readers of
    // standard input.
    std::string file = cursor.take(option, "FILE");
    if (option != "--second" && isStdio(file))
        throw Refusal{option + " needs a file; \"-\" is standard input or output"};
    return file;
}

// Works in two stages: the loop sorts the arguments, then the checks that depend on several of
// them follow. Arguments that are no options become IN and then OUT, wherever they stand between
// the options.
ApplyPlan readPlan(const std::vector<std::string>& args) {
    ApplyPlan plan;
    Cursor cursor(args);
    std::vector<std::string> files;
    std::map<std::string, std::string> settings;
    while (!cursor.done()) {
        const std::string arg = cursor.take("", "");
        // Returns before the later checks, so help needs neither IN nor OUT, and the rest of the
        // plan may be half filled. An error further left is still reported first, and a "--help"
        // that an operation takes as its argument, as in "--set-text Name --help", does not get
        // here.
        if (isHelpOption(arg)) {
            plan.help = true;
            return plan;
        }
        if (arg == kNoSync) {
            plan.output.sync = false;
            continue;
        }
        // The reader moves the cursor past its arguments before the loop goes on. An operation and
        // its label are added together, so both lists have the same length and the same index
        // means the same operation.
        if (const auto reader = operationReaders().find(arg); reader != operationReaders().end()) {
            plan.operations.push_back(reader->second(cursor, arg));
            plan.labels.push_back(arg);
        } else if (arg == "--check") {
            if (plan.check)
                throw Refusal{"--check given twice"};
            plan.check = true;
        } else if (arg == "--recipe") {
            // The number stored is how many operations came before the recipe. In "--set-text Name
            // x --recipe R --sort Name" it is 1: R belongs after operation 0 and before operation
            // 1. Recipes in a row share a number, and their order in plan.recipes tells them
            // apart.
            plan.recipes.push_back({recipeFile(cursor, arg), plan.operations.size()});
        } else if (arg == "--second") {
            plan.seconds.push_back(recipeFile(cursor, arg));
        } else if (arg == "--save-recipe") {
            if (!plan.saveRecipe.empty())
                throw Refusal{arg + " given twice"};
            plan.saveRecipe = recipeFile(cursor, arg);
        } else if (std::find(kSettings.begin(), kSettings.end(), arg) != kSettings.end()) {
            const std::string value = cursor.take(arg, "a value");
            // emplace leaves an existing entry alone and reports false, so a repeated setting is
            // refused even when the value is the same.
            if (!settings.emplace(arg, value).second)
                throw Refusal{arg + " given twice"};
        } else if (isOptionLike(arg)) {
            // Reached only when none of the tables has the argument, so a misspelt option is
            // reported and not taken for IN or OUT.
            throw Refusal{"unknown option " + arg};
        } else if (files.size() < 2) {
            files.push_back(arg);
        } else {
            throw Refusal{"unexpected argument \"" + arg + "\": IN and OUT are already given"};
        }
    }
    if (files.size() < 2)
        throw Refusal{"IN and OUT are needed"};
    plan.in = files[0];
    plan.out = files[1];
    // From here the settings are applied in a fixed order, whatever their order on the command
    // line; one that was not given leaves the plan's default in place.
    if (auto it = settings.find("--encoding"); it != settings.end())
        plan.input.encoding = it->second;
    if (auto it = settings.find("--from"); it != settings.end())
        if (const auto problem = setInputFormat(plan.input, it->second))
            throw Refusal{*problem};
    if (auto it = settings.find("--to"); it != settings.end())
        if (const auto problem = setOutputFormat(plan.output, it->second))
            throw Refusal{*problem};
    if (auto it = settings.find("--output-encoding"); it != settings.end())
        plan.output.encoding = it->second;
    if (auto it = settings.find("--format"); it != settings.end())
        plan.output.format = it->second;
    if (auto it = settings.find("--fps"); it != settings.end())
        plan.output.fps = it->second;
    // Has to come after the output settings above, since it judges OUT together with them.
    if (const auto problem = checkOutputOptions(plan.out, plan.output))
        throw Refusal{*problem};
    // Standard input can be read once only.
    std::size_t fromStdin = isStdio(plan.in) ? 1 : 0;
    for (const Operation& op : plan.operations)
        std::visit(
            [&](const auto& o) {
                // Picks the operations that read a second log by their having a member called
                // file, decided at compile time for each type. A new operation whose log has
                // another member name would not be counted.
                if constexpr (requires { o.file; })
                    fromStdin += isStdio(o.file) ? 1 : 0;
            },
            op);
    for (const std::string& file : plan.seconds)
        fromStdin += isStdio(file) ? 1 : 0;
    // IN "-" together with "--append -" counts 2 and is refused. Recipe files need no counting, as
    // recipeFile has already refused "-" for them.
    if (fromStdin > 1)
        throw Refusal{"standard input (-) can be read only once, as IN or as one FILE"};
    // Only the plain case is caught here. Whether the number of second logs fits the steps of the
    // recipes is not checked, since the recipes are not read in this function.
    if (!plan.seconds.empty() && plan.recipes.empty())
        throw Refusal{"--second gives a recipe's second log, and no --recipe is given"};
    return plan;
}

} // namespace

// Refusal is local to this source file, so it must not get past this function; callers see the
// variant instead. Other exceptions, such as a failed allocation, pass through.
std::variant<ApplyPlan, UsageError> parseApplyArguments(const std::vector<std::string>& args) {
    try {
        return readPlan(args);
    } catch (const Refusal& refusal) {
        return UsageError{refusal.message};
    }
}

} // namespace rowmend::cli
