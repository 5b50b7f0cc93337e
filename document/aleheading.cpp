#include "document/aleheading.h"

#include "document/utf8.h"

#include <algorithm>
#include <span>

namespace rowmend {
namespace {

bool listed(std::span<const std::string_view> entries, std::string_view text) {
    return std::find(entries.begin(), entries.end(), text) != entries.end();
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

std::string tabsToBlanks(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

std::string blanksToTabs(std::string_view entry) {
    std::string out(entry);
    std::replace(out.begin(), out.end(), ' ', '\t');
    return out;
}

// The keywords that mark a line of several pairs: those the field writes.
bool isPairKeyword(std::string_view field) {
    static constexpr std::string_view keywords[] = {"FIELD_DELIM",  "VIDEO_FORMAT", "FILM_FORMAT",
                                                    "AUDIO_FORMAT", "FPS",          "TAPE"};
    return std::find(std::begin(keywords), std::end(keywords), field) != std::end(keywords);
}

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

// "35mm,4perf" as other tools write it, with any blanks around the comma and
// before "perf": the perforation count, or nothing.
std::optional<char> filmPerfs(std::string_view value) {
    if (!value.starts_with("35mm"))
        return std::nullopt;
    std::size_t i = skipBlanks(value, 4);
    if (i == value.size() || value[i] != ',')
        return std::nullopt;
    i = skipBlanks(value, i + 1);
    if (i == value.size() || value[i] < '2' || value[i] > '4')
        return std::nullopt;
    const char perfs = value[i];
    i = skipBlanks(value, i + 1);
    if (value.substr(i) != "perf")
        return std::nullopt;
    return perfs;
}

// The program's own entry a keyword and value (tabs read as blanks) stand
// for, or nothing.
std::optional<std::string> knownEntry(std::string_view keyword, std::string_view value) {
    std::string full(keyword);
    full += ' ';
    full += value;
    if (listed(fpsEntries, full) || listed(videoFormatEntries, full) ||
        listed(filmFormatEntries, full))
        return full;
    // Editing systems write 23.976 so.
    if (keyword == "FPS" && value == "23.98")
        return "FPS 23.976";
    if (keyword == "FILM_FORMAT")
        if (const auto perfs = filmPerfs(value))
            return std::string("FILM_FORMAT 35mm, ") + *perfs + " perf";
    if (keyword == "FIELD_DELIM" && value == "TABS")
        return full;
    if (keyword == "AUDIO_FORMAT" && equalsIgnoreAsciiCase(value, "48khz"))
        return "AUDIO_FORMAT 48khz";
    return std::nullopt;
}

HeadingEntry makeEntry(std::string keyword, std::string value, std::string written) {
    HeadingEntry entry{std::move(keyword), std::move(value), std::move(written), std::nullopt};
    entry.known = knownEntry(entry.keyword, tabsToBlanks(entry.value));
    return entry;
}

bool holdsNothing(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The entries of one heading line that holds more than blanks and tabs.
void appendEntriesOfLine(std::vector<HeadingEntry>& entries, std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        // A line without a tab: the keyword ends at the first blank.
        const std::size_t blank = line.find(' ');
        const std::string_view keyword = line.substr(0, blank);
        const std::string_view value =
            blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        entries.push_back(makeEntry(std::string(keyword), std::string(value), std::string(line)));
        return;
    }
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::size_t keywords = 0;
    for (std::size_t i = 0; i < fields.size(); i += 2)
        keywords += isPairKeyword(fields[i]) ? 1 : 0;
    if (keywords < 2) {
        entries.push_back(makeEntry(std::string(line.substr(0, tab)),
                                    std::string(line.substr(tab + 1)), std::string(line)));
        return;
    }
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        const std::string_view keyword = fields[i];
        const std::string_view value = i + 1 < fields.size() ? fields[i + 1] : std::string_view();
        std::string written = std::string(keyword) + '\t' + std::string(value);
        // Trailing tabs and blanks hold no entry. Every pair is written with
        // its tab, so none can read as the "Column" line.
        if (holdsNothing(written))
            continue;
        entries.push_back(makeEntry(std::string(keyword), std::string(value), std::move(written)));
    }
}

// Calls `each` with the heading lines the warning looks at: those before the
// first empty line, every tab read as a blank.
template <typename Fn> void forEachCheckedLine(const std::vector<std::string>& header, Fn each) {
    for (const std::string& raw : header) {
        if (raw.empty())
            break;
        each(tabsToBlanks(raw));
    }
}

std::string_view keywordOf(std::string_view entry) {
    return entry.substr(0, entry.find_first_of(" \t"));
}

// An entry given to the writer as the line it writes.
std::string asHeadingLine(std::string_view entry) {
    return entry.find('\t') != std::string_view::npos ? std::string(entry) : blanksToTabs(entry);
}

// An entry of the log's own written again: in the program's own form where
// it knows the entry, else as the log has it; always one line.
std::string rewritten(const HeadingEntry& entry) {
    std::string line = entry.known
                           ? entry.keyword + '\t' + entry.known->substr(entry.keyword.size() + 1)
                           : entry.written;
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

} // namespace

std::string HeadingEntry::text() const {
    return tabsToBlanks(written);
}

bool isFpsEntry(std::string_view text) {
    return listed(fpsEntries, text);
}

bool isFormatEntry(std::string_view text) {
    return listed(videoFormatEntries, text) || listed(filmFormatEntries, text);
}

std::vector<HeadingEntry> headingEntries(const std::vector<std::string>& header) {
    const auto heading = std::find(header.begin(), header.end(), "Heading");
    std::vector<HeadingEntry> entries;
    for (auto it = heading == header.end() ? header.begin() : heading + 1;
         it != header.end() && *it != "Column"; ++it)
        if (!holdsNothing(*it))
            appendEntriesOfLine(entries, *it);
    return entries;
}

HeadingCheck syncheader(const std::vector<std::string>& header) {
    HeadingCheck check;
    for (const HeadingEntry& entry : headingEntries(header)) {
        if (!entry.known)
            continue;
        if (isFpsEntry(*entry.known))
            check.fps = entry.known;
        else if (listed(videoFormatEntries, *entry.known))
            check.videoFormat = entry.known;
        else if (listed(filmFormatEntries, *entry.known))
            check.filmFormat = entry.known;
    }

    // The three tests run independently on every line; only the film sentence
    // ends without a line feed, as the warning has always read.
    struct Rule {
        std::string_view keyword;
        bool skipAudio;
        std::span<const std::string_view> entries;
        std::string_view sentence;
    };
    static const Rule rules[] = {
        {"FPS", false, fpsEntries, "FPS not properly defined.\n"},
        {"VIDEO_FORMAT", true, videoFormatEntries, "VIDEO_FORMAT not properly defined.\n"},
        {"FILM_FORMAT", true, filmFormatEntries, "FILM_FORMAT not properly defined."},
    };
    std::string message = "Warning!\n";
    bool appended = false;
    forEachCheckedLine(header, [&](const std::string& line) {
        for (const Rule& rule : rules) {
            if (!contains(line, rule.keyword) || (rule.skipAudio && contains(line, "AUDIO")))
                continue;
            if (!listed(rule.entries, line)) {
                message += rule.sentence;
                appended = true;
            }
        }
    });
    if (appended)
        check.warning = std::move(message);
    return check;
}

OutputHeading outputHeadingOf(const std::vector<std::string>& header) {
    OutputHeading found;
    for (const HeadingEntry& entry : headingEntries(header)) {
        if (entry.keyword == "FPS") {
            if (entry.known)
                found.fps = entry.known;
            else
                found.unknownFps = entry;
        } else if (entry.keyword == "VIDEO_FORMAT" || entry.keyword == "FILM_FORMAT") {
            if (entry.known)
                found.format = entry.known;
            else
                found.unknownFormat = entry;
        }
    }
    // An entry the program knows is what the log means; one it does not
    // know is only kept where there is nothing else.
    if (found.fps)
        found.unknownFps.reset();
    if (found.format)
        found.unknownFormat.reset();
    return found;
}

void appendAleHeading(std::string& out, const std::vector<std::string>& header,
                      std::string_view headingFormat, std::string_view headingFPS) {
    const std::vector<HeadingEntry> entries = headingEntries(header);
    std::string audio = "AUDIO_FORMAT\t48khz";
    for (const HeadingEntry& entry : entries)
        if (entry.keyword == "AUDIO_FORMAT")
            audio = entry.known ? "AUDIO_FORMAT\t48khz" : rewritten(entry);
    const std::string_view formatKeyword = keywordOf(headingFormat);
    const auto isFormat = [](std::string_view k) {
        return k == "VIDEO_FORMAT" || k == "FILM_FORMAT";
    };
    out += "Heading\r";
    out += "FIELD_DELIM\tTABS\r";
    // The log's format of the other kind goes just before the one written,
    // which, coming later, stays the format the file names when read again.
    for (const HeadingEntry& entry : entries)
        if (isFormat(entry.keyword) && entry.keyword != formatKeyword)
            out += rewritten(entry) + "\r";
    out += asHeadingLine(headingFormat) + "\r";
    out += audio + "\r\n";
    out += asHeadingLine(headingFPS) + "\r";
    for (const HeadingEntry& entry : entries) {
        const std::string_view k = entry.keyword;
        if (k == "FIELD_DELIM" || k == "AUDIO_FORMAT" || k == "FPS" || k == formatKeyword ||
            isFormat(k))
            continue;
        out += rewritten(entry) + "\r";
    }
    out += "\r";
    out += "Column\r";
}

} // namespace rowmend
