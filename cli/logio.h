#pragma once

#include "document/ale.h"
#include "document/logwriter.h"
#include "document/openlog.h"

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

// The choices for reading a log: the encoding of ALE and text files, and the
// reader to use (--from) where not the one the file's extension picks.
// Standard input ("-") without a reader given is sniffed (see pipes.h).
struct InputOptions {
    std::string encoding = "cp1255";
    std::optional<LogKind> from;
};

class StandardInput;

// Reads a log as the window's open button does; a load that ends is reported
// on standard error and gives nothing. Standard input ("-") is read from
// `input` where it is open already (a stream gave it up), else opened here.
std::optional<Ale> loadLog(const std::string& file, const InputOptions& options,
                           StandardInput* input = nullptr);
// The same, except that a load that ends gives nothing with `why` set, for the
// caller to report.
std::optional<Ale> readLog(const std::string& file, const InputOptions& options, std::string& why,
                           StandardInput* input = nullptr);

// The messages of a load, as readLog prints them for one that goes on, on
// standard error.
void reportLoad(const LoadResult& result);

// Why a log that may hold part of a cut-off save is not read (see
// recoveryCopyOf), or nothing.
std::optional<std::string> cutOffSaveRefusal(const std::string& file);

// The formats a log is written in.
enum class OutputKind { Ale, Csv };
// By a file's extension (".ale" or ".csv", any case).
std::optional<OutputKind> outputKindOf(const std::string& path);

// The choices for writing a log: explicit heading entries win over those the
// log names (one no list holds written as the log has it), which win over
// "VIDEO_FORMAT 1080" and "FPS 25"; the format (--to) where not the one OUT's
// extension gives. The log's other heading entries are written after them,
// as the window's Save ALE writes them.
struct OutputOptions {
    std::optional<std::string> format;
    std::optional<std::string> fps;
    std::string encoding = "cp1255";
    std::optional<OutputKind> to;
    // A file written reaches the disk before the run ends, synced once at
    // the end (--no-sync: not waited for, for scratch files in pipelines).
    bool sync = true;
};

// The values of --from ("ale", "csv", "txt" or "xlsx") and --to ("ale" or
// "csv") into the options; a usage problem, or nothing.
std::optional<std::string> setInputFormat(InputOptions& options, const std::string& name);
std::optional<std::string> setOutputFormat(OutputOptions& options, const std::string& name);

// A usage problem with the output choices (no format for OUT, a heading entry
// or an output encoding the writers do not know), or nothing.
std::optional<std::string> checkOutputOptions(const std::string& out, const OutputOptions& options);

// How `out` is written for a log of that heading: the format, and for an ALE
// the heading entries (options, else the log's own, else the defaults) and
// the encoding.
LogFormat logFormatOf(const std::string& out, const Ale& head, const OutputOptions& options);

// Writes the log to `out` in its format: a file through the atomic writer,
// standard output ("-") as it is made. Characters the ALE encoding lacks are
// counted on standard error. False after reporting a failure (or, for a
// closed pipe, after saying nothing).
bool writeLog(const std::string& out, const Ale& ale, const OutputOptions& options);

} // namespace rowmend::cli
