#pragma once

// The few conversions the window's files share at the boundary between the
// libraries (UTF-8 std::string, std::filesystem::path) and the widgets.

#include <QComboBox>
#include <QFile>
#include <QString>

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

// Selects the first item whose text is exactly `text`; false when none is.
inline bool selectExact(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

} // namespace rowmend
