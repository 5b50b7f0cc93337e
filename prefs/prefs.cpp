#include "prefs/prefs.h"

#include <climits>
#include <cstdint>
#include <iostream>
#include <sys/stat.h>
#include <system_error>

#include "document/fileread.h"
#include "document/savefile.h"
#include "prefs/keys.h"

namespace rowmend {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

enum class Kind { Text, Integer, Boolean, Texts, Ints, Bools };

// One row of the defaults table. The length bounds apply to lists: they keep a
// hand-edited file from handing the window a list it would index past its end.
struct KeyDefault {
    const char* key;
    Kind kind;
    Json value;
    std::size_t minLength = 0;
    std::size_t maxLength = SIZE_MAX;
    bool emptyAllowed = true;
};

// The defaults in the order a fresh file lists them. viewpath has no default:
// it is recomputed at every load.
std::vector<KeyDefault> defaultsTable(const std::string& version) {
    const Json none = Json::array();
    return {
        {pref::version, Kind::Text, version},
        {pref::colorsystem, Kind::Text, "25"},
        {pref::lastloc, Kind::Text, ""},
        {pref::lastinputloc, Kind::Text, ""},
        // Either nothing stored yet or a full [x, y, height, width].
        {pref::mainPos, Kind::Ints, none, 4, 4, true},
        {pref::columnwidth, Kind::Ints, none},
        {pref::sourceSub, Kind::Integer, 1},
        // The panel reads entries 0 to 9.
        {pref::headerlist, Kind::Texts, Json(std::vector<std::string>(13)), 10, SIZE_MAX, false},
        {pref::seperatorlist, Kind::Texts, Json(std::vector<std::string>(9)), 9, 9, false},
        {pref::searchlist, Kind::Texts, Json{"*", "*", "|"}, 3, 3, false},
        {pref::extract, Kind::Text, "Name"},
        {pref::replace, Kind::Text, "Name"},
        {pref::deleteColumn, Kind::Text, "Duration"},
        {pref::remove_path, Kind::Text, "Sync Audio"},
        {pref::remove_extention, Kind::Boolean, false},
        {pref::firstchar, Kind::Text, "1"},
        {pref::lastchar, Kind::Text, "20"},
        {pref::timecodesource, Kind::Text, "Start"},
        {pref::timecodeTarget, Kind::Text, "Start"},
        {pref::timecodeoperator, Kind::Text, "To Frames"},
        {pref::timecodevalue, Kind::Text, "00:00:01:00"},
        {pref::digitamount, Kind::Text, "7"},
        {pref::headingFPS, Kind::Text, "FPS 25"},
        {pref::headingFormat, Kind::Text, "VIDEO_FORMAT 1080"},
        {pref::currentmergecolumn, Kind::Text, "Name"},
        {pref::targetmergecolumn, Kind::Text, "file nr"},
        {pref::currentstart, Kind::Text, "Start"},
        {pref::currentend, Kind::Text, "End"},
        {pref::targetstart, Kind::Text, "Start"},
        {pref::targetend, Kind::Text, "End"},
        {pref::columnstocopy, Kind::Texts, none},
        {pref::mergetype, Kind::Integer, 1},
        // The match options of a merge on text, all off: an exact match.
        // mergeFirstChars 0 compares every character.
        {pref::mergeIgnoreCase, Kind::Boolean, false},
        {pref::mergeIgnoreExtension, Kind::Boolean, false},
        {pref::mergeFirstChars, Kind::Integer, 0},
        {pref::binview, Kind::Text, "all_headings"},
        {pref::aleinputencoding, Kind::Text, "cp1255"},
        {pref::aleoutputencoding, Kind::Text, "cp1255"},
        {pref::clipboard, Kind::Boolean, true},
        {pref::tracklist, Kind::Bools, Json(std::vector<bool>(25, true)), 25, 25, false},
        {pref::uppercase, Kind::Boolean, true},
    };
}

bool isInt(const Json& v) {
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return i >= INT_MIN && i <= INT_MAX;
    }
    return false;
}

bool isScalar(const Json& v, Kind kind) {
    switch (kind) {
    case Kind::Text:
    case Kind::Texts:
        return v.is_string();
    case Kind::Integer:
    case Kind::Ints:
        return isInt(v);
    case Kind::Boolean:
    case Kind::Bools:
        return v.is_boolean();
    }
    return false;
}

bool fitsDefault(const Json& v, const KeyDefault& d) {
    if (d.kind == Kind::Text || d.kind == Kind::Integer || d.kind == Kind::Boolean)
        return isScalar(v, d.kind);
    if (!v.is_array())
        return false;
    if (v.empty())
        return d.emptyAllowed;
    if (v.size() < d.minLength || v.size() > d.maxLength)
        return false;
    for (const auto& item : v)
        if (!isScalar(item, d.kind))
            return false;
    return true;
}

// Nesting beyond this is no record the program wrote; refusing it keeps the
// recursive writer from running out of stack on a hand-made file.
constexpr int maxNesting = 64;

Json parseRecordText(const std::string& text) {
    bool tooDeep = false;
    Json::parser_callback_t guard = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= maxNesting) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    Json parsed = Json::parse(text, guard, false);
    if (tooDeep || parsed.is_discarded())
        return Json();
    return parsed;
}

// 4-space indentation, ASCII only, no final line break. Invalid UTF-8 put in by
// a caller becomes U+FFFD rather than an exception in the middle of the close
// sequence.
std::string fileText(const Json& record) {
    return record.dump(4, ' ', true, Json::error_handler_t::replace);
}

void complain(const std::string& message) {
    std::cerr << message << std::endl;
}

template <typename T> std::vector<T> listOf(const Json& record, const std::string& key, Kind kind) {
    std::vector<T> out;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_array())
        return out;
    // A stray element reads as the empty value in its place, so the positions of
    // the others keep their meaning.
    for (const auto& item : *it)
        out.push_back(isScalar(item, kind) ? item.get<T>() : T{});
    return out;
}

} // namespace

Prefs::Prefs(std::string version, fs::path dataFolder, std::ostream& console)
    : m_version(std::move(version)), m_dataFolder(std::move(dataFolder)), m_console(console),
      m_record(Json::object()) {
    m_record[pref::version] = m_version;
}

void Prefs::loadprefs() {
    std::error_code ec;
    if (!fs::is_directory(m_dataFolder, ec)) {
        ec.clear();
        fs::create_directories(m_dataFolder, ec);
        if (!ec && fs::is_directory(m_dataFolder, ec)) {
            m_console << "succes" << std::endl;
        } else {
            m_console << "mkdir settingsfolder failed" << std::endl;
            complain("Could not create the settings folder " + m_dataFolder.string() + ": " +
                     ec.message());
        }
    }

    std::string why;
    Json loaded = readRecord(why);
    if (loaded.is_object()) {
        m_record = std::move(loaded);
    } else {
        // Nothing of a file that could not be read is lost to the defaults:
        // it is put aside first, or, where that fails, left alone.
        if (!why.empty()) {
            std::string error;
            const fs::path aside = keepAside(preferencesFile(), &error);
            if (!aside.empty()) {
                m_notes.push_back("The preferences could not be read (" + why +
                                  "), so every setting starts from its default. The file was "
                                  "kept as " +
                                  aside.string() + ".");
            } else {
                m_leaveFile = true;
                m_notes.push_back("The preferences could not be read (" + why +
                                  "), so every setting starts from its default. " +
                                  preferencesFile().string() +
                                  " is left as it is, and the settings of this run are not "
                                  "saved: " +
                                  error);
            }
            complain(m_notes.back());
        }
        std::string error;
        if (!refreshprefs(&error) && !m_leaveFile)
            complain(error);
    }

    // Whatever the file said, the presets live beside this record.
    m_record[pref::viewpath] = viewsFolder().string();
    ec.clear();
    if (!fs::is_directory(viewsFolder(), ec)) {
        ec.clear();
        fs::create_directories(viewsFolder(), ec);
        if (ec)
            complain("Could not create the views folder " + viewsFolder().string() + ": " +
                     ec.message());
    }

    const auto version = m_record.find(pref::version);
    if (version == m_record.end() || *version != m_version) {
        std::string error;
        if (!refreshprefs(&error))
            complain(error);
    } else {
        // A record of this version may still have been edited by hand.
        defaultsInto(true);
    }
}

Json Prefs::readRecord(std::string& why) const {
    why.clear();
    struct stat st {};
    // A missing file is a first start; anything but a regular file is left
    // to the save to report.
    if (::stat(preferencesFile().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return Json();
    std::string text;
    std::string error;
    if (!readWholeFile(preferencesFile(), text, &error, kMaxPreferencesBytes)) {
        why = error.substr(error.rfind(": ") + 2);
        return Json();
    }
    Json record = parseRecordText(text);
    if (!record.is_object())
        why = record.is_discarded() || record.is_null() ? "it is no JSON text"
                                                        : "it holds no record of settings";
    return record;
}

void Prefs::defaultsInto(bool onlyDamaged) {
    for (auto& d : defaultsTable(m_version)) {
        auto it = m_record.find(d.key);
        if (it == m_record.end())
            m_record[d.key] = std::move(d.value);
        else if (!onlyDamaged || !fitsDefault(*it, d))
            *it = std::move(d.value);
    }
}

bool Prefs::refreshprefs(std::string* error) {
    defaultsInto(false);
    return saveprefs(error);
}

bool Prefs::saveprefs(std::string* error) {
    m_console << "SAVING" << std::endl;
    if (m_leaveFile) {
        // The file that could not be read nor put aside is not written over.
        if (error)
            *error = m_notes.back();
        return false;
    }
    // viewpath is written last, so a record made from the defaults keeps the
    // table's order in the file.
    const auto it = m_record.find(pref::viewpath);
    if (it != m_record.end() && std::next(it) != m_record.end()) {
        Json viewpath = std::move(*it);
        m_record.erase(pref::viewpath);
        m_record[pref::viewpath] = std::move(viewpath);
    }
    std::string reason;
    if (saveFileAtomic(preferencesFile(), fileText(m_record), &reason))
        return true;
    complain(reason);
    if (error)
        *error = reason;
    return false;
}

bool Prefs::has(const std::string& key) const {
    return m_record.contains(key);
}

std::string Prefs::text(const std::string& key) const {
    const auto it = m_record.find(key);
    return it != m_record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int Prefs::integer(const std::string& key) const {
    const auto it = m_record.find(key);
    return it != m_record.end() && isInt(*it) ? it->get<int>() : 0;
}

bool Prefs::flag(const std::string& key) const {
    const auto it = m_record.find(key);
    if (it == m_record.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    // sourceSub is an integer used as a boolean.
    if (it->is_number_integer())
        return it->get<std::int64_t>() != 0;
    return false;
}

std::vector<std::string> Prefs::texts(const std::string& key) const {
    return listOf<std::string>(m_record, key, Kind::Texts);
}

std::vector<int> Prefs::ints(const std::string& key) const {
    return listOf<int>(m_record, key, Kind::Ints);
}

std::vector<bool> Prefs::flags(const std::string& key) const {
    return listOf<bool>(m_record, key, Kind::Bools);
}

void Prefs::set(const std::string& key, Json value) {
    m_record[key] = std::move(value);
}

} // namespace rowmend
