/*
 * Loads one worksheet of an XLSX package into an Ale table. Control runs from the package's root
 * relationships to the workbook part, then through that part's own relationships to the first
 * visible worksheet, the shared strings and the styles. Strings and styles have to be read before
 * the sheet, because its cells refer to both by index. Faults found on the way end in readxlsx,
 * which turns them into a failed LoadResult.
 */
#include "document/xlsxfile.h"

#include "document/utf8.h"
#include "document/xlsx/fault.h"
#include "document/xlsx/numberformat.h"
#include "document/xlsx/sheet.h"
#include "document/xlsx/xmlpieces.h"
#include "document/xlsx/zippart.h"

#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend::xlsx {
namespace {

struct Relationship {
    // Compared only by its ending, such as "/worksheet", so the namespace in front of it does not
    // matter.
    std::string type;
    std::string target; // a part name within the package
};

// Resolves a relationship target against the folder of the part that owns it.
std::string resolveTarget(const std::string& folder, std::string_view target) {
    // A leading slash means the package root, so the folder is left out. With folder "xl/",
    // "/xl/a.xml" gives "xl/a.xml" and "../docs/a.xml" gives "docs/a.xml".
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : folder + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The last segment sets start to size + 1, which ends the loop; a trailing slash only yields
    // one more empty segment, dropped below.
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string seg = joined.substr(start, slash - start);
        if (seg == "..") {
            // A ".." above the package root is ignored.
            if (!parts.empty())
                parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// Keeps the trailing slash so that names can be appended directly: "xl/workbook.xml" gives "xl/",
// a name without a folder gives "".
std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relationships of a part, by id; empty when it has none.
std::map<std::string, Relationship> relationshipsOf(zip_t* zip, const std::string& part,
                                                    const XlsxLimits& limits) {
    const std::string folder = folderOf(part);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part name stands for the
    // package itself and gives "_rels/.rels".
    const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    std::map<std::string, Relationship> rels;
    std::string text;
    pugi::xml_document doc;
    if (!readSmallPart(zip, relsName, limits, text, doc))
        return rels;
    forChildren(child(doc, "Relationships"), "Relationship", [&](pugi::xml_node r) {
        // An external target is no part name, so it must not be resolved against the folder.
        if (std::string_view(attribute(r, "TargetMode").value()) == "External")
            return;
        // When an Id occurs twice, the later entry replaces the earlier one.
        rels[attribute(r, "Id").value()] = {attribute(r, "Type").value(),
                                            resolveTarget(folder, attribute(r, "Target").value())};
    });
    return rels;
}

// With several matches the first in the string order of the ids wins, not the first in the file:
// "rId10" comes before "rId2".
std::optional<std::string> targetOfType(const std::map<std::string, Relationship>& rels,
                                        std::string_view typeTail) {
    for (const auto& [id, rel] : rels)
        if (rel.type.ends_with(typeTail))
            return rel.target;
    return std::nullopt;
}

void readWorkbook(Ale& ale, const std::filesystem::path& path, const XlsxLimits& limits,
                  ReadBudget& budget) {
    // Stays open to the end of the function, since each part below is opened through its handle.
    const Zip zip = openZip(path);
    const auto rootRels = relationshipsOf(zip.get(), "", limits);
    const std::string workbookPart =
        targetOfType(rootRels, "/officeDocument").value_or("xl/workbook.xml");
    std::string workbookText;
    pugi::xml_document workbook;
    if (!readSmallPart(zip.get(), workbookPart, limits, workbookText, workbook))
        fail("The file is not an XLSX workbook: it has no workbook part.");
    const pugi::xml_node wb = child(workbook, "workbook");
    const std::string_view date1904Flag = attribute(child(wb, "workbookPr"), "date1904").value();
    const bool date1904 = date1904Flag == "1" || date1904Flag == "true";

    const auto rels = relationshipsOf(zip.get(), workbookPart, limits);
    // The sheet the user sees first: hidden ones hold old takes, lookup tables
    // and the like. Chart sheets hold no cells.
    std::optional<std::string> sheetPart;
    std::string sheetName;
    bool anyWorksheet = false;
    forChildren(child(wb, "sheets"), "sheet", [&](pugi::xml_node sheet) {
        const auto it = rels.find(attribute(sheet, "id").value());
        // Once a sheet is chosen the remaining ones are passed over.
        if (sheetPart || it == rels.end() || !it->second.type.ends_with("/worksheet"))
            return;
        // Set before the hidden test, so that the failure below can tell a workbook with only
        // hidden worksheets from one with none.
        anyWorksheet = true;
        const std::string_view state = attribute(sheet, "state").value();
        if (equalsIgnoreAsciiCase(state, "hidden") || equalsIgnoreAsciiCase(state, "veryHidden"))
            return;
        sheetPart = it->second.target;
        // Only messages show the name; spreadsheets allow 31 characters.
        appendValidUtf8(sheetName, cutAfterCodePoints(attribute(sheet, "name").value(), 80));
    });
    if (!sheetPart)
        fail(anyWorksheet ? "The workbook has no visible worksheet: every one of them is hidden."
                          : "The workbook has no worksheet.");

    // Without this part the table stays empty, and a cell that names a shared string is then
    // reported as damage.
    StringTable sharedStrings;
    if (const auto part = targetOfType(rels, "/sharedStrings"))
        if (auto in = PartStream::open(zip.get(), *part, limits.maxPartBytes))
            sharedStrings = readSharedStrings(*in, limits);
    // Without styles, numeric cells are read as plain numbers, not dates.
    std::vector<DateFormat> styles;
    if (const auto part = targetOfType(rels, "/styles"))
        if (auto in = PartStream::open(zip.get(), *part, limits.maxPartBytes))
            styles = readStyles(*in, limits);

    auto sheetIn = PartStream::open(zip.get(), *sheetPart, limits.maxPartBytes);
    if (!sheetIn)
        damaged("its worksheet \"" + sheetName + "\" (" + *sheetPart + ") is missing");
    // The context only refers to the strings and styles, and shared cells keep just an index, so
    // sharedStrings must live until fillDocument has copied the texts.
    const SheetCells cells =
        readSheet(*sheetIn, sheetName, {sharedStrings, styles, date1904}, limits);
    fillDocument(ale, cells, sharedStrings, limits, budget);
    // fillDocument returns without touching the table when the sheet has no cell with a value.
    if (ale.keys.empty())
        fail("The " + cells.label + " holds no column names.");
}

} // namespace
} // namespace rowmend::xlsx

namespace rowmend {

LoadResult readxlsx(Ale& ale, const std::filesystem::path& path, const XlsxLimits& limits,
                    const ReadLimits& readLimits) {
    return guardedLoad(ale, path, [&]() -> LoadResult {
        try {
            ReadBudget budget(readLimits);
            xlsx::readWorkbook(ale, path, limits, budget);
        } catch (const xlsx::XlsxFault& fault) {
            // The caller gets an empty table with the reason, never a partly filled one. Other
            // exceptions pass on to guardedLoad.
            ale = Ale{};
            return loadEnds(path, fault.reason);
        }
        return {true, {}};
    });
}

} // namespace rowmend
