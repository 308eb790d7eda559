// The Base élèves coding and export as the window runs them, without the window: the coding of
// the shared records; what must be true before the export starts, the four files built
// (missing values asked for through the platform services) and placed together, and the
// messages that end it; where the files go. The window shows the steps and the bar.
//
//   ExportJob job{layout, grid, rows, uai, year, coding};
//   if (checkExport(job, shared.recordsVersion) == ExportCheck::Ready)
//     exportFiles(job, folder, {selectStep, progress});
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include <optional>

#include "baseeleves/insee_files.h"
#include "baseeleves/xml_export.h"

namespace baseeleves {

// "Mise à jour des champs vides et codage conforme aux nomenclatures": reads both INSEE files
// (telling `progress`), then codes the shared records for `layout` with `uai` and the current
// school year. Returns the files read, whose lines the window lists. When a file is missing or
// unreadable, a message names it and nothing has changed: std::nullopt.
std::optional<InseeFiles> codeSharedRecords(const ExportLayout& layout, NomenclatureCoding& coding, const QString& uai,
                                            const ReadProgress& progress);
// A coding that waited for the UAI did not run: none was given, or the records changed.
void sayCodingNotDone(bool recordsChanged);

enum class ExportCheck {
  Ready,
  NotCoded,         // no coding yet
  RecordsChanged,   // the coding was made for records that are no longer loaded
  CommunesMissing,  // pupils without the codes of a commune of birth
  NoUai,            // the window then asks for it
};

// Checks, in this order, that a coding was made for the records now loaded (`records`, the
// shared records' number), that every pupil has the codes of a commune of birth and that a
// UAI is set. What is not is said through the platform services, the pupils named (20 at most).
ExportCheck checkExport(const ExportJob& job, std::uint64_t records);

// What the window shows of a running export.
struct ExportView {
  std::function<void(int step)> selectStep;           // a step of the window's list
  std::function<void(int done, int total)> progress;  // records built, of the four files
};

struct ExportResult {
  bool complete = false;
  QStringList written;  // full paths of the files written, in order
};

// The export into `folder`: asks before replacing the files of an earlier export (default No),
// makes the folder, builds the four files record by record, places them together
// (platform::writeFileSet), then says so, naming the files and the folder. When the folder or
// the files cannot be written, a message says why and the export stops: none of the new files
// stays, and the old ones are as they were. A folder inside the program's is refused.
ExportResult exportFiles(const ExportJob& job, const QString& folder, const ExportView& view = {});

// The folder where the files go unless the user chooses another: "exports BE" under `opened`
// (the folder the window was opened in), or under the Documents folder when `opened` is the
// program's folder or inside it.
QString defaultExportFolder(const QString& opened);

// What stops `folder` from taking the files, as a message, or an empty text: the program's own
// folder is only read.
QString folderFault(const QString& folder);
// The folder dialog, from `current`: the folder chosen, or std::nullopt when the choice is
// cancelled or refused (a folder of the program's, with a message).
std::optional<QString> askExportFolder(const QString& current);

}  // namespace baseeleves
