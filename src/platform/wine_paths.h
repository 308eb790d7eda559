// Drive-letter paths on systems without drive letters.
//
// The presets and the files a Windows school hands over name places such as
// "c:\ORVALINE\ORVALINE.MDB". On Windows they are used as they are. Elsewhere a school runs
// its Windows software under Wine, whose prefix maps each letter to a folder:
//
//   $WINEPREFIX/dosdevices/c:  ->  ../drive_c        (else ~/.wine/dosdevices/c:)
//
// and whose file system ignores letter case, so "ORVALINE.MDB" finds "orvaline.mdb". The
// resolver does the same, one component at a time. The mapping lives in wine_paths_posix.cc;
// wine_paths_windows.cc uses the real drives.
#pragma once

#include <QString>
#include <vector>

namespace platform {

// The Wine prefix in use: $WINEPREFIX when set and not empty, else ~/.wine. Whether it exists
// is not checked.
QString winePrefix();

// True when `path` starts with a drive letter and a colon ("c:", "D:\x").
bool hasDriveLetter(const QString& path);

// The local path of `path`. On Windows, and for a path without a drive letter, the path itself.
// Otherwise the drive's folder in the prefix's dosdevices followed by each component matched
// without regard to letter case; a component that does not exist keeps its spelling, and so
// do all after it, so that a path still to be created resolves too.
QString resolveDosPath(const QString& path);

// One entry of a drive list.
struct Drive {
  QString name;  // what the list shows and what callers pass back: "c:" or a mount point
  QString root;  // the local folder the drive opens on
};

// The drives a drive list offers: the letters of the Wine prefix's dosdevices, sorted, when
// the prefix has any; else the mounted volumes. On Windows, every drive letter (QDir::drives(),
// those without a medium included, which give error 68 when chosen).
std::vector<Drive> driveList();

// Error 68 and how it is shown to the user.
inline constexpr int kDriveNotReady = 68;
inline const char* const kDriveNotReadyText = "Lecteur non prêt. Veuillez réessayer.";
inline const char* const kDriveNotReadyTitle = "Erreur de lecteur";

// The local folder of a drive as a drive list names it ("c:", "C:\", a mount point).
// Throws jet::Error 68 when the drive does not exist or its folder cannot be read.
QString driveRoot(const QString& drive);

// The drive (as driveList() names it) that holds the local folder `folder`, or an empty text
// when none does.
QString driveOf(const QString& folder);

// True for a drive's own name: "c:", "c:\", "c:/".
bool isDriveName(const QString& s);
// Throws jet::Error 68 for `drive`.
[[noreturn]] void throwDriveNotReady(const QString& drive);
// `root`, the folder of `drive`, when it exists and can be read; else error 68.
QString readableDriveRoot(const QString& drive, const QString& root);
// The path as the user knows it, the inverse of resolveDosPath: the drive-letter form of a local
// path ("c:\ORVALINE\ORVALINE.MDB") on the drive of `drives` whose folder holds it most closely,
// else on z:, which Wine gives the whole file system. A path that already has a letter is shown
// with backslashes; when `drives` holds no letter (the drive lists then show mount points) and on
// Windows, the native form of the path. A path not yet created is placed by its deepest existing
// folder.
QString dosPath(const QString& localPath, const std::vector<Drive>& drives);
// The same on the drives that the drive lists offer (services().drives()).
QString dosPath(const QString& localPath);

}  // namespace platform
