#include "jet/file/file_fault.h"

#include <filesystem>
#include <system_error>

#include "jet/file/file_system.h"
#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet {

Cause causeOf(const std::error_code& ec) {
  using E = std::errc;
  if (!ec) return Cause::Unknown;
  if (ec == E::no_space_on_device) return Cause::DiskFull;
#ifdef EDQUOT
  if (ec == std::error_code(EDQUOT, std::generic_category())) return Cause::DiskFull;
#endif
  if (ec == E::file_too_large) return Cause::FileTooBig;
  if (ec == E::filename_too_long) return Cause::NameTooLong;
  if (ec == E::invalid_argument || ec == E::illegal_byte_sequence) return Cause::BadName;
  if (ec == E::permission_denied || ec == E::operation_not_permitted || ec == E::read_only_file_system)
    return Cause::ReadOnly;
  if (ec == E::is_a_directory || ec == E::not_a_directory || ec == E::file_exists || ec == E::directory_not_empty)
    return Cause::InTheWay;
  if (ec == E::too_many_symbolic_link_levels) return Cause::Link;
  if (ec == E::text_file_busy || ec == E::device_or_resource_busy) return Cause::InUse;
  if (ec == E::no_such_file_or_directory) return Cause::Missing;
  return Cause::Unknown;
}

Cause causeOfSystemError(int err) { return causeOf(std::error_code(err, std::generic_category())); }

Cause causeOf(const Error& e) {
  const auto* fault = dynamic_cast<const FileFault*>(&e);
  return fault ? fault->cause() : Cause::Unknown;
}

Cause tooLongCause(const std::string& path) {
  // Counted as the system counts: bytes here, UTF-16 units on Windows.
  for (const auto& part : fsPath(path))
    if (part.native().size() > 255) return Cause::NameTooLong;
  return Cause::PathTooLong;
}

bool isSymbolicLink(const std::string& path) { return entryAt(path).type == EntryType::Link; }

bool makeFolder(const std::string& path, const std::string& subject) {
  // A link at the name (on Windows a junction too) is refused before the folder is made,
  // which would fail on it anyway: the user hears why.
  if (isSymbolicLink(path))
    throw FileFault(kFileExists, subject + " : un lien symbolique porte ce nom ; il n'a pas été suivi.", Cause::Link);
  const SystemError failed = createFolder(path);
  if (failed == 0) return true;
  switch (entryAt(path).type) {
    case EntryType::Folder: return false;
    case EntryType::Link:
      throw FileFault(kFileExists, subject + " : un lien symbolique porte ce nom ; il n'a pas été suivi.", Cause::Link);
    case EntryType::File:
    case EntryType::Other: throw FileFault(kFileExists, subject + " : un fichier porte déjà ce nom.", Cause::InTheWay);
    case EntryType::None: break;
  }
  const SystemFailure f = failureOf(failed, path);
  throw FileFault(kDiskIo, subject + " : création impossible (" + f.reason + ").", f.cause);
}

}  // namespace jet
