// An ALE file as the program opens it: the bytes decoded strictly with the
// default input encoding, the text read, then the heading lines compared
// with the output lists.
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
        outputHeadingOf(ale.header);
    }
}
