#pragma once

#include "document/ale.h"
#include "document/limits.h"
#include "document/loadresult.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace rowmend {

// The readers a log can be read with.
enum class LogKind { Ale, Csv, Txt, Xlsx };

// The reader a file's extension picks (that of the log it belongs to, for a
// recovery copy), compared in lower case: ".xlsx" the workbook reader, ".csv"
// the CSV reader, ".ale" the ALE reader, anything else (".txt" above all) the
// tab-separated text reader.
LogKind logKindOf(const std::filesystem::path& path);

// Reads a log file into a fresh document with the reader its extension picks
// (logKindOf). ALE and text files are decoded with `inputEncoding` first.
// Diagnostic lines of the readers go to `diagnostics`. Every reader works
// within `limits`; a file that passes them, or memory that runs out, ends the
// load with a message naming the file.
LoadResult readLogFile(Ale& ale, const std::filesystem::path& path,
                       const std::string& inputEncoding, std::ostream& diagnostics,
                       const ReadLimits& limits = logLimits());
// The same with the reader of `kind`, whatever the file is named.
LoadResult readLogFile(Ale& ale, const std::filesystem::path& path, LogKind kind,
                       const std::string& inputEncoding, std::ostream& diagnostics,
                       const ReadLimits& limits = logLimits());

// Why a log that has a recovery copy beside it (recoveryCopyOf) is not to be
// trusted as it stands, naming both files.
std::string cutOffSaveReason(const std::filesystem::path& file, const std::filesystem::path& copy);

} // namespace rowmend
