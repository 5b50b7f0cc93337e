// The subcommands "frames" and "timecode": bulk conversions between timecode
// texts and frame counts at one frame rate, for scripts and for checking the
// timecode arithmetic against other tools.

#include "cli/pipes.h"
#include "cli/subcommand.h"
#include "document/limits.h"
#include "timemath/timecode.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace rowmend::cli {
namespace {

constexpr int kValueFailed = 1;
constexpr int kBadArguments = 2;

// Results are collected and written in large blocks: millions of lines must
// not cost a system call each. Pending results are written before an error
// message, so the two streams stay in order when they share a terminal.
class Output {
public:
    ~Output() { flush(); }
    void line(std::string_view text) {
        buffer_.append(text);
        buffer_ += '\n';
        if (buffer_.size() >= kBlock)
            flush();
    }
    void error(std::string_view message) {
        flush();
        std::string text = "error: ";
        text.append(message);
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    void flush() {
        if (!buffer_.empty() && !writeOutput(buffer_))
            failed_ = true;
        buffer_.clear();
    }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    std::string buffer_;
    bool failed_ = false;
};

// Calls `each` with every line of standard input, a trailing CR removed.
// read(2) rather than stdio, so that typed lines are answered as they come.
// A line longer than maxInputLineBytes is no value: it is reported once,
// skipped to its end and never held whole, so input without line breaks
// (/dev/zero) cannot take unbounded memory.
template <class Fn> bool for_each_input_line(Output& out, Fn each) {
    std::vector<char> chunk(1 << 20);
    std::string partial;
    std::size_t lineNumber = 1;
    bool tooLong = false; // skipping the rest of an overlong line
    bool ok = true;
    const auto overlong = [&] {
        out.error("line " + std::to_string(lineNumber) + " of standard input is longer than " +
                  std::to_string(maxInputLineBytes >> 20) + " MiB; it is skipped");
        ok = false;
        tooLong = true;
        partial.clear();
    };
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            out.error("cannot read standard input");
            return false;
        }
        if (got == 0 || out.failed())
            break; // the end, or no reader left for the results
        std::string_view data(chunk.data(), static_cast<std::size_t>(got));
        for (std::size_t newline; (newline = data.find('\n')) != std::string_view::npos;) {
            std::string_view line = data.substr(0, newline);
            data.remove_prefix(newline + 1);
            if (tooLong) {
                tooLong = false;
                ++lineNumber;
                continue;
            }
            if (partial.size() + line.size() > maxInputLineBytes + 1) {
                overlong();
                tooLong = false;
                ++lineNumber;
                continue;
            }
            if (!partial.empty()) {
                partial.append(line);
                line = partial;
            }
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            each(line);
            partial.clear();
            ++lineNumber;
        }
        if (!tooLong) {
            if (partial.size() + data.size() > maxInputLineBytes + 1)
                overlong();
            else
                partial.append(data);
        }
        out.flush();
    }
    if (!partial.empty()) {
        std::string_view line = partial;
        if (line.back() == '\r')
            line.remove_suffix(1);
        each(line);
    }
    return ok;
}

// The RATE and values among the arguments; -h or --help, or an unknown
// option, ends the reading. A value may start with a dash (-1), and every
// argument after "--" is a value.
enum class ArgumentsRead { values, help, bad };
ArgumentsRead read_values(const std::vector<std::string>& args, std::vector<std::string>& values) {
    bool values_only = false;
    for (const std::string& arg : args) {
        if (!values_only && arg == "--") {
            values_only = true;
        } else if (!values_only && isHelpOption(arg)) {
            return ArgumentsRead::help;
        } else if (!values_only && isOptionLike(arg)) {
            std::fprintf(stderr, "error: unknown option %s\n", arg.c_str());
            return ArgumentsRead::bad;
        } else {
            values.push_back(arg);
        }
    }
    return ArgumentsRead::values;
}

// Shared frame of both subcommands: reads RATE once, converts every value
// given on the command line or, with none, every line of standard input.
template <class Convert>
int convert_all(const char* name, const char* usage, const std::vector<std::string>& arguments,
                Convert convert) {
    std::vector<std::string> args;
    const ArgumentsRead read = read_values(arguments, args);
    if (read == ArgumentsRead::help) {
        printHelp(name);
        return 0;
    }
    if (read == ArgumentsRead::bad || args.empty()) {
        std::fprintf(stderr, "usage: rowmend-cli %s\n", usage);
        return kBadArguments;
    }
    Output out;
    std::optional<FrameRate> rate;
    try {
        rate.emplace(args[0]);
    } catch (const std::exception& e) {
        out.error(e.what());
        return kBadArguments;
    }

    bool any_failed = false;
    std::string result;
    auto each = [&](std::string_view value) {
        try {
            result.clear();
            convert(*rate, value, result);
            out.line(result);
        } catch (const std::exception& e) {
            out.error(e.what());
            any_failed = true;
        }
    };
    bool input_ok = true;
    if (args.size() > 1) {
        for (std::size_t i = 1; i < args.size(); ++i)
            each(args[i]);
    } else {
        input_ok = for_each_input_line(out, each);
    }
    out.flush();
    if (out.failed())
        return kValueFailed; // writeOutput said why

    return (any_failed || !input_ok) ? kValueFailed : 0;
}

void append_number(std::string& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

constexpr const char* kFramesUsage =
    "frames RATE [TIMECODE...]\n"
    "      the frame count of each timecode at RATE (25, 29.97d, 30000/1001, ms, ...);\n"
    "      with no TIMECODE, of each line of standard input. A value that fails is\n"
    "      reported as \"error: ...\", the others are still converted, and the status\n"
    "      is 1; a bad RATE ends with status 2";
constexpr const char* kTimecodeUsage =
    "timecode RATE [FRAMES...]\n"
    "      the timecode of each whole frame count at RATE (25, 29.97d, 30000/1001,\n"
    "      ...); with no FRAMES, of each line of standard input. A value that fails\n"
    "      is reported as \"error: ...\", the others are still converted, and the\n"
    "      status is 1; a bad RATE ends with status 2";

int frames_command(const std::vector<std::string>& args) {
    return convert_all("frames", kFramesUsage, args,
                       [](const FrameRate& rate, std::string_view text, std::string& result) {
                           append_number(result, Timecode(rate, {.start_timecode = text}).frames);
                       });
}

int timecode_command(const std::vector<std::string>& args) {
    return convert_all("timecode", kTimecodeUsage, args,
                       [](const FrameRate& rate, std::string_view text, std::string& result) {
                           const auto count = parse_frame_count(text);
                           if (!count)
                               throw TimecodeFormatError("\"" + std::string(text) +
                                                         "\" is not a whole number of frames");
                           result = Timecode(rate, {.frames = *count}).toString();
                       });
}

const Registration
    frames_registration("frames",
                        {"turns timecodes into frame counts", kFramesUsage,
                         "rowmend-cli frames 29.97d '00:01:00;02' '00:10:00;00'\n"
                         "printf '10:00:00:00\\n10:00:34:13\\n' | rowmend-cli frames 25"},
                        frames_command);
const Registration timecode_registration("timecode",
                                         {"turns frame counts into timecodes", kTimecodeUsage,
                                          "rowmend-cli timecode 25 1800 90000\n"
                                          "seq 0 1800 9000 | rowmend-cli timecode 29.97d"},
                                         timecode_command);

} // namespace
} // namespace rowmend::cli
