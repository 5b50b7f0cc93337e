#include "document/openlog.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/filenames.h"
#include "document/fileread.h"
#include "document/savefile.h"
#include "document/txtfile.h"
#include "document/utf8.h"
#include "document/xlsxfile.h"

#include <optional>
#include <string_view>

namespace rowmend {
namespace {

// The text of a file in the encoding its bytes name (ownEncoding), its mark
// dropped: UTF-8 as the bytes stand, UTF-16 decoded into `decoded`. Nothing
// when they name none, or do not decode in the one they name: such a file is
// read in the chosen encoding, as it always was.
std::optional<std::string_view> textInOwnEncoding(std::string_view bytes, OwnEncoding own,
                                                  std::string& decoded) {
    const std::string_view rest = bytes.substr(markLength(own));
    switch (own) {
    case OwnEncoding::Utf8:
        return rest; // ownEncoding has found it well-formed
    case OwnEncoding::Utf8Mark:
        if (isValidUtf8(rest))
            return rest;
        break;
    case OwnEncoding::Utf16LeMark:
    case OwnEncoding::Utf16BeMark:
        // "utf-16" takes the byte order from the mark and drops it.
        if (decodeBytes(bytes, "utf-16", decoded))
            return std::string_view(decoded);
        break;
    case OwnEncoding::None:
        break;
    }
    return std::nullopt;
}

// ALE and tab-separated text. A file whose bytes name their encoding is read
// in it, and the load says so when it is not the chosen one. Otherwise, where
// the chosen encoding allows it, the rows are cut straight from the file's
// mapped bytes; else, and for a file that does not decode (whose message says
// where), the text is decoded whole first.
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
    const OwnEncoding own = ownEncoding(file.bytes());
    std::string ownDecoded;
    if (const auto text = textInOwnEncoding(file.bytes(), own, ownDecoded)) {
        LoadResult result = read(LineCursor(*text));
        if (result.goesOn && !isOwnEncoding(inputEncoding, own)) {
            const std::string name(ownEncodingName(own));
            result.note =
                "Read as " + name + ": the file is " + name + ", not " + inputEncoding + ".";
        }
        return unlessChanged(std::move(result));
    }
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

LogKind logKindOf(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    if (name.ends_with(kRecoveryEnding))
        name.resize(name.size() - kRecoveryEnding.size());
    const std::string extension = asciiLower(extensionOf(name));
    if (extension == ".xlsx")
        return LogKind::Xlsx;
    if (extension == ".csv")
        return LogKind::Csv;
    return extension == ".ale" ? LogKind::Ale : LogKind::Txt;
}

LoadResult readLogFile(Ale& ale, const std::filesystem::path& path,
                       const std::string& inputEncoding, std::ostream& diagnostics,
                       const ReadLimits& limits) {
    return readLogFile(ale, path, logKindOf(path), inputEncoding, diagnostics, limits);
}

LoadResult readLogFile(Ale& ale, const std::filesystem::path& path, LogKind kind,
                       const std::string& inputEncoding, std::ostream& diagnostics,
                       const ReadLimits& limits) {
    switch (kind) {
    case LogKind::Xlsx: {
        // The other readers refuse anything but a regular file as they open
        // it; the workbook reader opens it through the zip library.
        std::string error;
        if (!isRegularFile(path, &error))
            return {false, std::move(error)};
        return readxlsx(ale, path, {}, limits);
    }
    case LogKind::Csv:
        return readcsv(ale, path, inputEncoding, diagnostics, limits);
    case LogKind::Ale:
    case LogKind::Txt:
        break;
    }
    return readTabSeparated(ale, path, inputEncoding, kind == LogKind::Ale, limits);
}

std::string cutOffSaveReason(const std::filesystem::path& file, const std::filesystem::path& copy) {
    return "A save into " + file.string() +
           " was cut off: it may hold part of the old log and part of the new one. The whole "
           "new log is kept beside it in " +
           copy.filename().string() + ".";
}

} // namespace rowmend
