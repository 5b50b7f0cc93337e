// The XML inside a workbook. Mutated zip bytes rarely get past the archive's
// checksums, so here the input holds the parts themselves, separated by NUL
// bytes (worksheet, shared strings, styles, workbook, workbook relationships;
// an empty or missing piece leaves that part out or as made) and is packed
// into a sound workbook before it is read. For inputs of odd length the
// reader takes the markup in small pieces, which puts their boundaries
// everywhere in it. Every input is read a second time with every cell going
// through the XML parser, and both readings must agree.
#include "document/xlsxfile.h"
#include "fuzztarget.h"
#include "xlsxmaker.h"

using namespace rowmend;
using namespace rowmend::testsupport;

ROWMEND_FUZZ_TARGET(xlsxparts) {
    const std::vector<std::string> pieces = fuzz::splitAtNul(input);
    const auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };
    std::vector<ZipPart> parts =
        workbookParts(WorkbookPlan({piece(0)}, piece(1), piece(2), pieces.size() % 2 == 0));
    for (ZipPart& part : parts) {
        if (part.name == "xl/workbook.xml" && !piece(3).empty())
            part.data = piece(3);
        if (part.name == "xl/_rels/workbook.xml.rels" && !piece(4).empty())
            part.data = piece(4);
        part.stored = true; // packing is not what is tested here
    }
    const std::filesystem::path file = fuzz::scratchFolder() / "parts.xlsx";
    if (!writeZip(file, parts))
        fuzz::fault("cannot pack the workbook");
    XlsxLimits limits;
    if (input.size() % 2 == 1)
        limits.pieceBytes = 24 + input.size() % 64;
    Ale ale;
    const LoadResult direct = readxlsx(ale, file, limits);
    fuzz::checkLoad(ale, direct);
    limits.plainCellsDirect = false;
    Ale parsed;
    const LoadResult viaParser = readxlsx(parsed, file, limits);
    if (direct.goesOn != viaParser.goesOn || direct.message != viaParser.message ||
        ale.keys != parsed.keys || !(ale.body == parsed.body))
        fuzz::fault("plain cells read otherwise than through the parser");
}
