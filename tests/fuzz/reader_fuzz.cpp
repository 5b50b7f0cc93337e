// Every reader survives any input: the fixtures, and workbooks made here, are
// mutated many times over (bytes flipped, cut, inserted, chunks repeated or
// dropped; for workbooks also the XML inside the zip) and each result is fed
// through the CSV, XLSX, ALE and tab-separated text readers. Each call must
// return, leave the document's columns of equal length, and carry a message
// when it ends the load. Built with ROWMEND_SANITIZE=ON, a memory fault or
// undefined behaviour stops the run as well.
//
// Usage: reader_fuzz [fixtures-folder [rounds-per-input]]
// Without a round count, the fixtures share about 3000 mutated inputs (120 at
// most each) and every workbook part gets 120, so the run stays bounded as
// fixtures are added.
// Seeds are fixed, so a failure repeats; the run prints how to repeat one input.

#include "document/alefile.h"
#include "document/csvfile.h"
#include "document/txtfile.h"
#include "document/xlsxfile.h"
#include "xlsxmaker.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace rowmend;
using namespace rowmend::testsupport;

namespace {

constexpr std::size_t maxInputBytes = 64 * 1024;

// Bytes and pieces that steer the readers into their special cases.
const std::vector<std::string> tokens = {"\"",
                                         "'",
                                         ",",
                                         ";",
                                         "\t",
                                         "|",
                                         "\r",
                                         "\n",
                                         "\r\n",
                                         "\"\"",
                                         std::string(1, '\0'),
                                         "\xEF\xBB\xBF",
                                         "\xFF\xFE",
                                         "\xFE\xFF",
                                         "\xFF",
                                         "\x80",
                                         "\xC3",
                                         "Column",
                                         "Data",
                                         "\t\t\t",
                                         "<",
                                         ">",
                                         "&",
                                         "&amp;",
                                         "&#0;",
                                         "_x0000_",
                                         "_x000D_",
                                         "<![CDATA[",
                                         "]]>",
                                         "r=\"XFE1\"",
                                         "r=\"A1048577\"",
                                         "r=\"ZZZZZZZZZZ99999999999999999999\"",
                                         "t=\"s\"",
                                         "t=\"inlineStr\"",
                                         "t=\"b\"",
                                         "t=\"e\"",
                                         "t=\"d\"",
                                         "s=\"1\"",
                                         "s=\"99999\"",
                                         "<v>1e308</v>",
                                         "<v>-1</v>",
                                         "<v>nan</v>",
                                         "<v>2958466</v>",
                                         "<v>60</v>",
                                         "<v>4294967296</v>",
                                         "</row>",
                                         "<row>",
                                         "<c>",
                                         "</c>",
                                         "<si><t>x</t></si>",
                                         "/../../",
                                         "date1904=\"1\"",
                                         "<!--",
                                         "-->",
                                         "<?pi x?>",
                                         "<!DOCTYPE w [<!ENTITY e \"x\">]>",
                                         "encoding=\"UTF-16\"",
                                         "encoding=\"ISO-8859-1\"",
                                         "<v>2024-01-01T23:59:59.6Z</v>",
                                         "numFmtId=\"46\"",
                                         "numFmtId=\"27\"",
                                         "\xED\xA0\x80",
                                         "\xF4\x90\x80\x80"};

std::string mutate(std::string data, std::mt19937& rng) {
    auto pick = [&](std::size_t n) {
        return n == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::size_t steps = 1 + pick(4);
    for (std::size_t s = 0; s < steps; ++s) {
        const std::size_t at = pick(data.size() + 1);
        switch (pick(7)) {
        case 0: // flip a bit
            if (!data.empty())
                data[std::min(at, data.size() - 1)] ^= static_cast<char>(1u << pick(8));
            break;
        case 1: // overwrite a byte with a random one
            if (!data.empty())
                data[std::min(at, data.size() - 1)] = static_cast<char>(pick(256));
            break;
        case 2: // cut the end off
            data.resize(at);
            break;
        case 3: { // insert random bytes
            std::string bytes(1 + pick(16), '\0');
            for (char& c : bytes)
                c = static_cast<char>(pick(256));
            data.insert(at, bytes);
            break;
        }
        case 4: // insert a token
            data.insert(at, tokens[pick(tokens.size())]);
            break;
        case 5: { // repeat a chunk somewhere else
            if (data.empty())
                break;
            const std::size_t from = pick(data.size());
            const std::size_t len = 1 + pick(std::min<std::size_t>(data.size() - from, 512));
            const std::string chunk = data.substr(from, len);
            data.insert(pick(data.size() + 1), chunk);
            break;
        }
        case 6: { // drop a chunk
            if (data.empty())
                break;
            const std::size_t len = 1 + pick(std::min<std::size_t>(data.size() - at + 1, 256));
            data.erase(std::min(at, data.size() - 1), len);
            break;
        }
        }
        if (data.size() > maxInputBytes)
            data.resize(maxInputBytes);
    }
    return data;
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Workbooks that reach every kind of cell: shared and rich strings, inline
// strings, numbers and dates in both systems, truth values, errors, formulas.
std::vector<WorkbookPlan> workbooks() {
    const std::string strings = sharedStringsXml(
        {"<t>Name</t>", "<t>Start</t>", "<r><t>ri</t></r><r><t>ch</t></r><rPh><t>x</t></rPh>",
         "<t xml:space=\"preserve\"> a_x000D_b </t>"});
    const std::string styles =
        stylesXml({{164, "yyyy-mm-dd hh:mm"}, {165, "[h]:mm:ss"}, {166, "\"d\"0;[Red]0"}},
                  {0, 14, 22, 164, 165, 166, 47, 27});
    std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v>"
                       "</c><c r=\"C1\"><v>3.5</v></c><c r=\"E1\" t=\"inlineStr\"><is><t>T</t>"
                       "</is></c></row>";
    for (int r = 2; r < 12; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 4) +
                "</v></c><c r=\"B" + n + "\" s=\"" + std::to_string(r % 8) + "\"><v>" +
                std::to_string(45000 + r * 13.37) + "</v></c><c r=\"C" + n +
                "\" t=\"b\"><v>1</v></c><c r=\"D" + n + "\" t=\"e\"><v>#N/A</v></c><c r=\"E" + n +
                "\" t=\"str\"><f>A1</f><v>x</v></c></row>";
    }
    rows += "<row><c><v>1</v></c><c t=\"inlineStr\"><is><r><t>a</t></r></is></c></row>";
    return {
        WorkbookPlan({sheetXml(rows), sheetXml("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")},
                     strings, styles),
        WorkbookPlan({sheetXml(rows)}, strings, styles, true, true),
        WorkbookPlan({sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>N</t></is></c>"
                               "</row><row r=\"3\"><c r=\"B3\"><v>1</v></c></row>")}),
    };
}

struct Run {
    fs::path dir;
    std::size_t inputs = 0;
    std::size_t calls = 0;
    std::size_t failures = 0;
    // Per reader: calls, and loads that went on; shows the inputs reach past
    // the readers' first checks.
    std::map<std::string, std::pair<std::size_t, std::size_t>> reach;
    // Where the CSV reader's diagnostic line for each file without rows goes:
    // nowhere, as thousands of them would bury the summary.
    std::ostream diagnostics{nullptr};

    // The properties every reader keeps, whatever it was given.
    void check(const char* reader, const Ale& ale, const LoadResult& r, const std::string& input,
               const std::string& label) {
        ++calls;
        auto& [called, wentOn] = reach[reader];
        ++called;
        wentOn += r.goesOn ? 1 : 0;
        std::string fault;
        if (ale.body.size() != ale.keys.size())
            fault = "columns and names differ in number";
        for (const auto& column : ale.body)
            if (column.size() != ale.rowCount())
                fault = "columns differ in length";
        if (!r.goesOn && r.message.empty())
            fault = "the load ended without a message";
        if (fault.empty())
            return;
        ++failures;
        const fs::path keep =
            dir.parent_path() / ("reader_fuzz_failure_" + std::to_string(failures));
        writeBytes(keep, input);
        std::cerr << reader << " on " << label << ": " << fault << " (input kept in " << keep
                  << ")\n";
    }

    void feed(const std::string& input, const std::string& label, bool workbook) {
        ++inputs;
        const fs::path file = dir / (workbook ? "input.xlsx" : "input.csv");
        writeBytes(file, input);
        {
            Ale ale;
            check("readxlsx", ale, readxlsx(ale, file), input, label);
        }
        {
            // Tiny pieces put the piece boundaries of the large-part reader
            // everywhere in the markup.
            Ale ale;
            check("readxlsx", ale, readxlsx(ale, file, XlsxLimits{.pieceBytes = 24}), input, label);
        }
        if (workbook)
            return; // the text readers see zip bytes often enough among the others
        for (const char* encoding : {"cp1255", "utf-8"}) {
            Ale ale;
            check("readcsv", ale, readcsv(ale, file, encoding, diagnostics), input, label);
            std::string text;
            const LoadResult decoded = decodelog(file, encoding, text);
            check("decodelog", Ale{}, decoded, input, label);
            if (!decoded.goesOn)
                continue;
            Ale fromAle;
            check("readale", fromAle, readale(fromAle, text, file), input, label);
            Ale fromTxt;
            check("readtxt", fromTxt, readtxt(fromTxt, text, file), input, label);
        }
        // The text readers also get the raw bytes, valid UTF-8 or not.
        Ale fromAle;
        check("readale", fromAle, readale(fromAle, input, file), input, label);
        Ale fromTxt;
        check("readtxt", fromTxt, readtxt(fromTxt, input, file), input, label);
    }
};

} // namespace

int main(int argc, char** argv) {
    const fs::path fixtures = argc > 1 ? fs::path(argv[1]) : fs::path(ROWMEND_FIXTURES);
    const bool roundsGiven = argc > 2;
    std::size_t rounds = roundsGiven ? std::strtoul(argv[2], nullptr, 10) : 120;

    std::string tmpl = (fs::temp_directory_path() / "rowmend_fuzz_XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        std::cerr << "reader_fuzz: cannot make a temporary folder\n";
        return 2;
    }
    Run run;
    run.dir = fs::path(tmpl) / "work";
    fs::create_directory(run.dir);

    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(fixtures))
        if (entry.is_regular_file())
            seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty()) {
        std::cerr << "reader_fuzz: no fixtures in " << fixtures << "\n";
        return 2;
    }

    const std::size_t workbookRounds = rounds;
    if (!roundsGiven)
        rounds = std::clamp<std::size_t>(3000 / seeds.size(), 10, 120);

    std::uint32_t seed = 1;
    auto mutateAndFeed = [&](const std::string& original, const std::string& name, bool workbook,
                             auto&& pack) {
        std::mt19937 rng(seed);
        run.feed(pack(original), name + " unchanged", workbook);
        for (std::size_t i = 0; i < rounds; ++i) {
            run.feed(pack(mutate(original, rng)),
                     name + " seed " + std::to_string(seed) + " round " + std::to_string(i),
                     workbook);
        }
        ++seed;
    };
    const auto asIs = [](std::string bytes) { return bytes; };

    for (const fs::path& file : seeds)
        mutateAndFeed(readBytes(file), file.filename().string(), false, asIs);
    rounds = workbookRounds;

    const fs::path zipFile = run.dir / "made.xlsx";
    const std::vector<WorkbookPlan> books = workbooks();
    for (std::size_t b = 0; b < books.size(); ++b) {
        const std::vector<ZipPart> parts = workbookParts(books[b]);
        const std::string name = "workbook " + std::to_string(b);
        if (!writeZip(zipFile, parts)) {
            std::cerr << "reader_fuzz: cannot write " << zipFile << "\n";
            return 2;
        }
        // The packed file itself, mostly caught by the zip layer...
        const std::string packed = readBytes(zipFile);
        mutateAndFeed(packed, name, true, asIs);
        mutateAndFeed(packed, name + " as text", false, asIs);
        // ...and each XML part mutated inside an intact zip, which reaches the
        // workbook, sheet, string and style parsers.
        for (std::size_t p = 0; p < parts.size(); ++p) {
            mutateAndFeed(parts[p].data, name + " part " + parts[p].name, true,
                          [&](std::string xml) {
                              std::vector<ZipPart> changed = parts;
                              changed[p].data = std::move(xml);
                              writeZip(zipFile, changed);
                              return readBytes(zipFile);
                          });
        }
    }

    if (run.failures == 0)
        fs::remove_all(fs::path(tmpl));
    for (const auto& [reader, counts] : run.reach)
        std::cout << reader << ": " << counts.first << " calls, " << counts.second
                  << " loads went on\n";
    std::cout << "reader_fuzz: " << run.inputs << " inputs, " << run.calls << " reader calls\n"
              << (run.calls - run.failures) << " passed, " << run.failures << " failed\n";
    return run.failures == 0 ? 0 : 1;
}
