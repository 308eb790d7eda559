/*
 * Converts between UTF-8 strings and filesystem paths through char8_t strings, so non-ASCII names
 * keep their bytes.
 */
#include "jet/util/paths.h"

namespace jet {

std::filesystem::path fsPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Path(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

std::string fileNameOf(std::string_view utf8) { return utf8Path(fsPath(utf8).filename()); }

std::filesystem::path folderOf(std::string_view utf8) {
  const std::filesystem::path p = fsPath(utf8);
  // A bare file name has no parent, so folderOf gives ".".
  return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}

}  // namespace jet
