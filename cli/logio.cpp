#include "cli/logio.h"

#include "cli/pipes.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/encoding.h"
#include "document/filenames.h"
#include "document/openlog.h"
#include "document/savefile.h"
#include "document/utf8.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace rowmend::cli {

void error(std::string_view message) {
    std::string text = "error: ";
    text.append(message);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void reportReplaced(std::size_t replaced) {
    if (replaced > 0)
        std::fprintf(stderr, "%zu characters written as ?\n", replaced);
}

std::optional<Ale> loadLog(const std::string& file, const InputOptions& options,
                           StandardInput* input) {
    std::string why;
    std::optional<Ale> ale = readLog(file, options, why, input);
    if (!ale)
        error(why);
    return ale;
}

namespace {

// `text` with every mention of `path` made `name`.
std::string renamed(std::string text, std::string_view path, std::string_view name) {
    for (std::size_t at = 0; (at = text.find(path, at)) != std::string::npos; at += name.size())
        text.replace(at, path.size(), name);
    return text;
}

// Standard input read as a log: a reader given with --from, else the one its
// first bytes call for. The readers know it by a path of the system's, which
// their messages call "standard input" instead.
LoadResult readStandardInput(Ale& ale, const InputOptions& options, StandardInput* given) {
    StandardInput own;
    StandardInput& input = given ? *given : own;
    std::string why;
    if (!given && !input.open(why))
        return {false, why};
    const LogKind kind = options.from.value_or(sniffLogKind(input.head()));
    std::ostringstream diagnostics;
    LoadResult r = readLogFile(ale, input.path(), kind, options.encoding, diagnostics);
    const std::string lines = renamed(diagnostics.str(), input.path(), kStdinName);
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    r.message = renamed(std::move(r.message), input.path(), kStdinName);
    return r;
}

} // namespace

std::optional<std::string> cutOffSaveRefusal(const std::string& file) {
    // A log a cut-off save may have left part old, part new is not read:
    // what a script made of it could overwrite the one whole copy there is.
    if (isStdio(file))
        return std::nullopt;
    const std::filesystem::path copy = recoveryCopyOf(file);
    if (copy.empty())
        return std::nullopt;
    return loadEnds(file, cutOffSaveReason(file, copy) +
                              " Put that copy in its place, or remove it, and run this again.")
        .message;
}

void reportLoad(const LoadResult& r) {
    if (!r.message.empty())
        std::fprintf(stderr, "%s\n", r.message.c_str());
    if (!r.note.empty())
        std::fprintf(stderr, "%s\n", r.note.c_str());
}

std::optional<Ale> readLog(const std::string& file, const InputOptions& options, std::string& why,
                           StandardInput* input) {
    if (auto refusal = cutOffSaveRefusal(file)) {
        why = std::move(*refusal);
        return std::nullopt;
    }
    Ale ale;
    // Standard output may carry the document; the readers' diagnostic lines
    // go with the messages to standard error.
    const LoadResult r = isStdio(file) ? readStandardInput(ale, options, input)
                         : options.from
                             ? readLogFile(ale, file, *options.from, options.encoding, std::cerr)
                             : readLogFile(ale, file, options.encoding, std::cerr);
    if (!r.goesOn) {
        why = r.message.empty() ? "could not load " + placeName(file) : r.message;
        return std::nullopt;
    }
    reportLoad(r);
    return ale;
}

std::optional<OutputKind> outputKindOf(const std::string& path) {
    const std::string extension = asciiLower(extensionOf(path));
    if (extension == ".ale")
        return OutputKind::Ale;
    if (extension == ".csv")
        return OutputKind::Csv;
    return std::nullopt;
}

std::optional<std::string> setInputFormat(InputOptions& options, const std::string& name) {
    options.from = logKindNamed(name);
    if (!options.from)
        return "--from \"" + name + "\" is none of ale, csv, txt, xlsx";
    return std::nullopt;
}

std::optional<std::string> setOutputFormat(OutputOptions& options, const std::string& name) {
    if (name == "ale")
        options.to = OutputKind::Ale;
    else if (name == "csv")
        options.to = OutputKind::Csv;
    else
        return "--to \"" + name + "\" is neither ale nor csv";
    return std::nullopt;
}

namespace {

// The format OUT is written in: --to, else its extension; nothing for
// standard output without --to.
std::optional<OutputKind> formatOf(const std::string& out, const OutputOptions& options) {
    if (options.to)
        return options.to;
    return isStdio(out) ? std::nullopt : outputKindOf(out);
}

} // namespace

std::optional<std::string> checkOutputOptions(const std::string& out,
                                              const OutputOptions& options) {
    const std::optional<OutputKind> kind = formatOf(out, options);
    if (!kind && isStdio(out))
        return "standard output (-) needs the format to write: --to ale or --to csv";
    if (!kind)
        return "cannot tell the format of " + out +
               ": its extension is neither .ale nor .csv (--to ale or --to csv gives it)";
    if (*kind != OutputKind::Ale)
        return std::nullopt;
    if (options.fps && !isFpsEntry(*options.fps))
        return "--fps \"" + *options.fps + "\" is no frame-rate entry (such as \"FPS 25\")";
    if (options.format && !isFormatEntry(*options.format))
        return "--format \"" + *options.format +
               "\" is no video or film format entry (such as \"VIDEO_FORMAT 1080\")";
    if (!isKnownEncoding(options.encoding))
        return "unknown output encoding \"" + options.encoding + "\"";
    return std::nullopt;
}

LogFormat logFormatOf(const std::string& out, const Ale& head, const OutputOptions& options) {
    if (formatOf(out, options) == OutputKind::Csv)
        return LogFormat::csvFile();
    // A format or rate the log names but no list holds is written as the log
    // has it; the defaults are for logs that name none (CSV, XLSX, text).
    const OutputHeading own = outputHeadingOf(head.header);
    const auto ownEntry = [](const std::optional<std::string>& known,
                             const std::optional<HeadingEntry>& unknown) {
        return known     ? known
               : unknown ? std::optional<std::string>(unknown->written)
                         : std::nullopt;
    };
    return LogFormat::ale(
        options.format.value_or(
            ownEntry(own.format, own.unknownFormat).value_or("VIDEO_FORMAT 1080")),
        options.fps.value_or(ownEntry(own.fps, own.unknownFps).value_or("FPS 25")),
        options.encoding);
}

bool writeLog(const std::string& out, const Ale& ale, const OutputOptions& options) {
    const LogFormat format = logFormatOf(out, ale, options);
    const WriteResult r =
        isStdio(out)
            ? writeLogTo(writeOutput, ale, format)
            : writeLogFile(out, ale, format, options.sync ? SaveSync::AsWritten : SaveSync::None);
    if (!r.ok) {
        if (!r.error.empty())
            error(r.error);
        return false;
    }
    reportReplaced(r.replaced);
    return true;
}

} // namespace rowmend::cli
