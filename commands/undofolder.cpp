#include "commands/undofolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rowmend {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "rowmend-";
constexpr const char* kLock = ".lock";

// The folder this process holds, and the open lock file in it.
struct Held {
    std::mutex mutex;
    fs::path folder;
    int lock = -1;
};

Held& held() {
    static Held state;
    return state;
}

fs::path temporaryFolder(std::string* error) {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec && error)
        *error = "Could not find the temporary folder: " + ec.message();
    return ec ? fs::path() : dir;
}

// Opens and locks the lock file of `folder`; -1 when someone else holds it
// or it cannot be made.
int lockFolder(const fs::path& folder) {
    const fs::path file = folder / kLock;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A folder of this user's alone, not a link: what we may write snapshots
// into, or remove.
bool isOwnFolder(const fs::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Everything in a folder of ours except the lock file, which keeps it ours
// while it is emptied.
void emptyFolder(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != kLock)
            fs::remove_all(it->path(), ec);
}

// "rowmend-" and digits, perhaps "-" and six more characters (see below).
bool isUndoFolderName(std::string_view name) {
    if (!name.starts_with(kPrefix))
        return false;
    name.remove_prefix(kPrefix.size());
    const std::size_t digits = name.find_first_not_of("0123456789");
    if (digits == 0)
        return false;
    if (digits == std::string_view::npos)
        return true;
    return name[digits] == '-' && name.size() == digits + 7;
}

} // namespace

fs::path processUndoFolder(std::string* error) {
    Held& state = held();
    std::lock_guard<std::mutex> guard(state.mutex);
    const fs::path temp = temporaryFolder(error);
    if (temp.empty())
        return {};
    fs::path folder = temp / (std::string(kPrefix) + std::to_string(::getpid()));
    if (state.lock >= 0 && (state.folder == folder || state.folder.parent_path() == temp) &&
        isOwnFolder(state.folder))
        return state.folder;
    if (state.lock >= 0) {
        // The temporary folder moved (TMPDIR changed): the old one is left to
        // the snapshots still in it.
        ::close(state.lock);
        state.lock = -1;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = "Could not create the folder of the undo snapshots in " + temp.string() +
                     ": " + std::strerror(errno);
        return {};
    }
    int lock = isOwnFolder(folder) ? lockFolder(folder) : -1;
    if (lock >= 0) {
        // Made now, or left by an ended process that had this number.
        emptyFolder(folder);
    } else {
        // Held by a live process (of another process namespace) or not ours:
        // a folder of a name no one else has.
        std::string unique = folder.string() + "-XXXXXX";
        if (::mkdtemp(unique.data()) == nullptr || (lock = lockFolder(unique)) < 0) {
            if (error)
                *error = "Could not create the folder of the undo snapshots in " + temp.string() +
                         ": " + std::strerror(errno);
            return {};
        }
        folder = unique;
    }
    state.folder = folder;
    state.lock = lock;
    return folder;
}

std::size_t removeEndedUndoFolders(const fs::path& given) {
    const fs::path temp = given.empty() ? temporaryFolder(nullptr) : given;
    if (temp.empty())
        return 0;
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path folder = it->path();
        if (!isUndoFolderName(folder.filename().string()) || !isOwnFolder(folder))
            continue;
        {
            std::lock_guard<std::mutex> guard(held().mutex);
            if (held().lock >= 0 && held().folder == folder)
                continue;
        }
        const int lock = lockFolder(folder);
        if (lock < 0)
            continue; // a live process holds it
        std::error_code gone;
        emptyFolder(folder);
        fs::remove(folder / kLock, gone);
        fs::remove(folder, gone);
        ::close(lock);
        if (!gone)
            ++removed;
    }
    return removed;
}

void releaseProcessUndoFolder() {
    Held& state = held();
    std::lock_guard<std::mutex> guard(state.mutex);
    if (state.lock < 0)
        return;
    std::error_code ec;
    for (fs::directory_iterator it(state.folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != kLock)
            return; // snapshots still there
    fs::remove(state.folder / kLock, ec);
    fs::remove(state.folder, ec);
    ::close(state.lock);
    state.lock = -1;
    state.folder.clear();
}

} // namespace rowmend
