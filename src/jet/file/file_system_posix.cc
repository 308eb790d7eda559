#include "jet/file/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "jet/file/durable_file.h"
#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace jet {

namespace {

SystemFailure failureOf(int err) { return {causeOfSystemError(err), systemErrorReason(err)}; }

}  // namespace

AtName whatIsAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return AtName::None;
  if (S_ISLNK(st.st_mode)) return AtName::Link;
  if (S_ISDIR(st.st_mode)) return AtName::Folder;
  if (S_ISREG(st.st_mode)) return AtName::File;
  return AtName::Other;
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<SystemFailure> createFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return std::nullopt;
  return failureOf(errno);
}

bool moveIntoPlace(const std::string& from, const std::string& to, const std::string& subject,
                   const std::string& untouched) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const SystemFailure f = failureOf(errno);
    throw FileFault(kDiskIo, subject + " : remplacement impossible (" + f.reason + ") ; " + untouched + ".", f.cause,
                    aboutBase(fileNameOf(to)));
  }
  // The rename survives a power cut once the folder is synced.
  const std::filesystem::path folder = fsPath(to).parent_path();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool synced = ::fsync(dir) == 0;
  ::close(dir);
  return synced;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace jet
