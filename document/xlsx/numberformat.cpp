#include "document/xlsx/numberformat.h"

#include "document/utf8.h"
#include "document/xlsx/xmlpieces.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace rowmend::xlsx {
namespace {

DateFormat elapsed(std::string_view fields) {
    DateFormat f{DateKind::Elapsed};
    for (char unit : fields)
        if (f.fieldCount < f.fields.size())
            f.fields[f.fieldCount++] = unit;
    return f;
}

// What a built-in format shows. The East-Asian ones (27-36, 50-58) are written
// differently by each locale, but 32-35 always show a time of day and the
// others a date.
DateFormat builtinFormat(std::uint64_t id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
        return {DateKind::Date};
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47)
        return {DateKind::Time};
    if (id == 22)
        return {DateKind::DateTime};
    if (id == 46)
        return elapsed("hms");
    return {};
}

// One date or time field of a format code: 'y', 'd', 'h', 's', 'm' (minutes or
// months, not yet told apart), or after telling 'M' (months) and 'm' (minutes).
struct Field {
    char unit;
    bool bracketed; // [h], [mm], [ss]: elapsed time
};

// Whether `code` continues at `at` with `marker`, in any case.
bool markerAt(std::string_view code, std::size_t at, std::string_view marker) {
    return equalsIgnoreAsciiCase(code.substr(at, marker.size()), marker);
}

// The date and time fields of the first section of a code, in order. A run of
// one letter ("yyyy") is one field. Letters count only outside quoted text,
// brackets (but for elapsed fields) and the markers AM/PM and A/P, and not
// right after "\", "_" or "*". An "m" is minutes right after an h or right
// before an s, otherwise a month.
std::vector<Field> codeFields(std::string_view code) {
    std::vector<Field> fields;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = asciiLower(code[i]);
        if (c == ';')
            break;
        if (c == '"') {
            const auto close = code.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // the character after it is shown, filled or padded, never a field
        } else if (c == '[') {
            const auto close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                break;
            // Colours, conditions and locales are brackets too; only a run of
            // one of h, m, s counts elapsed time.
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            const char unit = inside.empty() ? 0 : asciiLower(inside.front());
            if ((unit == 'h' || unit == 'm' || unit == 's') &&
                std::all_of(inside.begin(), inside.end(),
                            [&](char k) { return asciiLower(k) == unit; }))
                fields.push_back({unit, true});
            i = close;
        } else if (markerAt(code, i, "am/pm")) {
            i += 4;
        } else if (markerAt(code, i, "a/p")) {
            i += 2;
        } else if (c == 'y' || c == 'd' || c == 'h' || c == 'm' || c == 's') {
            while (i + 1 < code.size() && asciiLower(code[i + 1]) == c)
                ++i;
            fields.push_back({c, false});
        }
    }
    for (std::size_t k = 0; k < fields.size(); ++k) {
        Field& f = fields[k];
        if (f.unit != 'm' || f.bracketed)
            continue;
        const bool afterHours = k > 0 && fields[k - 1].unit == 'h';
        const bool beforeSeconds = k + 1 < fields.size() && fields[k + 1].unit == 's';
        if (!afterHours && !beforeSeconds)
            f.unit = 'M';
    }
    return fields;
}

// What a format code shows: a date, a time of day, both, or elapsed time when it
// has an elapsed field ([h], [mm], [ss]) and no date field.
DateFormat formatCodeFormat(std::string_view code) {
    const std::vector<Field> fields = codeFields(code);
    bool date = false, time = false, bracketed = false;
    for (const Field& f : fields) {
        (f.unit == 'y' || f.unit == 'd' || f.unit == 'M' ? date : time) = true;
        bracketed = bracketed || f.bracketed;
    }
    if (bracketed && !date) {
        std::string units;
        for (const Field& f : fields)
            units += f.unit;
        return elapsed(units);
    }
    if (date && time)
        return {DateKind::DateTime};
    return {date ? DateKind::Date : time ? DateKind::Time : DateKind::None};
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

// A date and a time of day (whole seconds) in the shape the format shows; with
// no date format (ISO date cells only) the time is shown when there is one.
std::string momentText(const std::string& date, long long seconds, DateKind kind) {
    switch (kind) {
    case DateKind::Date:
        return date; // the format shows no time, so none is made up from the fraction
    case DateKind::Time:
        return clockText(seconds); // a time of day, whatever the day
    case DateKind::None:
        return seconds == 0 ? date : date + " " + clockText(seconds);
    default:
        return date + " " + clockText(seconds);
    }
}

// Elapsed time in the fields its format shows, from whole milliseconds: the
// first field counts the whole time (at least two digits, no upper limit), the
// others stay below their next larger unit (hours 24, minutes and seconds 60);
// the fraction of a second is never shown. A "-" stands before a negative time
// only when what is shown is not zero.
std::string elapsedText(long long ms, const DateFormat& format) {
    const bool negative = ms < 0;
    // |ms| stays below 9e18 (serialText sees to it), so it can be negated.
    const auto seconds = static_cast<unsigned long long>(negative ? -ms : ms) / 1000;
    std::string out;
    bool zero = true;
    const std::string_view fields = format.shownFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const unsigned long long unitSeconds = fields[k] == 'h' ? 3600 : fields[k] == 'm' ? 60 : 1;
        unsigned long long value = seconds / unitSeconds;
        if (k > 0)
            value %= fields[k] == 'h' ? 24 : 60;
        zero = zero && value == 0;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%02llu", k == 0 ? "" : ":", value);
        out += buf;
    }
    return negative && !zero ? "-" + out : out;
}

} // namespace

std::vector<DateFormat> readStyles(PartStream& in, const XlsxLimits& limits) {
    std::map<std::uint64_t, DateFormat> custom;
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
                    custom[id] = formatCodeFormat(attribute(item, "formatCode").value());
            } else {
                formatIds.push_back(hasId ? id : noFormat);
            }
        });
    std::vector<DateFormat> formats;
    formats.reserve(formatIds.size());
    for (std::uint64_t id : formatIds) {
        const auto it = custom.find(id);
        formats.push_back(id == noFormat       ? DateFormat{}
                          : it != custom.end() ? it->second
                                               : builtinFormat(id));
    }
    return formats;
}

std::string serialText(double serial, bool date1904, const DateFormat& format) {
    // Beyond some 290 million years the milliseconds no longer fit a count.
    const double wholeMs = std::nearbyint(serial * 86'400'000.0);
    if (!std::isfinite(wholeMs) || std::fabs(wholeMs) > 9e18)
        return xlsxNumberText(serial);
    const auto ms = static_cast<long long>(wholeMs);
    if (format.kind == DateKind::Elapsed)
        return elapsedText(ms, format);
    const long long days = ms / 86'400'000;
    const long long lastSerial = date1904 ? 2957003 : 2958465; // 9999-12-31
    if (ms < 0 || days > lastSerial)
        return xlsxNumberText(serial);
    const long long seconds = ms % 86'400'000 / 1000;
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
    return momentText(date, seconds, format.kind);
}

std::string isoDateText(std::string_view text, const DateFormat& format) {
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
    // As with serials: milliseconds first, then the second the moment is in.
    const long long ms = (h * 3600LL + mi * 60LL + sec) * 1000 + std::llround(fraction * 1000);
    const sys_days date = sys_days{ymd} + std::chrono::days{ms / 86'400'000};
    const long long seconds = ms % 86'400'000 / 1000;
    // Elapsed time from a calendar date means nothing; it is shown as the moment.
    return momentText(dateText(date), seconds,
                      format.kind == DateKind::Elapsed ? DateKind::DateTime : format.kind);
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
