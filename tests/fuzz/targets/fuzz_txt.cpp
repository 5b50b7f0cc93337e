// A tab-separated text file as the program opens it: decoded strictly with
// the default input encoding, then read.
#include "document/encoding.h"
#include "document/txtfile.h"
#include "fuzztarget.h"

using namespace rowmend;

ROWMEND_FUZZ_TARGET(txt) {
    std::string text;
    DecodeError error;
    if (!decodeBytes(input, "cp1255", text, &error))
        return;
    Ale ale;
    fuzz::checkLoad(ale, readtxt(ale, text, "input.txt"));
}
