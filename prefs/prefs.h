#pragma once

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rowmend_version.h"

namespace rowmend {

// The program's settings: one flat record of named values, read once at
// start-up from preferences.json in the per-user data folder and written back
// at a reset and when the window closes. Keys are reached by name because the
// window derives many of them from control object names.
class Prefs {
public:
    // dataFolder is the per-user data folder; the window computes it so that
    // tests can point it at a private folder.
    // Console lines (the folder made, each save) go to `console`.
    explicit Prefs(std::string version = kProgramVersion, std::filesystem::path dataFolder = {},
                   std::ostream& console = std::cout);

    // Creates the data folder if needed, reads the file (or falls back to the
    // defaults), recomputes viewpath, and resets a record of another version.
    // Failures are reported on standard error; loading always goes on. A file
    // that cannot be read (damaged, unreadable, or larger than
    // kMaxPreferencesBytes, which is refused unread) is put aside before the
    // defaults are written, and notes() says so.
    void loadprefs();
    // What the user should be told of the load: a file put aside, or one that
    // could not even be put aside and is left as it is (the record is then
    // never written over it).
    const std::vector<std::string>& notes() const { return m_notes; }
    // Every key of the defaults table back to its default, then saved.
    bool refreshprefs(std::string* error = nullptr);
    // Writes the whole record, viewpath last, replacing the file.
    bool saveprefs(std::string* error = nullptr);

    bool has(const std::string& key) const;
    // Typed reads: a missing key or a value of another type gives the empty
    // value of the asked type, never an exception.
    std::string text(const std::string& key) const;
    int integer(const std::string& key) const;
    bool flag(const std::string& key) const;
    std::vector<std::string> texts(const std::string& key) const;
    std::vector<int> ints(const std::string& key) const;
    std::vector<bool> flags(const std::string& key) const;
    // Creates the key when it is new.
    void set(const std::string& key, nlohmann::ordered_json value);

    nlohmann::ordered_json& record() { return m_record; }
    const nlohmann::ordered_json& record() const { return m_record; }

    const std::string& version() const { return m_version; }
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }
    std::filesystem::path viewsFolder() const { return m_dataFolder / "views"; }
    // Made when the first recipe is saved.
    std::filesystem::path recipesFolder() const { return m_dataFolder / "recipes"; }
    std::filesystem::path preferencesFile() const { return m_dataFolder / "preferences.json"; }

    // The largest preferences file that is read.
    static constexpr std::size_t kMaxPreferencesBytes = std::size_t{1} << 20;

private:
    void defaultsInto(bool onlyDamaged);
    // The record as the file holds it, or nothing with `why` saying why not
    // (empty for a file that is missing or empty).
    nlohmann::ordered_json readRecord(std::string& why) const;

    std::string m_version;
    std::filesystem::path m_dataFolder;
    std::ostream& m_console;
    nlohmann::ordered_json m_record;
    std::vector<std::string> m_notes;
    // A file that could not be read nor put aside: left as it is.
    bool m_leaveFile = false;
};

} // namespace rowmend
