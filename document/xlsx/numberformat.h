#pragma once

#include "document/xlsx/zippart.h"
#include "document/xlsxfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace rowmend::xlsx {

// What a number format shows of a serial day number: nothing of a date; a date;
// a time of day; both; a date, a time or both as the value has them (formats
// whose meaning depends on the locale); or a time elapsed, counted in hours,
// minutes or seconds as its largest unit.
enum class DateKind : unsigned char {
    None,
    Date,
    Time,
    DateTime,
    ByValue,
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds
};

// The date kind of every cell style (the index a cell's "s" names), read from
// the number formats and cell styles of the style part.
std::vector<DateKind> readStyles(PartStream& in, const XlsxLimits& limits);

// A serial day number in the shape its format shows: "YYYY-MM-DD",
// "HH:MM:SS", both, or elapsed time ("36:00:00" for 1.5 days under [h]:mm:ss).
// Serials are days since 1899-12-30 (1900 system; 1900-02-29 is the day Lotus
// counted by mistake and spreadsheets still number) or since 1904-01-01. The
// value is rounded to the nearest second first, halves away from zero, so a
// date never shows a day that its time rounds over into.
std::string serialText(double serial, bool date1904, DateKind kind);

// A date cell of ISO 8601 text (t="d": "2024-01-01T12:00:00Z"), in the same
// shapes as serial dates; text that is no such date stays as it is.
std::string isoDateText(std::string_view text, DateKind kind);

} // namespace rowmend::xlsx
