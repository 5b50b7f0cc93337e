#include "cli/applyplan.h"

#include "cli/pipes.h"
#include "cli/subcommand.h"
#include "commands/transforms.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace rowmend::cli {

const char* const kApplyUsage =
    "apply IN OUT [--encoding NAME] [--output-encoding NAME] [--format ENTRY]\n"
    "        [--fps ENTRY] [--from ale|csv|txt|xlsx] [--to ale|csv] [--no-sync]\n"
    "        OPERATION...\n"
    "      reads IN as dump does, runs the operations in the order given on every\n"
    "      row, and writes OUT as convert does (--to, or \".ale\" or \".csv\"; heading\n"
    "      entries --format and --fps, else those IN's heading names, else\n"
    "      \"VIDEO_FORMAT 1080\" and \"FPS 25\"). IN \"-\" is standard input, read as\n"
    "      --from says or as its first lines show; OUT \"-\" is standard output,\n"
    "      which needs --to; --no-sync as convert has it. An operation that fails\n"
    "      prints why and exits 1 without writing OUT. COLUMN names a column\n"
    "      exactly (the first of that name; \"none\" names no column). Operations:\n"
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
    "        --merge-text FILE CURRENT_COLUMN NEW_COLUMN COLUMN... --\n"
    "                                              (rows whose CURRENT_COLUMN text equals\n"
    "                                               FILE's NEW_COLUMN text get the COLUMNs\n"
    "                                               of FILE's first such row)\n"
    "        --merge-tc FILE CURRENT_START CURRENT_END NEW_START NEW_END|None COLUMN... --\n"
    "                                              (rows whose range meets a range of FILE,\n"
    "                                               or its NEW_START alone with None, get\n"
    "                                               the COLUMNs of FILE's last such row)\n"
    "      FILE is read as IN is, with the same --encoding; \"-\" is standard input\n"
    "      (read at most once, by its first lines). COLUMN...: the columns of\n"
    "      FILE to copy, none or more; those the log lacks are added at its end.\n"
    "      An operation's arguments are taken as they stand, even when they start\n"
    "      with \"--\"; the pairs of --concat end at the next option, the COLUMN\n"
    "      list of a merge at \"--\" (which may be left out at the end).";

namespace {

// A usage error found deep in the parser; turned into UsageError at the top.
struct Refusal {
    std::string message;
};

class Cursor {
public:
    explicit Cursor(const std::vector<std::string>& args) : args_(args) {}
    bool done() const { return next_ == args_.size(); }
    const std::string& peek() const { return args_[next_]; }
    // The next argument as it stands; `what` names it when there is none.
    std::string take(const std::string& option, const char* what) {
        if (done())
            throw Refusal{option + " needs " + what};
        return args_[next_++];
    }

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

std::vector<bool> readTracks(const std::string& list) {
    const auto tracks = trackListNamed(list);
    if (!tracks) {
        // Name the first entry that is no track.
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = list.find(',', from);
            const std::string name = list.substr(from, comma - from);
            if (!trackListNamed(name) || name.empty() || comma == std::string::npos)
                throw Refusal{"--tracks: \"" + name + "\" is no track (V, A1 ... A24)"};
            from = comma + 1;
        }
    }
    return *tracks;
}

std::string readRate(const std::string& text) {
    const auto rate = rateSettingNamed(text);
    if (!rate)
        throw Refusal{"--rate: \"" + text + "\" is no frame rate (see --help)"};
    return *rate;
}

std::optional<std::size_t> readDigits(const std::string& text) {
    const auto digits = framesDigitsNamed(text);
    if (!digits)
        throw Refusal{"--digits: \"" + text + "\" is neither a number from 1 to 20 nor as-needed"};
    return *digits;
}

bool isKnownOption(const std::string& arg);

ConcatOp readConcat(Cursor& args, const std::string& option) {
    ConcatOp op;
    op.request.target = args.take(option, "TARGET");
    op.request.sources[0] = args.take(option, "SOURCE");
    op.request.texts[0] = args.take(option, "a TEXT after each SOURCE");
    for (std::size_t k = 1; k < 6 && !args.done() && !isKnownOption(args.peek()); ++k) {
        op.request.sources[k] = args.take(option, "SOURCE");
        op.request.texts[k] = args.take(option, "a TEXT after each SOURCE");
    }
    return op;
}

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
    r.amount = args.take(option, "AMOUNT");
    bool rate = false, digits = false;
    while (!args.done() && (args.peek() == "--rate" || args.peek() == "--digits")) {
        const std::string name = args.take(option, "");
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
    if (!rate)
        throw Refusal{option + " needs --rate RATE"};
    return op;
}

// The columns to copy of a merge: every argument up to "--" or the end.
std::vector<std::string> readColumnList(Cursor& args) {
    std::vector<std::string> names;
    while (!args.done()) {
        std::string arg = args.take("", "");
        if (arg == "--")
            break;
        names.push_back(std::move(arg));
    }
    return names;
}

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

bool isKnownOption(const std::string& arg) {
    return arg == "--help" || arg == kNoSync || operationReaders().contains(arg) ||
           std::find(kSettings.begin(), kSettings.end(), arg) != kSettings.end();
}

ApplyPlan readPlan(const std::vector<std::string>& args) {
    ApplyPlan plan;
    Cursor cursor(args);
    std::vector<std::string> files;
    std::map<std::string, std::string> settings;
    while (!cursor.done()) {
        const std::string arg = cursor.take("", "");
        if (isHelpOption(arg)) {
            plan.help = true;
            return plan;
        }
        if (arg == kNoSync) {
            plan.output.sync = false;
            continue;
        }
        if (const auto reader = operationReaders().find(arg); reader != operationReaders().end()) {
            plan.operations.push_back(reader->second(cursor, arg));
            plan.labels.push_back(arg);
        } else if (std::find(kSettings.begin(), kSettings.end(), arg) != kSettings.end()) {
            const std::string value = cursor.take(arg, "a value");
            if (!settings.emplace(arg, value).second)
                throw Refusal{arg + " given twice"};
        } else if (isOptionLike(arg)) {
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
    if (const auto problem = checkOutputOptions(plan.out, plan.output))
        throw Refusal{*problem};
    // Standard input can be read once only.
    std::size_t fromStdin = isStdio(plan.in) ? 1 : 0;
    for (const Operation& op : plan.operations)
        std::visit(
            [&](const auto& o) {
                if constexpr (requires { o.file; })
                    fromStdin += isStdio(o.file) ? 1 : 0;
            },
            op);
    if (fromStdin > 1)
        throw Refusal{"standard input (-) can be read only once, as IN or as one FILE"};
    return plan;
}

} // namespace

std::variant<ApplyPlan, UsageError> parseApplyArguments(const std::vector<std::string>& args) {
    try {
        return readPlan(args);
    } catch (const Refusal& refusal) {
        return UsageError{refusal.message};
    }
}

} // namespace rowmend::cli
