#include "document/openlog.h"

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/filenames.h"
#include "document/savefile.h"
#include "document/txtfile.h"
#include "document/utf8.h"
#include "document/xlsxfile.h"

namespace rowmend {

LoadResult readLogFile(Ale& ale, const std::filesystem::path& path,
                       const std::string& inputEncoding, std::ostream& diagnostics) {
    const std::string extension = asciiLower(extensionOf(path.filename().string()));
    if (extension == ".xlsx") {
        // The other readers refuse anything but a regular file as they open
        // it; the workbook reader opens it through the zip library.
        std::string error;
        if (!isRegularFile(path, &error))
            return {false, std::move(error)};
        return readxlsx(ale, path);
    }
    if (extension == ".csv")
        return readcsv(ale, path, inputEncoding, diagnostics);
    std::string text;
    LoadResult decoded = decodelog(path, inputEncoding, text);
    if (!decoded.goesOn)
        return decoded;
    if (extension == ".ale")
        return readale(ale, text, path);
    return readtxt(ale, text, path);
}

} // namespace rowmend
