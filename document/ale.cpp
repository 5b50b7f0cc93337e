#include "document/ale.h"

#include "document/savefile.h"
#include "document/snapshot.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rowmend {

void Ale::initcontent(std::vector<std::string> names) {
    while (!names.empty() && names.back().empty())
        names.pop_back();
    keys = std::move(names);
    body.assign(keys.size(), Column());
}

int Ale::columnIndex(std::string_view name) const {
    auto it = std::find(keys.begin(), keys.end(), name);
    return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

const Column* Ale::column(std::string_view name) const {
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &body[static_cast<std::size_t>(i)];
}

void Ale::setColumn(std::size_t column, Column cells) {
    body[column] = std::move(cells);
}

void Ale::insertColumn(std::size_t position, std::string name, Column cells) {
    if (cells.empty())
        cells.resize(rowCount());
    const auto at = static_cast<std::ptrdiff_t>(std::min(position, keys.size()));
    keys.insert(keys.begin() + at, std::move(name));
    body.insert(body.begin() + at, std::move(cells));
}

void Ale::removeColumn(std::size_t column) {
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(column));
    body.erase(body.begin() + static_cast<std::ptrdiff_t>(column));
}

void Ale::renameColumn(std::size_t column, std::string name) {
    keys[column] = std::move(name);
}

void Ale::removeRows(std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    while (!rows.empty() && rows.back() >= rowCount())
        rows.pop_back();
    for (Column& column : body)
        column.eraseRows(rows);
}

void Ale::reorderRows(const std::vector<std::size_t>& order) {
    for (Column& column : body)
        column.permute(order);
}

void Ale::clear() {
    header.clear();
    report.clear();
    keys.clear();
    body.clear();
}

std::size_t Ale::memoryBytes() const {
    std::size_t bytes = 0;
    for (const Column& column : body)
        bytes += column.memoryBytes();
    return bytes;
}

Ale::State Ale::state() const {
    State s{header, report, keys, {}};
    s.columns.reserve(body.size());
    for (const Column& column : body)
        s.columns.push_back(column.stamp());
    return s;
}

bool Ale::backup(const std::filesystem::path& file, std::string* error) const {
    // A snapshot only has to outlive the program's run, not a power cut, and
    // is written where it stands: its file is new and of no use until the
    // undo list names it, and on some file systems a rename over a file sends
    // the new one to the disk at once, which the user's next save then waits
    // for. The same goes for a file cut to nothing and written again, so an
    // empty file (as an undo step's always is) is not cut. A link at the name
    // is not followed, and a new file is the user's alone to read.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int err = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || (st.st_size > 0 && ::ftruncate(fd, 0) != 0)))
        err = errno;
    if (fd >= 0 && err == 0) {
        try {
            writeSnapshot(*this, [&](std::string_view text) {
                if (writeAllTo(fd, text))
                    return true;
                err = errno;
                return false;
            });
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    if (fd >= 0 && ::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0)
        return true;
    if (error)
        *error = "Could not write the undo snapshot " + file.string() + ": " + std::strerror(err);
    return false;
}

bool Ale::restore(const std::filesystem::path& file, std::string* error,
                  std::span<const std::size_t> knownRows) {
    // Parsed where it lies, and let go of behind the reading: the snapshot of
    // a big log never stands whole in memory.
    MappedFile text;
    if (!text.open(file, error, false))
        return false;
    std::string why;
    if (!fromSnapshotText(
            *this, text.bytes(), &why, [&](std::size_t passed) { text.release(passed); },
            knownRows)) {
        if (error)
            *error = file.string() + ": " + why;
        return false;
    }
    return true;
}

} // namespace rowmend
