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
            return read(LineCursor(file.bytes(), decoder));
        } catch (const LineDecodeFailed&) {
            ale = Ale{};
        }
    }
    std::string text;
    LoadResult decoded = guardedLoad(
        ale, path, [&] { return decodeLogBytes(path, file.bytes(), inputEncoding, text); });
    if (!decoded.goesOn)
        return decoded;
    return read(LineCursor(text));
}

} // namespace

LogKind logKindOf(const std::filesystem::path& path) {
    const std::string extension = asciiLower(extensionOf(path.filename().string()));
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

} // namespace rowmend
