/*
 * Turns system error codes into the engine's Cause values and creates folders while refusing
 * symbolic links. makeFolder reports a failure's Cause through causeOf, and tooLongCause refines a
 * name-too-long code by measuring each part of the path.
 */
#include "jet/file/file_fault.h"

#include <filesystem>
#include <system_error>

#include "jet/util/paths.h"

namespace fs = std::filesystem;

namespace jet {

Cause causeOf(const std::error_code& ec) {
  using E = std::errc;
  // An empty code means no error to classify. Disk quota exhaustion (EDQUOT, where defined) is
  // reported as a full disk too.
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

// Wrapping errno in the generic category lets the std::errc comparisons above match it.
Cause causeOfSystemError(int err) { return causeOf(std::error_code(err, std::generic_category())); }

// Only a FileFault carries a cause; any other Error gives Unknown.
Cause causeOf(const Error& e) {
  const auto* fault = dynamic_cast<const FileFault*>(&e);
  return fault ? fault->cause() : Cause::Unknown;
}

// Example: one 300-unit part gives NameTooLong; twenty parts of 20 units each give PathTooLong.
Cause tooLongCause(const std::string& path) {
  // Counted as the system counts: bytes here, UTF-16 units on Windows.
  for (const auto& part : fsPath(path))
    if (part.native().size() > 255) return Cause::NameTooLong;
  return Cause::PathTooLong;
}

bool isSymbolicLink(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(fsPath(path), ec).type() == fs::file_type::symlink;
}

bool makeFolder(const std::string& path, const std::string& subject) {
  const fs::path p = fsPath(path);
  // A link at the name is refused before mkdir, which would fail on it anyway; the user
  // hears why.
  if (isSymbolicLink(path))
    throw FileFault(kFileExists, subject + " : un lien symbolique porte ce nom ; il n'a pas été suivi.", Cause::Link);
  std::error_code ec;
  // Returns true only when this call made the folder.
  if (fs::create_directory(p, ec)) return true;
  std::error_code statusEc;
  // symlink_status does not follow links, so a link that appeared after the check above is still
  // refused.
  const fs::file_type type = fs::symlink_status(p, statusEc).type();
  if (type == fs::file_type::directory) return false;
  if (type == fs::file_type::symlink)
    throw FileFault(kFileExists, subject + " : un lien symbolique porte ce nom ; il n'a pas été suivi.", Cause::Link);
  // A status of none (the query failed) is treated like absence, leaving the mkdir error to decide
  // the cause.
  if (type != fs::file_type::not_found && type != fs::file_type::none)
    throw FileFault(kFileExists, subject + " : un fichier porte déjà ce nom.", Cause::InTheWay);
  Cause cause = ec ? causeOf(ec) : Cause::Unknown;
  if (cause == Cause::NameTooLong) cause = tooLongCause(path);
  throw FileFault(kDiskIo, subject + " : création impossible.", cause);
}

}  // namespace jet
