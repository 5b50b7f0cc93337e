// Loading preferences.json from the data folder, then every typed read of
// every key it ended up with, as the window reads its settings.
#include "fuzztarget.h"
#include "prefs/prefs.h"

using namespace rowmend;

ROWMEND_FUZZ_TARGET(prefs) {
    const std::filesystem::path folder = fuzz::scratchFolder() / "data";
    std::filesystem::create_directories(folder);
    fuzz::scratchFile("data/preferences.json", input);
    Prefs prefs(kProgramVersion, folder, fuzz::nowhere());
    prefs.loadprefs();
    if (!prefs.record().is_object())
        fuzz::fault("the preferences are no record after loading");
    for (const auto& [key, value] : prefs.record().items()) {
        prefs.text(key);
        prefs.integer(key);
        prefs.flag(key);
        prefs.texts(key);
        prefs.ints(key);
        prefs.flags(key);
    }
}
