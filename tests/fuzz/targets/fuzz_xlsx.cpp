// A workbook file as the program opens it: the bytes are the whole .xlsx.
#include "document/xlsxfile.h"
#include "fuzztarget.h"

using namespace rowmend;

ROWMEND_FUZZ_TARGET(xlsx) {
    const std::filesystem::path file = fuzz::scratchFile("input.xlsx", input);
    Ale ale;
    fuzz::checkLoad(ale, readxlsx(ale, file));
}
