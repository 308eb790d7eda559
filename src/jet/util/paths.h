// Paths as the engine passes them: UTF-8 text. The system's own form is made here, so that a
// folder named "Bibliothèque" is the same folder on every system (Windows would otherwise read
// the bytes in its ANSI code page).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jet {

// The path in the system's characters (UTF-16 on Windows), as given: for names, joins and
// what is shown.
std::filesystem::path fsPath(std::string_view utf8);
std::string utf8Path(const std::filesystem::path& path);
// The last part of a path ("ecole.mdb"), in UTF-8.
std::string fileNameOf(std::string_view utf8);
// The folder that holds the file at a path: "." for a bare name.
std::filesystem::path folderOf(std::string_view utf8);

// The path as the system's own calls take it. On Windows: made whole as Windows makes it
// ("/" and "..", the current folder, a last name's trailing dots and blanks dropped, "NUL" and
// the like left the devices they are), and from 248 characters on in its long form,
// "\\?\C:\…" or "\\?\UNC\serveur\partage\…", so that folders past 248 characters and files
// past 260 open. Elsewhere the path as it is. For the calls of the file layer's system halves
// and for opening a stream: the stat() of MinGW's C library refuses the long form, so
// std::filesystem's other functions never get it.
std::filesystem::path systemPath(std::string_view utf8);

}  // namespace jet
