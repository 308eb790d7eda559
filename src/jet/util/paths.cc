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

}  // namespace jet
