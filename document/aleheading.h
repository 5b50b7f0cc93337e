#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend {

// The heading of an ALE file: the entries between "Heading" and "Column" as
// editing systems, camera software and other tools write them, what the
// heading check makes of them, and the heading the writer puts in front of
// the names line. Nothing here reads or writes a file.

// The entries of the three output-heading lists, in list order. Each is the
// heading keyword, a blank and the value; the writer turns every blank into a
// tab and the heading check compares a line with its tabs turned into blanks.
inline constexpr std::array<std::string_view, 5> videoFormatEntries = {
    "VIDEO_FORMAT PAL", "VIDEO_FORMAT NTSC", "VIDEO_FORMAT 720", "VIDEO_FORMAT 1080",
    "VIDEO_FORMAT CUSTOM"};
inline constexpr std::array<std::string_view, 3> filmFormatEntries = {
    "FILM_FORMAT 35mm, 2 perf", "FILM_FORMAT 35mm, 3 perf", "FILM_FORMAT 35mm, 4 perf"};
inline constexpr std::array<std::string_view, 10> fpsEntries = {
    "FPS 23.976", "FPS 24", "FPS 25", "FPS 29.97", "FPS 30",
    "FPS 47.952", "FPS 48", "FPS 50", "FPS 59.94", "FPS 60"};

// Whether a text is one of the frame-rate entries, or one of the video or film
// format entries: the only headings the writer is meant to be given.
bool isFpsEntry(std::string_view text);
bool isFormatEntry(std::string_view text);

// One entry of a log's heading: a keyword and its value.
struct HeadingEntry {
    std::string keyword;
    // As the log writes it: the rest of its line after the first tab (tabs
    // and all), or after the first blank in a line without a tab.
    std::string value;
    // The entry as a heading line, as the log has it: its own line, or
    // keyword, tab and value for one of several pairs on one line.
    std::string written;
    // The program's own entry this one stands for, keyword, blank and value:
    // a list entry, or one of the lines the writer always writes
    // ("FIELD_DELIM TABS", "AUDIO_FORMAT 48khz"); nothing for any other.
    std::optional<std::string> known;

    // The entry as the heading check reads it: `written` with every tab a blank.
    std::string text() const;
    bool operator==(const HeadingEntry&) const = default;
};

// The entries of a heading: every line after "Heading" (from the first line
// when there is none) up to "Column", except lines that are empty or hold
// only blanks and tabs. A line holding several keyword/value pairs separated
// by tabs, two or more of FIELD_DELIM, VIDEO_FORMAT, FILM_FORMAT,
// AUDIO_FORMAT, FPS and TAPE among its odd fields, gives each pair; any other
// line is one entry, keyword up to its first tab. The notations other tools
// write for an entry the program knows are that entry: "FPS 23.98" is
// "FPS 23.976", "FILM_FORMAT 35mm,4perf" (any blanks around the comma and
// before "perf") is "FILM_FORMAT 35mm, 4 perf", "AUDIO_FORMAT 48kHz" in any
// case is "AUDIO_FORMAT 48khz". Keywords count with their case, as the field
// writes them.
std::vector<HeadingEntry> headingEntries(const std::vector<std::string>& header);

// What the heading check found: the entry to select in each output list
// (nothing where no heading entry is one of the list's) and the warning to
// show, empty when every heading line it looked at matched.
struct HeadingCheck {
    std::optional<std::string> fps;
    std::optional<std::string> videoFormat;
    std::optional<std::string> filmFormat;
    std::string warning;
};

// Selects, in each list, the list entry the heading's last entry of that
// keyword that the program knows stands for. Warns of every heading line up
// to the first empty one that is not exactly a list entry once its tabs are
// blanks: a line naming FPS, and one naming VIDEO_FORMAT or FILM_FORMAT but
// not AUDIO, each add their sentence. So "FPS 23.98" selects "FPS 23.976" and
// still says "FPS not properly defined.": the user learns that the heading
// was not in the program's form.
HeadingCheck syncheader(const std::vector<std::string>& header);

// The output heading a log carries, from its heading entries: the last
// frame-rate entry the program knows, and the last video- or film-format one
// (a later one winning over an earlier one). Where the log names a format or
// a rate but none the program knows, the last such entry is kept beside, so
// that writing the log can keep it as it stands and From ALE can name it.
// Nothing at all for logs read from CSV, XLSX or text.
struct OutputHeading {
    std::optional<std::string> format;
    std::optional<std::string> fps;
    std::optional<HeadingEntry> unknownFormat;
    std::optional<HeadingEntry> unknownFps;
};
OutputHeading outputHeadingOf(const std::vector<std::string>& header);

// Appends the heading block of a written ALE, "Heading" through the "Column"
// line, with its line ends: "Heading", "FIELD_DELIM" TAB "TABS", the format
// entry, the AUDIO_FORMAT line (CR LF), the frame-rate entry, then every
// entry of the log's own `header` that none of these lines sets (TAPE, UNC,
// custom entries), then an empty line and "Column"; every line but the
// AUDIO_FORMAT one ends in CR. The log's entries are written in its order,
// each as keyword, TAB, value (one the program knows in its own form, any
// other as the log has it). The entries given have every blank written as a
// tab; one that already holds a tab is a heading line as a log has it and
// goes out as it stands. Nothing of the log's heading is lost: a log naming
// both a video and a film format keeps the one not written as the format
// entry just before it (so the later, written one is what the file names
// when read again), and the AUDIO_FORMAT line says "48khz" unless the log
// names another audio format, which it then keeps. A log without such
// entries gets the heading it always got.
void appendAleHeading(std::string& out, const std::vector<std::string>& header,
                      std::string_view headingFormat, std::string_view headingFPS);

} // namespace rowmend
