#pragma once

#include "document/ale.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rowmend::cli {

// Exit statuses shared by the subcommands.
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

// "error: " and the message, on standard error.
void error(std::string_view message);

// "N characters written as ?" on standard error, when N is not 0.
void reportReplaced(std::size_t replaced);

// Reads a log as the window's open button does; a load that ends is reported
// on standard error and gives nothing.
std::optional<Ale> loadLog(const std::string& file, const std::string& encoding);
// The same, except that a load that ends gives nothing with `why` set, for the
// caller to report.
std::optional<Ale> readLog(const std::string& file, const std::string& encoding, std::string& why);

// What an output file is, by its extension (".ale" or ".csv", any case).
enum class OutputKind { Ale, Csv };
std::optional<OutputKind> outputKindOf(const std::string& path);

// The choices for writing a log: explicit heading entries win over those the
// log names (one no list holds written as the log has it), which win over
// "VIDEO_FORMAT 1080" and "FPS 25". The log's other heading entries are
// written after them, as the window's Save ALE writes them.
struct OutputOptions {
    std::optional<std::string> format;
    std::optional<std::string> fps;
    std::string encoding = "cp1255";
};

// A usage problem with the output choices (an extension, a heading entry or
// an output encoding the writers do not know), or nothing.
std::optional<std::string> checkOutputOptions(const std::string& out, const OutputOptions& options);

// Writes the log to `out` by its extension, through the atomic writer;
// characters the ALE encoding lacks are counted on standard error. False
// after reporting a failure.
bool writeLog(const std::string& out, const Ale& ale, const OutputOptions& options);

} // namespace rowmend::cli
