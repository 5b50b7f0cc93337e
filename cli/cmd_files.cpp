// The subcommands "dump", "convert", "search-text" and "check": the program's
// readers and writers for scripts and for checking files without the window.

#include "cli/checkreport.h"
#include "cli/logio.h"
#include "cli/pipes.h"
#include "cli/streamed.h"
#include "cli/subcommand.h"
#include "commands/operation.h"
#include "document/searchtext.h"
#include "document/snapshot.h"
#include "document/utf8.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend::cli {
namespace {

// Streamed a block at a time: the snapshot of a big log never stands whole
// in memory.
bool writeSnapshotToStdout(const Ale& ale) {
    // The && makes the line feed follow only a snapshot whose every block went out; a failure of
    // either write comes back as false, which dumpCommand turns into kFailed.
    return writeSnapshot(ale, writeOutput) && writeOutput("\n");
}

// FILE arguments, "--name VALUE" options and "--name" flags, each at most
// once; help when -h or --help stands among them.
struct Arguments {
    // When this is set, parse stopped early: files may be empty and no count was checked, so a
    // command must test help before it touches files[0].
    bool help = false;
    // Without help, parse returns exactly the fileCount entries it was asked for, which is why the
    // commands index this with no size check of their own.
    std::vector<std::string> files;
    // Keyed by the name without its dashes. A flag is stored with an empty value, so its presence
    // is asked with contains(), never by looking at the value.
    std::map<std::string, std::string> options;

    // The fallback stands in only for an option that was not given. One given as empty stays
    // empty: --prefix '' yields "" and not the default "*".
    std::string option(const std::string& name, std::string fallback) const {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
};

// Three outcomes: nothing, after the error and the usage went to standard error (the callers
// return kBadArguments); a result with help set, possibly incomplete; or a result with exactly
// fileCount files and options from the two lists only. `known` names take a value, `flags` do not.
std::optional<Arguments> parse(const char* usage, const std::vector<std::string>& args,
                               std::size_t fileCount, std::initializer_list<std::string_view> known,
                               std::initializer_list<std::string_view> flags = {}) {
    Arguments parsed;
    // The first mistake ends the loop, so one run reports one bad argument, followed by the usage.
    bool ok = true;
    bool filesOnly = false; // after "--", a FILE may start with a dash
    for (std::size_t i = 0; ok && i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Once "--" was seen this test comes first, so a later "--help" or even a second "--" is
        // taken as a file name.
        if (filesOnly || (arg != "--" && !isOptionLike(arg))) {
            parsed.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
            continue;
        }
        // Help wins over missing files and over anything wrong after it, but not over a mistake
        // before it, which has ended the loop already. As the value of an option ("--column
        // --help") it is no request for help, since the option has consumed it.
        if (isHelpOption(arg)) {
            parsed.help = true;
            return parsed;
        }
        // An argument with a single dash, such as "-x", gets the empty name, which is in neither
        // list and so ends as an unknown option.
        const std::string name = arg.starts_with("--") ? arg.substr(2) : std::string();
        // Flags are looked up first and leave i alone, so the argument after a flag is read on its
        // own. emplace refuses a key that is there already, which is how a repetition is noticed.
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
            if (!parsed.options.emplace(name, "").second) {
                error("option " + arg + " given twice");
                ok = false;
            }
        } else if (std::find(known.begin(), known.end(), name) == known.end()) {
            error("unknown option " + arg);
            // The next branch keeps args[++i] in range: with three arguments and the option at i =
            // 2, i + 1 equals the size and the value is missing.
            ok = false;
        } else if (i + 1 == args.size()) {
            error("option " + arg + " needs a value");
            // The value is taken whatever it looks like, so "--delimiter --" makes "--" the
            // delimiter. `arg` is a reference to the option's own element, so the message below
            // still names the option after ++i.
            ok = false;
        } else if (!parsed.options.emplace(name, args[++i]).second) {
            error("option " + arg + " given twice");
            ok = false;
        }
    }
    // A wrong number of files has no message of its own; the usage line alone tells it.
    if (ok && parsed.files.size() == fileCount)
        return parsed;
    std::fprintf(stderr, "usage: rowmend-cli %s\n", usage);
    return std::nullopt;
}

// --encoding and --from; nothing after reporting a bad --from.
std::optional<InputOptions> inputOptionsOf(const Arguments& parsed) {
    // Shared by all four commands, so each reads a log with the same defaults. The encoding name
    // is passed on as given, without a check here.
    InputOptions options;
    options.encoding = parsed.option("encoding", "cp1255");
    // Asked by presence, so that an empty --from reaches setInputFormat too instead of counting as
    // not given.
    if (parsed.options.contains("from"))
        if (const auto problem = setInputFormat(options, parsed.option("from", ""))) {
            error(*problem);
            return std::nullopt;
        }
    return options;
}

// The text starts with the subcommand's name and has no final line feed because parse prints it
// after "usage: rowmend-cli " and adds the line feed itself.
constexpr const char* kDumpUsage =
    "dump FILE [--encoding NAME] [--from ale|csv|txt|xlsx]\n"
    "      reads an ALE, CSV, XLSX or tab-separated text file as the window opens it\n"
    "      (ALE and text decoded with NAME, default cp1255, unless a byte-order mark\n"
    "      or valid UTF-8 says otherwise) and prints the document as one line of\n"
    "      undo-snapshot JSON. FILE \"-\" is standard input, read as --from says or\n"
    "      else as its first lines show: ALE by its \"Heading\" or \"Column\" line,\n"
    "      XLSX by its zip signature, otherwise CSV. --from also reads a file\n"
    "      whatever its extension";

int dumpCommand(const std::vector<std::string>& args) {
    const auto parsed = parse(kDumpUsage, args, 1, {"encoding", "from"});
    if (!parsed)
        return kBadArguments;
    if (parsed->help) {
        printHelp("dump");
        return 0;
    }
    const auto input = inputOptionsOf(*parsed);
    if (!input)
        return kBadArguments;
    const std::string& in = parsed->files[0];
    StandardInput standardInput;
    // Opened once, before either way of reading, and the same object is handed to both
    // dumpStreamed and loadLog.
    if (!openStandardInput(in, standardInput))
        return kFailed;
    // A status, 0 included, means the streamed run settled the command. No status means it did
    // not, and the log is loaded whole below.
    if (const auto status = exitStatusOf(dumpStreamed(in, *input, &standardInput)))
        return *status;
    const auto ale = loadLog(in, *input, &standardInput);
    if (!ale)
        return kFailed;
    return writeSnapshotToStdout(*ale) ? 0 : kFailed;
}

// The options named here are also listed in convertCommand's call of parse, and the default
// encoding is repeated there; a change to one needs the other.
constexpr const char* kConvertUsage =
    "convert IN OUT [--encoding NAME] [--output-encoding NAME] [--fps ENTRY]\n"
    "        [--format ENTRY] [--from ale|csv|txt|xlsx] [--to ale|csv] [--check]\n"
    "        [--no-sync]\n"
    "      reads IN as dump does and writes OUT in the format --to names, else by\n"
    "      its extension: \".csv\", or \".ale\" encoded in --output-encoding\n"
    "      (default cp1255) with the heading entries --format and --fps; where one\n"
    "      is not given, the entry IN's own heading names (a later format line\n"
    "      winning; one no list holds as IN writes it), else \"VIDEO_FORMAT 1080\"\n"
    "      and \"FPS 25\". IN's other heading entries (TAPE, UNC, the other format,\n"
    "      ...) are written too. IN \"-\" is standard input (see dump); OUT \"-\" is\n"
    "      standard output, which needs --to. --check checks the log as OUT will\n"
    "      be written (see check; its findings on standard error) and writes\n"
    "      nothing when it has errors. OUT reaches the disk before the run ends;\n"
    "      --no-sync leaves that to the system (scratch files in pipelines)";

int convertCommand(const std::vector<std::string>& args) {
    const auto parsed =
        parse(kConvertUsage, args, 2,
              {"encoding", "output-encoding", "fps", "format", "from", "to"}, {"check", "no-sync"});
    if (!parsed)
        return kBadArguments;
    if (parsed->help) {
        printHelp("convert");
        return 0;
    }
    const std::string& out = parsed->files[1];
    OutputOptions options;
    // Set only when given: an entry left unset is what lets the heading of IN supply it, so no
    // default may be filled in here.
    if (parsed->options.contains("fps"))
        options.fps = parsed->option("fps", "");
    if (parsed->options.contains("format"))
        options.format = parsed->option("format", "");
    options.encoding = parsed->option("output-encoding", "cp1255");
    options.sync = !parsed->options.contains("no-sync");
    // Everything that can be refused is refused before the input is read.
    std::optional<std::string> problem;
    // --to goes into the options before checkOutputOptions looks at them, and a refused --to skips
    // that check, so only one problem is reported.
    if (parsed->options.contains("to"))
        problem = setOutputFormat(options, parsed->option("to", ""));
    if (!problem)
        problem = checkOutputOptions(out, options);
    if (problem) {
        error(*problem);
        return kBadArguments;
    }
    const auto input = inputOptionsOf(*parsed);
    if (!input)
        return kBadArguments;
    const std::string& in = parsed->files[0];
    StandardInput standardInput;
    if (!openStandardInput(in, standardInput))
        return kFailed;
    // The check looks at the whole log before a byte is written.
    const bool check = parsed->options.contains("check");
    if (!check)
        if (const auto status =
                exitStatusOf(convertStreamed(in, *input, &standardInput, out, options, {}, {})))
            return *status;
    // Reached with --check, or when the streamed run gave no status.
    const auto ale = loadLog(in, *input, &standardInput);
    if (!ale)
        return kFailed;
    // Stands before writeLog so that errors leave OUT unwritten; warnings alone are printed and
    // let the writing go on.
    if (check && !passesCheck(out, *ale, options))
        return kFailed;
    return writeLog(out, *ale, options) ? 0 : kFailed;
}

constexpr const char* kSearchTextUsage =
    "search-text FILE --column NAME [--prefix P] [--suffix S] [--delimiter D]\n"
    "        [--encoding NAME] [--from ale|csv|txt|xlsx]\n"
    "      writes the search text of column NAME (its non-empty cells, each between\n"
    "      P and S, default \"*\", joined by D, default \"|\") in cp1255 to standard\n"
    "      output. FILE \"-\" is standard input (see dump)";

int searchTextCommand(const std::vector<std::string>& args) {
    const auto parsed = parse(kSearchTextUsage, args, 1,
                              {"column", "prefix", "suffix", "delimiter", "encoding", "from"});
    if (!parsed)
        return kBadArguments;
    if (parsed->help) {
        printHelp("search-text");
        return 0;
    }
    // parse knows no required options, so this one is tested here, after help, and the usage is
    // printed by hand.
    if (!parsed->options.contains("column")) {
        error("--column NAME is needed");
        std::fprintf(stderr, "usage: rowmend-cli %s\n", kSearchTextUsage);
        return kBadArguments;
    }
    const auto input = inputOptionsOf(*parsed);
    if (!input)
        return kBadArguments;
    const auto ale = loadLog(parsed->files[0], *input);
    if (!ale)
        return kFailed;
    const std::string name = parsed->option("column", "");
    const Column* cells = ale->column(name);
    if (!cells) {
        error("no column named \"" + name + "\" in " + placeName(parsed->files[0]));
        return kFailed;
    }
    // With the defaults, the cells "A", "" and "B" give *A*|*B*, the empty cell leaving no trace.
    const Encoded bytes = searchTextBytes(searchText(*cells, parsed->option("prefix", "*"),
                                                     parsed->option("suffix", "*"),
                                                     parsed->option("delimiter", "|")));
    // Tested before writeOutput, so a text that cannot be encoded puts nothing on standard output.
    if (!bytes.ok) {
        error(bytes.error);
        return kFailed;
    }
    if (!writeOutput(bytes.bytes))
        return kFailed;
    // Replaced characters are reported only once the output is written, and the status stays 0.
    reportReplaced(bytes.replaced);
    return 0;
}

constexpr const char* kCheckUsage =
    "check LOG [--encoding NAME] [--from ale|csv|txt|xlsx] [--rate RATE]\n"
    "        [--output-encoding NAME] [--json]\n"
    "      reads LOG as dump does and checks it for what an editing system would\n"
    "      refuse and what Save ALE would change. Prints one line a finding,\n"
    "      LOG:ROW:COLUMN: SEVERITY: ID: MESSAGE (ROW counted from 1 as the table\n"
    "      shows rows, COLUMN the column's name, - for none; SEVERITY error or\n"
    "      warning), then \"LOG: N errors, M warnings\"; with --json one JSON\n"
    "      array of {row, column, severity, id, message} instead. RATE is the\n"
    "      rate of the timecodes (23.976 24 25 29.97d 29.97 30 47.952 48 50\n"
    "      59.94d 59.94 60, or from-ale, the default: the heading's FPS entry);\n"
    "      --output-encoding the encoding Save ALE writes (default cp1255). LOG\n"
    "      \"-\" is standard input (see dump). Exit status 0 without errors\n"
    "      (warnings allowed), 1 with errors or when LOG cannot be read";

int checkCommand(const std::vector<std::string>& args) {
    const auto parsed =
        parse(kCheckUsage, args, 1, {"encoding", "from", "rate", "output-encoding"}, {"json"});
    if (!parsed)
        return kBadArguments;
    if (parsed->help) {
        printHelp("check");
        return 0;
    }
    CheckOptions options;
    const std::string rate = parsed->option("rate", "from-ale");
    const auto setting = rateSettingNamed(rate);
    options.encoding = parsed->option("output-encoding", "cp1255");
    std::optional<std::string> problem;
    // The rate is tested first, so two bad values give one message. The encoding was filled just
    // above, which makes dereferencing it valid.
    if (!setting)
        problem = "--rate \"" + rate + "\" is no frame rate (see --help)";
    else if (!isKnownEncoding(*options.encoding))
        problem = "unknown output encoding \"" + *options.encoding + "\"";
    if (problem) {
        error(*problem);
        return kBadArguments;
    }
    // Dereferenced only here, after an unknown rate has returned.
    options.rate = *setting;
    const auto input = inputOptionsOf(*parsed);
    if (!input)
        return kBadArguments;
    const std::string& log = parsed->files[0];
    const auto ale = loadLog(log, *input);
    if (!ale)
        return kFailed;
    // Unlike passesCheck, no heading is put into the options here.
    const std::vector<Finding> findings = checkLog(*ale, options);
    const FindingCount count = countFindings(findings);
    const std::string place = placeName(log);
    // The findings are this command's result and go to standard output, where passesCheck uses
    // standard error. The JSON form leaves out the count line, so the output remains one parsable
    // array.
    const bool written =
        writeOutput(parsed->options.contains("json")
                        ? findingsJson(*ale, findings)
                        : findingLines(place, *ale, findings) + countLine(place, count));
    // Errors found and output that could not be written share one status; a script cannot tell
    // them apart by it.
    return !written ? kFailed : count.errors > 0 ? kFailed : 0;
}

// The usage is the same constant parse prints on a mistake, so help and error output cannot drift
// apart.
const Registration dumpRegistration("dump",
                                    {"prints a log as the window reads it, as one line of JSON",
                                     kDumpUsage, "rowmend-cli dump day01_camera.ale"},
                                    dumpCommand);
// Several examples share one string, split by line feeds.
const Registration convertRegistration(
    "convert",
    {"reads a log and writes it as ALE or CSV", kConvertUsage,
     "rowmend-cli convert day01_sound.csv day01_sound.ale --output-encoding utf-8\n"
     "rowmend-cli convert day01_camera.ale day01_camera.csv\n"
     "cat day01_camera.ale | rowmend-cli convert - - --to csv | head"},
    convertCommand);
const Registration
    searchTextRegistration("search-text",
                           {"prints one column's values as a search text", kSearchTextUsage,
                            "rowmend-cli search-text day01_camera.ale --column Name > names.txt"},
                           searchTextCommand);
const Registration checkRegistration(
    "check",
    {"checks a log for what an editing system would refuse", kCheckUsage,
     "rowmend-cli check day01_camera.ale\n"
     "rowmend-cli check day01_camera.ale --rate 25 --output-encoding utf-8 --json"},
    checkCommand);

} // namespace
} // namespace rowmend::cli
