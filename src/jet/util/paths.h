// Paths as the engine passes them: UTF-8 text. The system's own form is made here, so that a
// folder named "Bibliothèque" is the same folder on every system (Windows would otherwise read
// the bytes in its ANSI code page).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jet {

std::filesystem::path fsPath(std::string_view utf8);
std::string utf8Path(const std::filesystem::path& path);
// The last part of a path ("ecole.mdb"), in UTF-8.
std::string fileNameOf(std::string_view utf8);

}  // namespace jet
