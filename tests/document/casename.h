#pragma once

#include <cctype>
#include <string>

namespace rowmend::testsupport {

// A case description made fit for a gtest name: every character that is not a
// letter or digit becomes "_".
inline std::string caseName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

} // namespace rowmend::testsupport
