// The arguments of "rowmend-cli apply", one per piece of the input between
// NUL bytes (as no argument can hold one). Every refusal must be a usage
// error with a message; nothing may escape the parser.
#include "cli/applyplan.h"
#include "fuzztarget.h"

using namespace rowmend;

ROWMEND_FUZZ_TARGET(apply) {
    const auto parsed = cli::parseApplyArguments(fuzz::splitAtNul(input));
    if (const auto* usage = std::get_if<cli::UsageError>(&parsed); usage && usage->message.empty())
        fuzz::fault("a usage error without a message");
}
