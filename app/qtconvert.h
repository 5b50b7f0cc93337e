#pragma once

// The few conversions the window's files share at the boundary between the
// libraries (UTF-8 std::string, std::filesystem::path) and the widgets.

#include <QComboBox>
#include <QFile>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <string>
#include <string_view>

namespace rowmend {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

inline std::string str(const QString& text) {
    return text.toStdString();
}

// Paths go through the file system's own encoding of names.
inline std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The path of a local file's URL as the system's bytes. A name that is no
// UTF-8 keeps its bytes percent-encoded in the URL, where toLocalFile()
// would turn them into replacement characters and name another file.
inline std::filesystem::path pathOfUrl(const QUrl& url) {
    return std::filesystem::path(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

// Selects the first item whose text is exactly `text`; false when none is.
inline bool selectExact(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

} // namespace rowmend
