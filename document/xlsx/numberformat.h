#pragma once

#include "document/xlsx/zippart.h"
#include "document/xlsxfile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rowmend::xlsx {

// What a number format shows of a serial day number: nothing of a date; a date;
// a time of day; both; or a time elapsed.
enum class DateKind : unsigned char { None, Date, Time, DateTime, Elapsed };

// What the number format of a cell style shows of a serial day number.
struct DateFormat {
    DateKind kind = DateKind::None;
    // Elapsed time: the units the code shows ('h', 'm', 's'), in its order; the
    // first counts the whole time, the others stay below their next larger unit.
    std::array<char, 3> fields{};
    std::uint8_t fieldCount = 0;

    std::string_view shownFields() const { return {fields.data(), fieldCount}; }
};

// The date format of every cell style (the index a cell's "s" names), read from
// the number formats and cell styles of the style part.
std::vector<DateFormat> readStyles(PartStream& in, const XlsxLimits& limits);

// A serial day number in the shape its format shows: "YYYY-MM-DD", "HH:MM:SS",
// "YYYY-MM-DD HH:MM:SS", or the fields of elapsed time ("36:00:00" for 1.5 days
// under [h]:mm:ss, "-00:00:30" for -30 s). Serials are days since 1899-12-30
// (1900 system; 1900-02-29 is the day Lotus counted by mistake and spreadsheets
// still number) or since 1904-01-01. The serial is rounded to the nearest
// millisecond first; the day is judged on that, and then the fraction of the
// second is dropped, so a moment is shown in its own second and never rounded
// into the next second, minute or day. A negative value, or one past
// 9999-12-31, stays a number unless the format counts elapsed time.
std::string serialText(double serial, bool date1904, const DateFormat& format);

// A date cell of ISO 8601 text (t="d": "2024-01-01T12:00:00Z"), in the same
// shapes as serial dates, and by its own value under a format that is no date
// format; text that is no such date stays as it is.
std::string isoDateText(std::string_view text, const DateFormat& format);

} // namespace rowmend::xlsx
