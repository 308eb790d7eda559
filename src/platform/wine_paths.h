// Drive-letter paths on systems without drive letters.
//
// The presets and the files a Windows school hands over name places such as
// "c:\ORVALINE\ORVALINE.MDB", or a network share's "\\ecole\partage\ORVALINE\ORVALINE.MDB".
// On Windows they are used as they are. Elsewhere a school runs its Windows software under
// Wine, whose prefix maps each letter, and each share, to a folder:
//
//   $WINEPREFIX/dosdevices/c:                  ->  ../drive_c   (else ~/.wine/dosdevices/c:)
//   $WINEPREFIX/dosdevices/unc/ecole/partage   ->  the share's folder (a mount point)
//
// and whose file system ignores letter case, so "ORVALINE.MDB" finds "orvaline.mdb". The
// resolver does the same, one component at a time. The mapping lives in wine_paths_posix.cc;
// wine_paths_windows.cc uses the real drives and shares.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace platform {

// The Wine prefix in use: $WINEPREFIX when set and not empty, else ~/.wine. Whether it exists
// is not checked.
QString winePrefix();

// True when `path` starts with a drive letter and a colon ("c:", "D:\x").
bool hasDriveLetter(const QString& path);

// True when `path` names a network share: "\\server\share\…" (on Windows "//server/share/…"
// too). The device paths "\\?\…" and "\\.\…" are not shares.
bool isUncPath(const QString& path);

// The local path of `path`. On Windows, and for a path without a drive letter or share name, the
// path itself. Otherwise the folder of the drive (or of the share's server) in the prefix's
// dosdevices followed by each component matched
// without regard to letter case; a component that does not exist keeps its spelling, and so
// do all after it, so that a path still to be created resolves too.
QString resolveDosPath(const QString& path);

// One entry of a drive list.
struct Drive {
  QString name;  // what the list shows and what callers pass back: "c:", "\\ecole\partage" or a mount point
  QString root;  // the local folder the drive opens on
};

// The drives a drive list offers: the letters of the Wine prefix's dosdevices, sorted, then
// the prefix's network shares ("\\ecole\partage"), when the prefix has any letter; else the
// mounted volumes. On Windows, every drive letter (QDir::drives(), those without a medium
// included, which give error 68 when chosen).
std::vector<Drive> driveList();

// Error 68 and how it is shown to the user.
inline constexpr int kDriveNotReady = 68;
inline const char* const kDriveNotReadyText = "Lecteur non prêt. Veuillez réessayer.";
inline const char* const kDriveNotReadyTitle = "Erreur de lecteur";

// The network share ("\\ecole\partage", its local folder) that holds the folder `canonicalFolder`
// when no drive of driveList() does: on Windows the share its path begins with; under Wine,
// where the shares are among the drives already, none.
std::optional<Drive> shareHolding(const QString& canonicalFolder);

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
// The path as the user knows it, the inverse of resolveDosPath: the drive-letter or share form of
// a local path ("c:\ORVALINE\ORVALINE.MDB", "\\ecole\partage\ORVALINE\ORVALINE.MDB") on the drive
// or share of `drives` whose folder holds it most closely, else on z:, which Wine gives the
// whole file system. A path that already has a letter or a share name is shown as it is typed,
// with backslashes; when `drives` holds no letter (the drive lists then show mount points) and on
// Windows, the native form of the path. A path not yet created is placed by its deepest existing
// folder.
QString dosPath(const QString& localPath, const std::vector<Drive>& drives);
// The same on the drives that the drive lists offer (services().drives()).
QString dosPath(const QString& localPath);

}  // namespace platform
