#pragma once

// Makes small XLSX workbooks for tests: the XML parts written programmatically
// and packed with libzip, so every case shows exactly the markup it is about.

#include <zip.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rowmend::testsupport {

struct ZipPart {
    std::string name;
    std::string data;
    bool stored = false; // kept uncompressed, so its bytes can be found in the file
};

// Writes a zip archive of the parts; false when libzip refuses.
inline bool writeZip(const std::filesystem::path& file, const std::vector<ZipPart>& parts) {
    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (const ZipPart& p : parts) {
        // The buffers live in `parts` until zip_close has read them.
        zip_source_t* src = zip_source_buffer(zip, p.data.data(), p.data.size(), 0);
        const zip_int64_t index =
            src ? zip_file_add(zip, p.name.c_str(), src, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(zip);
            return false;
        }
        if (p.stored)
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    return zip_close(zip) == 0;
}

inline constexpr std::string_view mainNs =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view relNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A worksheet around the given sheetData content.
inline std::string sheetXml(std::string_view rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" +
           std::string(mainNs) + "\" xmlns:r=\"" + std::string(relNs) + "\"><sheetData>" +
           std::string(rows) + "</sheetData></worksheet>";
}

// A shared-string table; each entry is the inner markup of one <si>.
inline std::string sharedStringsXml(const std::vector<std::string>& items) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" +
                      std::string(mainNs) + "\" count=\"" + std::to_string(items.size()) + "\">";
    for (const auto& si : items)
        xml += "<si>" + si + "</si>";
    return xml + "</sst>";
}

struct NumFmt {
    int id;
    std::string code;
};

// A style sheet whose cell style i uses number format xfFormats[i].
inline std::string stylesXml(const std::vector<NumFmt>& numFmts,
                             const std::vector<int>& xfFormats) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"" +
                      std::string(mainNs) + "\"><numFmts count=\"" +
                      std::to_string(numFmts.size()) + "\">";
    for (const auto& f : numFmts) {
        std::string code;
        for (char c : f.code) {
            if (c == '"')
                code += "&quot;";
            else if (c == '&')
                code += "&amp;";
            else if (c == '<')
                code += "&lt;";
            else
                code += c;
        }
        xml += "<numFmt numFmtId=\"" + std::to_string(f.id) + "\" formatCode=\"" + code + "\"/>";
    }
    xml += "</numFmts><cellXfs count=\"" + std::to_string(xfFormats.size()) + "\">";
    for (int id : xfFormats)
        xml += "<xf numFmtId=\"" + std::to_string(id) + "\" fontId=\"0\" applyNumberFormat=\"1\"/>";
    return xml + "</cellXfs></styleSheet>";
}

// What goes into a workbook. Sheets are listed in workbook order but stored
// under names in the reverse order, so a reader that takes the first part by
// file name rather than by workbook order reads the wrong sheet.
struct WorkbookPlan {
    // A constructor rather than an aggregate, so a case names only what it needs.
    WorkbookPlan(std::vector<std::string> sheets_ = {}, std::string sharedStrings_ = {},
                 std::string styles_ = {}, bool date1904_ = false, bool absoluteTargets_ = false)
        : sheets(std::move(sheets_)), sharedStrings(std::move(sharedStrings_)),
          styles(std::move(styles_)), date1904(date1904_), absoluteTargets(absoluteTargets_) {}

    std::vector<std::string> sheets; // full worksheet XML, workbook order
    std::string sharedStrings;       // empty: no shared-string part
    std::string styles;              // empty: no style part
    bool date1904 = false;
    bool absoluteTargets = false; // "/xl/worksheets/..." instead of "worksheets/..."
    // Per sheet, as far as given: its name (empty: "Sheet" and its number) and
    // its state ("hidden", "veryHidden"; empty: none written).
    std::vector<std::string> names;
    std::vector<std::string> states;
};

inline std::vector<ZipPart> workbookParts(const WorkbookPlan& plan) {
    std::vector<ZipPart> parts;
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
                        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" "
                        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    parts.push_back({"[Content_Types].xml", types});
    parts.push_back(
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"" +
             std::string(relNs) +
             "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});

    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" +
                           std::string(mainNs) + "\" xmlns:r=\"" + std::string(relNs) + "\">";
    if (plan.date1904)
        workbook += "<workbookPr date1904=\"1\"/>";
    workbook += "<sheets>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string prefix = plan.absoluteTargets ? "/xl/" : "";
    for (std::size_t i = 0; i < plan.sheets.size(); ++i) {
        const std::string id = "rIdSheet" + std::to_string(i + 1);
        const std::string file =
            "worksheets/sheet" + std::to_string(plan.sheets.size() - i) + ".xml";
        const std::string name = i < plan.names.size() && !plan.names[i].empty()
                                     ? plan.names[i]
                                     : "Sheet" + std::to_string(i + 1);
        const std::string state = i < plan.states.size() && !plan.states[i].empty()
                                      ? " state=\"" + plan.states[i] + "\""
                                      : "";
        workbook += "<sheet name=\"" + name + "\" sheetId=\"" + std::to_string(i + 1) + "\"" +
                    state + " r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"" + std::string(relNs) +
                "/worksheet\" Target=\"" + prefix + file + "\"/>";
        parts.push_back({"xl/" + file, plan.sheets[i]});
    }
    workbook += "</sheets></workbook>";
    if (!plan.sharedStrings.empty()) {
        rels += "<Relationship Id=\"rIdStrings\" Type=\"" + std::string(relNs) +
                "/sharedStrings\" Target=\"" + prefix + "sharedStrings.xml\"/>";
        parts.push_back({"xl/sharedStrings.xml", plan.sharedStrings});
    }
    if (!plan.styles.empty()) {
        rels += "<Relationship Id=\"rIdStyles\" Type=\"" + std::string(relNs) +
                "/styles\" Target=\"" + prefix + "styles.xml\"/>";
        parts.push_back({"xl/styles.xml", plan.styles});
    }
    rels += "</Relationships>";
    parts.push_back({"xl/workbook.xml", workbook});
    parts.push_back({"xl/_rels/workbook.xml.rels", rels});
    return parts;
}

inline bool writeWorkbook(const std::filesystem::path& file, const WorkbookPlan& plan) {
    return writeZip(file, workbookParts(plan));
}

} // namespace rowmend::testsupport
