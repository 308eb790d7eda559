// The one way Quillon writes a file that is not a base: documents, copies per pupil, the
// 1000 mots group files, the Base élèves XML files, list files and template copies.
//
// Each file is written into an exclusively created temporary file of unpredictable name in
// the target's folder, every write checked, then the file flushed to disk and renamed over
// the target, and the folder synced (jet::DurableFile, the engine's own writer); the temporary
// file goes on any failure, so the old file stays as it was unless the new one is whole.
// QSaveFile is not used: in Qt 6.4 its commit() can report success when the last flush fails
// on a full disk, leaving an empty file in place of the old one.
//
// A symbolic link at a destination name, dangling or not, is never written through, and a
// read-only file is never replaced: the write is refused and the reason says so. Folders are
// made with the same refusal. Nothing is written into the program's own folder
// (insideProgramFolder()): its files are only read. Sets of files are placed whole or not at
// all, even across a crash (jet/file/file_set.h); the first write into a folder tidies what a
// crash left there, and tells the user when an interrupted set was put back.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace jet {
struct FaultPlan;
}

namespace platform {

struct Written {
  enum State { Done, Existed, Failed };
  State state = Failed;
  QString reason;      // when Failed: the French reason, a clause ("le disque est plein")
  QString notPutBack;  // when a set failed and some earlier files could not be put back: the sentence
  Written() = default;
  Written(State s, QString why = {}, QString unrestored = {})
      : state(s), reason(std::move(why)), notPutBack(std::move(unrestored)) {}
  bool done() const { return state == Done; }
};

enum class IfPresent {
  Replace,  // the caller asked the user: a regular file there is replaced (unless read-only)
  Keep,     // a file there stays as it is (Existed)
};

// Writes `bytes` whole at `path`.
Written writeWholeFile(const QString& path, const QByteArray& bytes, IfPresent ifPresent);

// Several files that belong together (the .dat and .par of a group, the four XML files of an
// export), each replacing what is there: either all are placed whole, or none of the new ones
// stays and every old one is as it was, a crash included (the next write in the folder puts
// the old set back). Two sets written into one folder at once never mix: the second is
// refused while the first is placed.
struct PlannedFile {
  QString path;
  QByteArray bytes;
};
Written writeFileSet(const std::vector<PlannedFile>& files);

// Makes the folder `path` (its parent must exist): Done when made, Existed when a folder (not
// a link to one) was there, Failed for a link, a file at the name, or a refusal of the system.
Written makeFolder(const QString& path);

// Tidies `folder` as the first write there does (an interrupted set put back, Quillon's own
// leftovers removed), for a window that opens a folder it writes into. Tells the user what was
// put back, through the platform's message box, and returns that text (empty: nothing to tell).
QString tidyFolder(const QString& folder);

// True when a symbolic link stands at `path`, whether or not it leads anywhere.
bool isLink(const QString& path);

// Test hook: every write after this goes through `plan` (nullptr: none).
void setWriteFaults(jet::FaultPlan* plan);

// The program ignores SIGXFSZ, as the engine does: a file-size limit then gives a message
// rather than ending the program. Called once at start-up.
void ignoreFileSizeLimitSignal();

}  // namespace platform
