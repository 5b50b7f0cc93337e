// A log read a stretch at a time against the same log read whole: the first
// byte picks the reader (ALE, CSV, text) and the stretch size, the rest is
// the file. Where the stream reads the log through, it must give the whole
// read's document and messages, and a writer fed its stretches the whole
// read's bytes; a file that does not change must never read as changed.
#include "document/logstream.h"
#include "document/logwriter.h"
#include "document/openlog.h"
#include "fuzztarget.h"

#include <sstream>

using namespace rowmend;

ROWMEND_FUZZ_TARGET(stream) {
    if (input.empty())
        return;
    const auto pick = static_cast<unsigned char>(input[0]);
    static const char* const names[] = {"input.ale", "input.csv", "input.txt"};
    const std::filesystem::path file = fuzz::scratchFile(names[pick % 3], input.substr(1));
    const LogKind kind = logKindOf(file);
    const std::size_t stretch = std::size_t{1} << (pick / 3 % 12);

    Ale whole;
    std::ostringstream diagnostics;
    const LoadResult read = readLogFile(whole, file, kind, "cp1255", diagnostics);
    std::string wholeBytes;
    const LogFormat format =
        pick & 0x80 ? LogFormat::csvFile() : LogFormat::ale("VIDEO_FORMAT 1080", "FPS 25", "utf-8");
    if (read.goesOn)
        writeLogTo([&](std::string_view b) { return wholeBytes.append(b), true; }, whole, format);

    LogStream stream(stretch);
    LogStream::Step step = stream.open(file, kind, "cp1255", diagnostics);
    if (step == LogStream::Step::Changed)
        fuzz::fault("a file that did not change read as changed");
    if (step != LogStream::Step::Rows)
        return;
    Ale got = stream.head();
    std::string bytes;
    LogWriter writer(format, [&](std::string_view b) { return bytes.append(b), true; });
    writer.head(stream.head());
    Ale rows;
    while ((step = stream.next(rows)) == LogStream::Step::Rows) {
        for (std::size_t c = 0; c < rows.body.size(); ++c)
            got.body[c].append(rows.body[c]);
        writer.rows(rows);
    }
    writer.finish();
    if (step == LogStream::Step::Changed)
        fuzz::fault("a file that did not change read as changed");
    if (step != LogStream::Step::End)
        return;
    if (!read.goesOn)
        fuzz::fault("the stream read a log the whole read refuses");
    if (got.header != whole.header || got.keys != whole.keys || !(got.body == whole.body))
        fuzz::fault("the stream read another document than the whole read");
    if (stream.result().message != read.message || stream.result().note != read.note)
        fuzz::fault("the stream says other things than the whole read");
    if (bytes != wholeBytes)
        fuzz::fault("the stretches were written as other bytes than the whole log");
}
