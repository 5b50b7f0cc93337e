// A CSV file as the program opens it: the encoding decided from the bytes
// (marks, UTF-16, UTF-8 or the default input encoding), the dialect detected
// on a sample, then the whole file read into a document.
#include "document/csvfile.h"
#include "fuzztarget.h"

using namespace rowmend;

ROWMEND_FUZZ_TARGET(csv) {
    const std::filesystem::path file = fuzz::scratchFile("input.csv", input);
    Ale ale;
    fuzz::checkLoad(ale, readcsv(ale, file, "cp1255", fuzz::nowhere()));
}
