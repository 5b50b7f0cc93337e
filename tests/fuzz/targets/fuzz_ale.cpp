// An ALE file as the program opens it: the bytes decoded strictly with the
// default input encoding, the text read, then the heading lines compared
// with the output lists and written again as a save writes them, and the log
// checked as "Check log" checks it.
#include "commands/check.h"
#include "document/alefile.h"
#include "fuzztarget.h"

using namespace rowmend;

ROWMEND_FUZZ_TARGET(ale) {
    std::string text;
    DecodeError error;
    if (!decodeBytes(input, "cp1255", text, &error))
        return;
    Ale ale;
    const LoadResult result = readale(ale, text, "input.ale");
    fuzz::checkLoad(ale, result);
    if (result.goesOn) {
        syncheader(ale.header);
        // The heading a save writes keeps the log's entries and reads back to
        // itself: a second save writes the same heading.
        const OutputHeading own = outputHeadingOf(ale.header);
        const std::string format = own.format.value_or("VIDEO_FORMAT 1080");
        const std::string fps = own.fps.value_or("FPS 25");
        std::string written;
        appendAleHeading(written, ale.header, format, fps);
        Ale back;
        readale(back, written + "Name\r", "written.ale");
        std::string again;
        appendAleHeading(again, back.header, format, fps);
        if (again != written)
            fuzz::fault("a written heading does not read back to itself");
        // Every finding is about a row and a column the log has, in one line.
        for (const char* rate : {"0", "29.97d"}) {
            CheckOptions options;
            options.rate = rate;
            for (const Finding& f : checkLog(ale, options))
                if ((f.row && *f.row >= ale.rowCount()) ||
                    (f.column && *f.column >= ale.columnCount()) || f.message.empty() ||
                    f.message.find('\n') != std::string::npos)
                    fuzz::fault("a finding names no cell of the log, or no message of one line");
        }
    }
}
