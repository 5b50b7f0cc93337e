#include "document/ale.h"

#include "document/fileread.h"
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
    // Room first: once both lists have it, neither insert can fail, so a
    // name never stands without its cells.
    keys.reserve(keys.size() + 1);
    body.reserve(body.size() + 1);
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
    std::size_t done = 0;
    try {
        for (; done < body.size(); ++done)
            body[done].permute(order);
    } catch (...) {
        // Rows must not come apart: the columns already reordered go back.
        std::vector<std::size_t> back(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            back[order[i]] = i;
        for (std::size_t c = 0; c < done; ++c)
            body[c].permute(back);
        throw;
    }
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
    int fd = -1;
    do
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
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
    // Read into a document of its own: a snapshot that changed while it was
    // read leaves this one as it was.
    Ale restored;
    std::string why;
    const bool parsed = fromSnapshotText(
        restored, text.bytes(), &why, [&](std::size_t passed) { text.release(passed); }, knownRows);
    if (text.changed()) {
        if (error)
            *error = file.string() + " changed while it was read; the document stays as it was.";
        return false;
    }
    if (!parsed) {
        if (error)
            *error = file.string() + ": " + why;
        return false;
    }
    *this = std::move(restored);
    return true;
}

} // namespace rowmend
