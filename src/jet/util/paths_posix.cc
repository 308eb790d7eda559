/*
 * Outside Windows the system's calls take the path exactly as fsPath gives it.
 */
#include "jet/util/paths.h"

namespace jet {

std::filesystem::path systemPath(std::string_view utf8) { return fsPath(utf8); }

}  // namespace jet
