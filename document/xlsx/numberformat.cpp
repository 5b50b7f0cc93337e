#include "document/xlsx/numberformat.h"

#include "document/utf8.h"
#include "document/xlsx/xmlpieces.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace rowmend::xlsx {
namespace {

// The built-in formats that show dates and times.
DateKind builtinKind(std::uint64_t id) {
    if (id >= 14 && id <= 17)
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47)
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    if (id == 46)
        return DateKind::ElapsedHours;
    // The East-Asian built-in formats: dates or times by the workbook's locale.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::ByValue;
    return DateKind::None;
}

// What a format code shows: its date and time letters count only outside
// quoted text, escapes, fill and padding characters and brackets, except the
// elapsed-time brackets [h], [mm], [ss]. Only the first section is looked at.
// An "m" alone is a month; beside h or s it counts as minutes.
DateKind formatCodeKind(std::string_view code) {
    bool date = false;
    bool time = false;
    bool m = false;
    int elapsed = 0; // largest elapsed unit: 3 hours, 2 minutes, 1 seconds
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';')
            break;
        if (c == '"') {
            const auto close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            const auto close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                break;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
                time = true;
                const char unit = asciiLower(inside.front());
                elapsed = std::max(elapsed, unit == 'h' ? 3 : unit == 'm' ? 2 : 1);
            }
            i = close;
            continue;
        }
        switch (c) {
        case 'y':
        case 'Y':
        case 'd':
        case 'D':
            date = true;
            break;
        case 'h':
        case 'H':
        case 's':
        case 'S':
            time = true;
            break;
        case 'm':
        case 'M':
            m = true;
            break;
        default:
            break;
        }
    }
    if (m && !time)
        date = true;
    if (elapsed > 0 && !date)
        return elapsed == 3   ? DateKind::ElapsedHours
               : elapsed == 2 ? DateKind::ElapsedMinutes
                              : DateKind::ElapsedSeconds;
    if (date && time)
        return DateKind::DateTime;
    return date ? DateKind::Date : time ? DateKind::Time : DateKind::None;
}

std::string clockText(long long seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

std::string dateText(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}

// A date and a time of day in the shape the format shows. `dayZero`: the value
// was below one day, a time without a date.
std::string momentText(const std::string& date, long long seconds, bool dayZero, DateKind kind) {
    switch (kind) {
    case DateKind::Date:
        return date; // the format shows no time, so none is made up from the fraction
    case DateKind::Time:
        // A time format over a value with a date still gets the date: it is data.
        return dayZero ? clockText(seconds) : date + " " + clockText(seconds);
    case DateKind::ByValue:
    case DateKind::None:
        if (dayZero && seconds != 0)
            return clockText(seconds);
        return seconds == 0 ? date : date + " " + clockText(seconds);
    default:
        return date + " " + clockText(seconds);
    }
}

} // namespace

std::vector<DateKind> readStyles(PartStream& in, const XlsxLimits& limits) {
    std::map<std::uint64_t, DateKind> custom;
    std::vector<std::uint64_t> formatIds; // of each cell style; none: no format
    constexpr std::uint64_t noFormat = std::numeric_limits<std::uint64_t>::max();
    std::string_view wantedItem; // "numFmt" in the number formats, "xf" in the cell styles
    PieceReader reader(in, {"styleSheet"}, true, limits);
    reader.read(
        [&](std::string_view, std::string_view group) {
            wantedItem = group == "numFmts" ? "numFmt" : group == "cellXfs" ? "xf" : "";
            return !wantedItem.empty();
        },
        [&](pugi::xml_node item) {
            const std::string_view name = localName(item.name());
            if (name != wantedItem)
                return;
            if (custom.size() + formatIds.size() >= limits.maxStyles)
                tooLarge("its style part holds more than " + std::to_string(limits.maxStyles) +
                         " styles");
            std::uint64_t id = 0;
            const bool hasId = parseUnsigned(attribute(item, "numFmtId").value(), id);
            if (name == "numFmt") {
                if (hasId)
                    custom[id] = formatCodeKind(attribute(item, "formatCode").value());
            } else {
                formatIds.push_back(hasId ? id : noFormat);
            }
        });
    std::vector<DateKind> kinds;
    kinds.reserve(formatIds.size());
    for (std::uint64_t id : formatIds) {
        const auto it = custom.find(id);
        kinds.push_back(id == noFormat       ? DateKind::None
                        : it != custom.end() ? it->second
                                             : builtinKind(id));
    }
    return kinds;
}

std::string serialText(double serial, bool date1904, DateKind kind) {
    const double lastSerial = date1904 ? 2957003 : 2958465; // 9999-12-31
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial + 1)
        return xlsxNumberText(serial);
    const long long total = std::llround(serial * 86400.0);
    char buf[48];
    switch (kind) {
    case DateKind::ElapsedHours:
        return clockText(total);
    case DateKind::ElapsedMinutes:
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", total / 60, total % 60);
        return buf;
    case DateKind::ElapsedSeconds:
        std::snprintf(buf, sizeof buf, "%02lld", total);
        return buf;
    default:
        break;
    }
    const long long days = total / 86400;
    const long long seconds = total % 86400;
    using namespace std::chrono;
    std::string date;
    if (!date1904 && days == 60) {
        date = "1900-02-29";
    } else {
        const sys_days epoch = date1904    ? sys_days{year{1904} / 1 / 1}
                               : days < 60 ? sys_days{year{1899} / 12 / 31}
                                           : sys_days{year{1899} / 12 / 30};
        date = dateText(epoch + std::chrono::days{days});
    }
    return momentText(date, seconds, days == 0, kind);
}

std::string isoDateText(std::string_view text, DateKind kind) {
    std::string_view s = text;
    if (!s.empty() && s.back() == 'Z')
        s.remove_suffix(1);
    auto number = [&](std::size_t digits, int& value) {
        if (s.size() < digits)
            return false;
        const auto [p, ec] = std::from_chars(s.data(), s.data() + digits, value);
        if (ec != std::errc() || p != s.data() + digits)
            return false;
        s.remove_prefix(digits);
        return true;
    };
    auto separator = [&](char c) {
        if (s.empty() || s.front() != c)
            return false;
        s.remove_prefix(1);
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (!number(4, y) || !separator('-') || !number(2, mo) || !separator('-') || !number(2, d))
        return std::string(text);
    double fraction = 0;
    if (separator('T')) {
        if (!number(2, h) || !separator(':') || !number(2, mi))
            return std::string(text);
        if (separator(':') && !number(2, sec))
            return std::string(text);
        if (!s.empty() && s.front() == '.') {
            const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), fraction);
            if (ec != std::errc() || p != s.data() + s.size())
                return std::string(text);
            s = {};
        }
    }
    using namespace std::chrono;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                             day{static_cast<unsigned>(d)}};
    if (!s.empty() || !ymd.ok() || h > 23 || mi > 59 || sec > 59)
        return std::string(text);
    long long seconds = std::llround(h * 3600.0 + mi * 60.0 + sec + fraction);
    const sys_days date = sys_days{ymd} + std::chrono::days{seconds / 86400};
    seconds %= 86400;
    switch (kind) {
    case DateKind::Date:
    case DateKind::None:
    case DateKind::ByValue:
        return momentText(dateText(date), seconds, false, kind);
    default:
        return dateText(date) + " " + clockText(seconds);
    }
}

} // namespace rowmend::xlsx

namespace rowmend {

std::string xlsxNumberText(double value) {
    if (value == 0)
        return "0"; // negative zero too
    const double magnitude = std::fabs(value);
    const auto format = magnitude >= 1e-4 && magnitude < 1e16 ? std::chars_format::fixed
                                                              : std::chars_format::scientific;
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, format);
    return std::string(buf, ec == std::errc() ? end : buf);
}

} // namespace rowmend
