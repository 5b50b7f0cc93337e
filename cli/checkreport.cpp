#include "cli/checkreport.h"

#include "cli/pipes.h"
#include "document/aleheading.h"
#include "document/lines.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace rowmend::cli {
namespace {

std::string rowText(const Finding& f) {
    return f.row ? std::to_string(*f.row + 1) : std::string("-");
}

// The column's name on one line: a tab or a line break of it is a blank, so
// that a finding stays one line (the JSON form has the name as it is).
std::string columnText(const Ale& ale, const Finding& f) {
    if (!f.column || *f.column >= ale.keys.size())
        return "-";
    std::string name = ale.keys[*f.column];
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return name;
}

// The heading lines an ALE written in this format carries, as a reader of it
// would take them.
std::vector<std::string> writtenHeading(const Ale& ale, const LogFormat& format) {
    std::string text;
    appendAleHeading(text, ale.header, format.headingFormat, format.headingFPS);
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(text))
        lines.emplace_back(line);
    return lines;
}

} // namespace

std::string findingLines(std::string_view log, const Ale& ale,
                         const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) {
        out.append(log);
        out += ':' + rowText(f) + ':' + columnText(ale, f) + ": ";
        out.append(severityName(f.severity()));
        out += ": ";
        out.append(f.id());
        out += ": " + f.message + '\n';
    }
    return out;
}

std::string countLine(std::string_view log, FindingCount count) {
    return std::string(log) + ": " + countedNoun(count.errors, "error") + ", " +
           countedNoun(count.warnings, "warning") + "\n";
}

std::string findingsJson(const Ale& ale, const std::vector<Finding>& findings) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const Finding& f : findings) {
        nlohmann::ordered_json item;
        item["row"] = f.row ? nlohmann::ordered_json(*f.row + 1) : nlohmann::ordered_json();
        item["column"] = f.column && *f.column < ale.keys.size()
                             ? nlohmann::ordered_json(ale.keys[*f.column])
                             : nlohmann::ordered_json();
        item["severity"] = severityName(f.severity());
        item["id"] = f.id();
        item["message"] = f.message;
        array.push_back(std::move(item));
    }
    // Cells are valid UTF-8 by now; anything else is replaced, never thrown.
    return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool passesCheck(const std::string& out, const Ale& ale, const OutputOptions& options) {
    CheckOptions check;
    const LogFormat format = logFormatOf(out, ale, options);
    if (format.csv) {
        check.encoding.reset();
    } else {
        check.encoding = format.encoding;
        check.heading = writtenHeading(ale, format);
    }
    const std::vector<Finding> findings = checkLog(ale, check);
    if (findings.empty())
        return true;
    const std::string place = placeName(out);
    const FindingCount count = countFindings(findings);
    const std::string text = findingLines(place, ale, findings) + countLine(place, count);
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (count.errors == 0)
        return true;
    error(place + " not written: the log has " + countedNoun(count.errors, "error") +
          " an editing system may refuse (--check)");
    return false;
}

} // namespace rowmend::cli
