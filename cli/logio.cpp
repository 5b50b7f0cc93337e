#include "cli/logio.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/encoding.h"
#include "document/filenames.h"
#include "document/openlog.h"
#include "document/savefile.h"
#include "document/utf8.h"

#include <cstdio>
#include <iostream>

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

std::optional<Ale> loadLog(const std::string& file, const std::string& encoding) {
    std::string why;
    std::optional<Ale> ale = readLog(file, encoding, why);
    if (!ale)
        error(why);
    return ale;
}

std::optional<Ale> readLog(const std::string& file, const std::string& encoding, std::string& why) {
    // A log a cut-off save may have left part old, part new is not read:
    // what a script made of it could overwrite the one whole copy there is.
    if (const std::filesystem::path copy = recoveryCopyOf(file); !copy.empty()) {
        why = loadEnds(file, cutOffSaveReason(file, copy) +
                                 " Put that copy in its place, or remove it, and run this again.")
                  .message;
        return std::nullopt;
    }
    Ale ale;
    // Standard output may carry the document; the readers' diagnostic lines
    // go with the messages to standard error.
    const LoadResult r = readLogFile(ale, file, encoding, std::cerr);
    if (!r.goesOn) {
        why = r.message.empty() ? "could not load " + file : r.message;
        return std::nullopt;
    }
    if (!r.message.empty())
        std::fprintf(stderr, "%s\n", r.message.c_str());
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

std::optional<std::string> checkOutputOptions(const std::string& out,
                                              const OutputOptions& options) {
    const std::optional<OutputKind> kind = outputKindOf(out);
    if (!kind)
        return "cannot tell the format of " + out + ": its extension is neither .ale nor .csv";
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

bool writeLog(const std::string& out, const Ale& ale, const OutputOptions& options) {
    const OutputHeading own = outputHeadingOf(ale.header);
    const std::string format = options.format.value_or(own.format.value_or("VIDEO_FORMAT 1080"));
    const std::string fps = options.fps.value_or(own.fps.value_or("FPS 25"));
    const WriteResult r = outputKindOf(out) == OutputKind::Csv
                              ? writeCsv(out, ale)
                              : writeAle(out, ale, format, fps, options.encoding);
    if (!r.ok) {
        error(r.error);
        return false;
    }
    reportReplaced(r.replaced);
    return true;
}

} // namespace rowmend::cli
