#include "document/openlog.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/filenames.h"
#include "document/savefile.h"
#include "document/txtfile.h"
#include "document/utf8.h"
#include "document/xlsxfile.h"

namespace rowmend {
namespace {

// ALE and tab-separated text. Where the encoding allows it the rows are cut
// straight from the file's mapped bytes; otherwise, and for a file that does
// not decode (whose message says where), the text is decoded whole first.
LoadResult readTabSeparated(Ale& ale, const std::filesystem::path& path,
                            const std::string& inputEncoding, bool isAle,
                            const ReadLimits& limits) {
    MappedFile file;
    std::string error;
    if (!file.open(path, &error))
        return {false, std::move(error)};
    // Whatever the read made of a file that changed meanwhile may be a mix
    // of two files, or zeros where it got shorter: it is dropped.
    const auto unlessChanged = [&](LoadResult result) {
        if (!file.changed())
            return result;
        ale = Ale{};
        return loadEnds(path, changedWhileRead(path));
    };
    const auto read = [&](const LineCursor& lines) {
        return guardedLoad(ale, path, [&] {
            ReadBudget budget(limits);
            return isAle ? readAleLines(ale, lines, path, budget)
                         : readTxtLines(ale, lines, path, budget);
        });
    };
    PieceDecoder decoder(inputEncoding);
    if (decoder.kind() != InPlace::No) {
        try {
            return unlessChanged(read(LineCursor(file.bytes(), decoder)));
        } catch (const LineDecodeFailed&) {
            ale = Ale{};
        }
    }
    std::string text;
    LoadResult decoded = guardedLoad(
        ale, path, [&] { return decodeLogBytes(path, file.bytes(), inputEncoding, text); });
    if (!decoded.goesOn)
        return unlessChanged(std::move(decoded));
    if (file.changed())
        return unlessChanged({});
    return read(LineCursor(text));
}

} // namespace

LoadResult readLogFile(Ale& ale, const std::filesystem::path& path,
                       const std::string& inputEncoding, std::ostream& diagnostics,
                       const ReadLimits& limits) {
    std::string name = path.filename().string();
    if (name.ends_with(kRecoveryEnding))
        name.resize(name.size() - kRecoveryEnding.size());
    const std::string extension = asciiLower(extensionOf(name));
    if (extension == ".xlsx") {
        // The other readers refuse anything but a regular file as they open
        // it; the workbook reader opens it through the zip library.
        std::string error;
        if (!isRegularFile(path, &error))
            return {false, std::move(error)};
        return readxlsx(ale, path, {}, limits);
    }
    if (extension == ".csv")
        return readcsv(ale, path, inputEncoding, diagnostics, limits);
    return readTabSeparated(ale, path, inputEncoding, extension == ".ale", limits);
}

std::string cutOffSaveReason(const std::filesystem::path& file, const std::filesystem::path& copy) {
    return "A save into " + file.string() +
           " was cut off: it may hold part of the old log and part of the new one. The whole "
           "new log is kept beside it in " +
           copy.filename().string() + ".";
}

} // namespace rowmend
