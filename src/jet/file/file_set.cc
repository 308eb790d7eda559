#include "jet/file/file_set.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <regex>

#include "jet/file/file_system.h"
#include "jet/file/lock_file.h"
#include "jet/util/paths.h"


namespace jet {

namespace {

constexpr const char* kHeader = "QUILLON ENSEMBLE 1";
constexpr const char* kEnd = "FIN";
constexpr uint64_t kLargestRecord = 1 << 20;

std::string inFolder(const std::string& folder, const std::string& name) {
  return utf8Path(fsPath(folder) / fsPath(name));
}

struct Fingerprint {
  uint64_t size = 0;
  uint64_t hash = 1469598103934665603ULL;  // FNV-1a 64
  void add(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      hash ^= static_cast<unsigned char>(data[i]);
      hash *= 1099511628211ULL;
    }
    size += n;
  }
  bool operator==(const Fingerprint&) const = default;
};

std::optional<Fingerprint> fingerprintOf(const std::string& path, uint64_t largest) {
  Fingerprint f;
  if (!readWhole(path, largest, [&f](const char* d, size_t n) { f.add(d, n); })) return std::nullopt;
  return f;
}

// One line of the record.
struct Planned {
  Fingerprint fresh;   // of the new file
  std::string backup;  // empty: there was no file
  std::string name;
};

std::string escaped(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::optional<std::string> unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    if (i + 2 >= text.size() || std::sscanf(text.substr(i + 1, 2).c_str(), "%2X", &value) != 1) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

std::string recordText(const std::vector<Planned>& planned) {
  std::string text = std::string(kHeader) + "\n";
  for (const Planned& p : planned) {
    char head[64];
    std::snprintf(head, sizeof head, "%llu %016llx ", static_cast<unsigned long long>(p.fresh.size),
                  static_cast<unsigned long long>(p.fresh.hash));
    text += head + (p.backup.empty() ? std::string("-") : escaped(p.backup)) + " " + escaped(p.name) + "\n";
  }
  return text + kEnd + "\n";
}

// A name of this folder, not a path that leaves it.
bool isLeafName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

bool isBackupOf(const std::string& backup, const std::string& name) {
  static const std::regex digits("[0-9]{1,9}");
  const std::string prefix = "." + name + ".quillon-ancien-";
  return backup.rfind(prefix, 0) == 0 && std::regex_match(backup.substr(prefix.size()), digits);
}

// The record's lines; nullopt for anything that is not a whole record of this form.
std::optional<std::vector<Planned>> parseRecord(const std::string& text) {
  std::vector<Planned> planned;
  size_t at = 0;
  bool header = false, end = false;
  while (at < text.size()) {
    const size_t eol = text.find('\n', at);
    if (eol == std::string::npos || end) return std::nullopt;
    const std::string line = text.substr(at, eol - at);
    at = eol + 1;
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
      continue;
    }
    if (line == kEnd) {
      end = true;
      continue;
    }
    unsigned long long size = 0, hash = 0;
    char backup[4096], name[4096];
    if (line.size() >= sizeof name ||
        std::sscanf(line.c_str(), "%llu %16llx %4095s %4095s", &size, &hash, backup, name) != 4)
      return std::nullopt;
    Planned p;
    p.fresh.size = size;
    p.fresh.hash = hash;
    const auto n = unescaped(name);
    const auto b = std::string(backup) == "-" ? std::optional<std::string>(std::string()) : unescaped(backup);
    if (!n || !b || !isLeafName(*n) || (!b->empty() && !isBackupOf(*b, *n))) return std::nullopt;
    p.name = *n;
    p.backup = *b;
    planned.push_back(std::move(p));
  }
  if (!end || planned.empty()) return std::nullopt;
  return planned;
}

std::optional<std::vector<Planned>> readRecord(const std::string& path) {
  const Entry e = entryAt(path);
  if (e.type != EntryType::File || !e.ours) return std::nullopt;
  std::string text;
  if (!readWhole(path, kLargestRecord, [&text](const char* d, size_t n) { text.append(d, n); })) return std::nullopt;
  return parseRecord(text);
}

// A rename or a removal counted as a step of the fault plan: 0, or the error played or met.
SystemError renamed(FaultPlan* faults, const std::string& from, const std::string& to) {
  if (const SystemError played = playStep(faults, Step::Rename)) return played;
  return renameName(from, to);
}
SystemError removed(FaultPlan* faults, const std::string& path) {
  if (const SystemError played = playStep(faults, Step::Rename)) return played;
  return removeName(path);
}
SystemError synced(FaultPlan* faults, const std::string& folder) {
  if (const SystemError played = playStep(faults, Step::Sync)) return played;
  return syncFolder(folder);
}

// Puts back the files of `planned` whose new version may be in place: each backup over its
// file, a new file without an earlier version removed (only when it holds the new bytes).
// What could not be put back, with why; `again` when a later try may do it (a backup gone
// cannot come back: that is said once).
struct PutBack {
  std::vector<std::pair<std::string, std::string>> failed;
  bool again = false;
};

PutBack putBack(const std::string& folder, const std::vector<Planned>& planned, FaultPlan* faults) {
  PutBack result;
  for (const Planned& p : planned) {
    const std::string target = inFolder(folder, p.name);
    SystemError err = 0;
    if (!p.backup.empty()) {
      const std::string backup = inFolder(folder, p.backup);
      if (entryAt(backup).type == EntryType::File) {
        err = renamed(faults, backup, target);
        // Both names of one file: the rename changed nothing, and the second name goes.
        if (err == 0 && entryAt(backup).type == EntryType::File) err = removeName(backup);
      } else if (fingerprintOf(target, p.fresh.size) == p.fresh) {
        result.failed.emplace_back(p.name, "sa version d'avant a disparu, la nouvelle est restée");
        continue;
      }
    } else if (entryAt(target).type == EntryType::File && fingerprintOf(target, p.fresh.size) == p.fresh) {
      err = removed(faults, target);
    }
    if (err != 0) {
      result.failed.emplace_back(p.name, failureOf(err, target).reason);
      result.again = true;
    }
  }
  if (const SystemError err = synced(faults, folder); err != 0 && result.failed.empty()) {
    result.failed.emplace_back(planned.front().name, failureOf(err, folder).reason);
    result.again = true;
  }
  return result;
}

bool holdsNewBytes(const std::string& folder, const Planned& p) {
  return fingerprintOf(inFolder(folder, p.name), p.fresh.size) == p.fresh;
}

// The interrupted set of the record, if any, finished or put back.
void recover(const std::string& folder, Tidied& tidied, FaultPlan* faults) {
  const std::string record = inFolder(folder, kIntentRecord);
  const Entry e = entryAt(record);
  if (e.type != EntryType::File || !e.ours) return;
  const auto planned = readRecord(record);
  if (!planned) {
    // Ours but not a whole record: the placement it began never renamed anything.
    removeName(record);
    return;
  }
  for (const Planned& p : *planned) tidied.files.push_back(p.name);
  bool whole = true;
  for (const Planned& p : *planned) whole = whole && holdsNewBytes(folder, p);
  if (whole) {
    tidied.set = Tidied::Set::Finished;
  } else {
    tidied.set = Tidied::Set::PutBack;
    for (const Planned& p : *planned) tidied.hadEarlier = tidied.hadEarlier || !p.backup.empty();
    const PutBack back = putBack(folder, *planned, faults);
    tidied.notPutBack = back.failed;
    if (back.again) return;  // the record stays: the next tidying tries again
  }
  if (removed(faults, record) == 0) synced(faults, folder);
  // The backups left are leftovers now, removed with the others.
}

enum class Kind { None, Temporary, Backup, NewBase };

// Quillon's own names: ".NAME.quillon-tmp-N" (".quillon-tmp-N" for names near the system's
// limit), ".NAME.quillon-ancien-N", ".BASE.quillon-nouvelle-N.mdb"; `base` takes BASE.
Kind kindOf(const std::string& name, std::string& base) {
  static const std::regex temporary(R"(\.(.*\.)?quillon-tmp-[0-9]{1,9})");
  static const std::regex backup(R"(\..+\.quillon-ancien-[0-9]{1,9})");
  static const std::regex newBase(R"(\.(.+)\.quillon-nouvelle-[0-9]{1,9}\.mdb)");
  std::smatch m;
  if (std::regex_match(name, temporary)) return Kind::Temporary;
  if (std::regex_match(name, backup)) return Kind::Backup;
  if (std::regex_match(name, m, newBase)) {
    base = m[1];
    return Kind::NewBase;
  }
  return Kind::None;
}

// True when nobody holds the base's lock: taken, then let go (a stale lock file goes with it).
bool lockIsFree(const std::string& base) {
  try {
    const BaseLock lock(base, fileNameOf(base));
    return true;
  } catch (const Error&) {
    return false;
  }
}

void sweep(const std::string& folder, Tidied& tidied) {
  const std::vector<std::string> names = namesIn(folder);
  // A record that stays (something could not be put back) still needs its backups.
  const auto kept = readRecord(inFolder(folder, kIntentRecord));
  for (const std::string& name : names) {
    std::string base;
    const Kind kind = kindOf(name, base);
    if (kind == Kind::None) continue;
    if (kind == Kind::Backup && kept) {
      bool needed = false;
      for (const Planned& p : *kept) needed = needed || p.backup == name;
      if (needed) continue;
    }
    const std::string path = inFolder(folder, name);
    // A new base is its creation's while the lock of the base it becomes is held.
    if (kind == Kind::NewBase && !(lockIsFree(inFolder(folder, base)) && lockIsFree(path))) continue;
    if (removeIfAbandoned(path)) ++tidied.removed;
  }
}

std::string setLockFile() { return fileNameOf(lockFilePath(kSetLockBase)); }

bool mayNeedTidying(const std::string& folder) {
  for (const std::string& name : namesIn(folder)) {
    std::string base;
    // The set lock's own file, left by a writer that died, goes when the lock is taken and let go.
    if (name == kIntentRecord || name == setLockFile() || kindOf(name, base) != Kind::None) return true;
  }
  return false;
}

void tidyLocked(const std::string& folder, Tidied& tidied, FaultPlan* faults) {
  recover(folder, tidied, faults);
  sweep(folder, tidied);
}

std::string nameOf(const std::string& path) { return fileNameOf(path); }

FileFault setFailure(const std::string& name, const std::string& what, const SystemFailure& f) {
  return FileFault(kDiskIo, "Fichier « " + name + " » : " + what + " (" + f.reason + ") ; aucun fichier n'a été modifié.",
                   f.cause, aboutBase(name));
}

// The earlier files, kept under backup names until the new ones are all in place.
class Backups {
 public:
  Backups(std::string folder, FaultPlan* faults) : folder_(std::move(folder)), faults_(faults) {}
  ~Backups() {
    if (!keep_)
      for (const std::string& b : made_) removeName(inFolder(folder_, b));
  }
  // The backup's name, or empty when there is no file to keep; throws when it cannot be kept.
  std::string keep(const std::string& name) {
    const std::string target = inFolder(folder_, name);
    if (entryAt(target).type != EntryType::File) return {};
    std::random_device rd;
    static constexpr const char* kWhat = "la copie de sauvegarde du fichier d'avant est impossible";
    SystemError err = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const std::string backup = "." + name + ".quillon-ancien-" + std::to_string(rd() % 1000000);
      const std::string path = inFolder(folder_, backup);
      err = playStep(faults_, Step::Rename);
      if (err == 0) err = linkName(target, path);
      if (isNameTaken(err)) continue;
      // Without hard links (FAT, some network shares): a copy, written whole.
      std::optional<SystemFailure> failed;
      if (err != 0) failed = takesNoSecondName(err) ? copied(target, path, name) : failureOf(err, target);
      if (failed) throw setFailure(name, kWhat, *failed);
      made_.push_back(backup);
      return backup;
    }
    throw setFailure(name, kWhat, failureOf(err, target));
  }
  // The backups stay for the tidying that finishes the job.
  void keepAll() { keep_ = true; }

 private:
  // Why the copy could not be made, if it could not.
  std::optional<SystemFailure> copied(const std::string& from, const std::string& to, const std::string& name) {
    std::string bytes;
    if (!readWhole(from, UINT64_MAX, [&bytes](const char* d, size_t n) { bytes.append(d, n); }))
      return failureOf(kInputOutputError, from);
    try {
      DurableFile out(to, Placement::CreateNew, "Fichier « " + name + " »", "aucun fichier n'a été modifié", faults_);
      out.write({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
      out.place();
      return std::nullopt;
    } catch (const FileFault& e) {
      return e.cause() == Cause::DiskFull ? SystemFailure{Cause::DiskFull, "disque plein"} : failureOf(kInputOutputError, to);
    }
  }

  std::string folder_;
  FaultPlan* faults_;
  std::vector<std::string> made_;
  bool keep_ = false;
};

// A name of the set that must not be replaced: a link, a folder, a special or read-only file.
void refuseTarget(const std::string& path) {
  const std::string name = nameOf(path);
  const Entry e = entryAt(path);
  const auto refuse = [&](const std::string& what, Cause cause) {
    throw FileFault(kFileExists, "Fichier « " + name + " » : " + what + " ; aucun fichier n'a été modifié.", cause,
                    aboutBase(name));
  };
  if (e.type == EntryType::Link) refuse("un lien symbolique porte ce nom ; il n'a pas été suivi", Cause::Link);
  if (e.type == EntryType::Folder || e.type == EntryType::Other)
    refuse("un dossier ou un fichier spécial porte ce nom", Cause::InTheWay);
  if (e.type == EntryType::File && e.readOnly)
    refuse("il est en lecture seule : Quillon ne l'a pas remplacé", Cause::ReadOnlyFile);
}

}  // namespace

Tidied tidyFolder(const std::string& folder, FaultPlan* faults) {
  Tidied tidied;
  if (!mayNeedTidying(folder)) return tidied;
  try {
    const BaseLock lock(inFolder(folder, kSetLockBase), kSetLockBase);
    tidyLocked(folder, tidied, faults);
  } catch (const Error&) {
    // Another writer places a set here (it tidies for itself), or the folder takes no lock.
  }
  return tidied;
}

void placeFileSet(const std::vector<SetFile>& files, Tidied& tidied, FaultPlan* faults) {
  if (files.empty()) return;
  const std::string folder = utf8Path(folderOf(files.front().path));
  for (const SetFile& f : files) refuseTarget(f.path);
  const Entry where = entryAt(folder);
  if (where.type != EntryType::Folder && where.type != EntryType::Link) {
    const std::string first = nameOf(files.front().path);
    Cause cause = where.type != EntryType::None ? Cause::InTheWay
                  : where.error != 0             ? failureOf(where.error, folder).cause
                                                 : Cause::Missing;
    if (cause == Cause::Unknown) cause = Cause::Missing;
    throw FileFault(kPathNotFound, "Fichier « " + first + " » : le dossier n'est pas accessible ; aucun fichier n'a été modifié.",
                    cause, aboutBase(first));
  }
  // Held while the set is placed: a second writer of the folder is refused (3045).
  const BaseLock lock(inFolder(folder, kSetLockBase), nameOf(files.front().path));
  tidyLocked(folder, tidied, faults);
  const std::string record = inFolder(folder, kIntentRecord);
  if (entryAt(record).type != EntryType::None)
    throw FileFault(kFileExists, "Fichier « " + std::string(kIntentRecord) + " » : un fichier qui n'est pas de Quillon "
                                 "porte ce nom ; aucun fichier n'a été modifié.", Cause::InTheWay, aboutBase(kIntentRecord));

  std::vector<std::unique_ptr<DurableFile>> outs;
  std::vector<Planned> planned;
  for (const SetFile& f : files) {
    refuseTarget(f.path);
    const std::string name = nameOf(f.path);
    auto out = std::make_unique<DurableFile>(f.path, Placement::ReplaceUnlessLink, "Fichier « " + name + " »",
                                             "aucun fichier n'a été modifié", faults);
    out->write(f.bytes);
    out->setMode(newFileMode(), processOwner(), processGroup());
    outs.push_back(std::move(out));
    Planned p;
    p.fresh.add(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
    p.name = name;
    planned.push_back(std::move(p));
  }
  Backups backups(folder, faults);
  for (Planned& p : planned) p.backup = backups.keep(p.name);
  {
    const std::string text = recordText(planned);
    DurableFile out(record, Placement::CreateNew, "Fichier « " + std::string(kIntentRecord) + " »",
                    "aucun fichier n'a été modifié", faults);
    out.write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (const DurableFile::Placed placed = out.place(); !placed.folderSynced) {
      removeName(record);
      throw setFailure(nameOf(files.front().path), "synchronisation du dossier impossible", failureOf(placed.folderError, folder));
    }
  }
  for (size_t i = 0; i < outs.size(); ++i) {
    std::optional<FileFault> failure;
    try {
      if (const DurableFile::Placed placed = outs[i]->place(); !placed.folderSynced)
        failure = setFailure(planned[i].name, "synchronisation du dossier impossible", failureOf(placed.folderError, folder));
    } catch (const FileFault& e) {
      failure = e;
    }
    if (!failure) continue;
    // What was placed goes back; the record goes only once all is back.
    std::vector<Planned> placedSoFar(planned.begin(), planned.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    PutBack back = putBack(folder, placedSoFar, faults);
    if (!back.again) {
      if (removed(faults, record) == 0) synced(faults, folder);
    } else {
      backups.keepAll();
    }
    throw SetFault(*failure, std::move(back.failed));
  }
  // In place: a crash from here on finds every file whole and finishes. The record is tried
  // twice: one that stayed would tell of an interruption that did not happen.
  if (removed(faults, record) == 0 || removeName(record) == 0) synced(faults, folder);
}

}  // namespace jet
