// Files that belong together (the .dat and .par of a reading group, the four XML files of an
// export), placed whole or not at all, even across a crash; and the tidying of a folder that a
// crash left untidy.
//
// Placing a set in folder F, under F's set lock (".quillon-ensemble.ldb", a BaseLock):
//   1. tidy F (below);
//   2. write each new file into its temporary file (DurableFile: ".NAME.quillon-tmp-N");
//   3. keep each existing file under a second name, ".NAME.quillon-ancien-N" (a hard link, or a
//      copy where the file system has none);
//   4. write the intent record ".quillon-ensemble.intention" durably (whole, synced, folder
//      synced: the backups' names are durable with it);
//   5. put each new file in place (sync, rename, folder sync);
//   6. remove the intent record, sync the folder, remove the backups.
// A failure in 5 puts back what was placed; a crash anywhere leaves the intent record (from 4
// to 6), which the next tidying of F finds.
//
// The intent record, text in UTF-8, one line per file in placing order:
//
//   QUILLON ENSEMBLE 1\n
//   <size> <fingerprint> <backup> <name>\n      size of the new file in bytes, in decimal;
//   ...                                         fingerprint: FNV-1a 64 of its bytes, 16 hex digits;
//   FIN\n                                       backup: the backup's name, "-" when there was no file;
//                                               names %-escaped (%, blanks, control characters)
//
// Tidying F, when no other writer holds F's set lock:
//   - an intent record of ours means an interrupted set: when every file already holds its new
//     bytes (size and fingerprint), the placement is finished (backups removed); otherwise the
//     previous set is put back: each backup renamed over its file, a new file that had no
//     earlier version removed. The record goes once everything is back; what could not be put
//     back is said, and the record stays for the next tidying to try again (unless a backup
//     is gone: the new file then stays, and that is said once);
//   - Quillon's own leftovers are removed, recognised by their exact pattern, regular files of
//     ours, and only when no live writer holds them: temporary files (held by their writer
//     while it lives), backups, and new bases ".BASE.quillon-nouvelle-N.mdb" whose base's lock is free.
// Nothing else is ever removed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "jet/file/durable_file.h"

namespace jet {

struct SetFile {
  std::string path;  // every file of a set is in the same folder
  std::span<const uint8_t> bytes;
};

// What the tidying of a folder found and did.
struct Tidied {
  enum class Set { None, PutBack, Finished };
  Set set = Set::None;
  std::vector<std::string> files;  // the interrupted set's file names, in placing order
  bool hadEarlier = false;         // some of them had an earlier version, now put back
  std::vector<std::pair<std::string, std::string>> notPutBack;  // name, reason (systemErrorReason)
  int removed = 0;                 // leftovers removed
};

// The set placed, or what stopped it: thrown as this FileFault, whose cause is the first
// failure's; `notPutBack` names the files that a failed placement could not put back (the
// intent record then stays, for the next tidying to finish the job).
class SetFault : public FileFault {
 public:
  SetFault(const FileFault& first, std::vector<std::pair<std::string, std::string>> notPutBack)
      : FileFault(first), notPutBack_(std::move(notPutBack)) {}
  const std::vector<std::pair<std::string, std::string>>& notPutBack() const { return notPutBack_; }

 private:
  std::vector<std::pair<std::string, std::string>> notPutBack_;
};

// Places `files` (see above); `tidied` says what the tidying before it found. Throws SetFault
// or FileFault: a link, a folder or a read-only file at a name, the set lock taken (3045), a
// write, sync, backup or rename that failed.
void placeFileSet(const std::vector<SetFile>& files, Tidied& tidied, FaultPlan* faults = nullptr);

// Tidies `folder` (see above) unless another writer holds its set lock; never throws.
Tidied tidyFolder(const std::string& folder, FaultPlan* faults = nullptr);

// The names every folder may hold while a set is placed.
inline constexpr const char* kSetLockBase = ".quillon-ensemble.mdb";  // its lock: ".quillon-ensemble.ldb"
inline constexpr const char* kIntentRecord = ".quillon-ensemble.intention";

}  // namespace jet
