/*
 * Runs the coding and the export for a window without touching its widgets. codeSharedRecords
 * reads the INSEE files and codes the shared records; checkExport then decides whether an export
 * may start; exportFiles builds the files in memory and writes them as one set. Everything the
 * user must read goes through platform::services() message boxes, and what the window shows of a
 * running export arrives through the ExportView callbacks. The coding is tied to the shared
 * records' version, which checkExport compares before any file is built.
 */
#include "baseeleves/export_procedure.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "platform/file_error.h"
#include "platform/program_folder.h"
#include "platform/safe_write.h"
#include "platform/services.h"
#include "platform/wine_paths.h"

namespace baseeleves {

namespace {

// The steps of the window's list that the export reaches.
constexpr int kExportStarts = 4;
// Step indices of stepTexts: 4 is the pupil list, 5 to 7 are the three other files, and 8 is the
// end.
constexpr int kExportEnds = 8;

// Used for states the user can put right: an exclamation icon and OK, with no extra text.
void refuse(const QString& text) {
  platform::services().messageBox(text, {}, platform::Buttons::Ok, platform::Icon::Exclamation);
}

// Critical icon; the text always ends by saying that the export stopped and no file was written,
// and it is used for a refused folder, a folder that cannot be made, and a failed set with nothing
// left unrestored.
void reportFailure(const QString& what) {
  platform::services().messageBox(what + QStringLiteral(" L'exportation est arrêtée. Aucun fichier n'a été écrit."), {},
                                  platform::Buttons::Ok, platform::Icon::Critical);
}

// The pupils without the codes of a commune of birth, each with the name typed for it.
QStringList pupilsWithoutCommune(const ExportJob& job) {
  QStringList pupils;
  // A negative or oversized row count is clamped to the grid's rows before any cell is read.
  const int rows = std::clamp(job.rowCount, 0, app::kGridRows);
  for (int r = 0; r < rows; ++r) {
    // A pupil is listed when either code is empty.
    if (!job.coding.communeCodeOf(r).isEmpty() && !job.coding.departementCodeOf(r).isEmpty()) continue;
    const QString born = job.grid.at(r, job.layout.birthCommuneField).trimmed();
    // The typed commune name is added in parentheses only when it is neither empty nor already a
    // code.
    pupils << job.grid.at(r, job.layout.familyNameField) + u' ' + job.grid.at(r, job.layout.firstNameField) +
                  (born.isEmpty() || isCommuneCode(born) ? QString() : QStringLiteral(" (%1)").arg(born));
  }
  return pupils;
}

// At most 20 names, then how many more, so that the message fits the screen.
QString firstNames(QStringList names) {
  // The list is taken by value, so trimming it leaves the caller's list whole. 23 names give the
  // first 20 and "… et 3 autres", 21 names give "… et 1 autre", and 20 or fewer are joined
  // unchanged.
  constexpr int kListed = 20;
  const qsizetype more = names.size() - kListed;
  if (more > 0) {
    names.resize(kListed);
    names << QStringLiteral("… et %1 autre%2").arg(more).arg(more > 1 ? QStringLiteral("s") : QString());
  }
  return names.join(u'\n');
}

}  // namespace

// Both files are read before anything is coded, so a FileError returns std::nullopt without the
// coding having run.
std::optional<InseeFiles> codeSharedRecords(const ExportLayout& layout, NomenclatureCoding& coding, const QString& uai,
                                            const ReadProgress& progress) {
  InseeFiles files;
  try {
    files = readInseeFiles(communesFile(), countriesFile(), progress);
  } catch (const platform::FileError& e) {
    platform::services().messageBox(
        e.message() + QStringLiteral("\nLe codage n'a pas été fait : le tableau reste tel qu'il était."), {},
        platform::Buttons::Ok, platform::Icon::Critical);
    return std::nullopt;
  }
  app::SharedState& shared = app::shared();
  // The records' version is handed to the coding so that checkExport can later test, through
  // madeFor, that the coding still fits the loaded records.
  coding.run(layout, shared.dataGrid, shared.rowCount, files.communes, uai, schoolYear(today()),
             shared.recordsVersion);
  return files;
}

void sayCodingNotDone(bool recordsChanged) {
  refuse(recordsChanged ? QStringLiteral("Le codage n'a pas été fait : les fiches ont changé depuis qu'il a été "
                                         "demandé. Relancez-le.")
                        : QStringLiteral("Le codage n'a pas été fait : il demande l'UAI de l'établissement (7 chiffres "
                                         "et une lettre, par exemple 0251234A), qui n'a pas été saisi."));
}

// The checks run in a fixed order, and the first that fails gives its one message and its result;
// Ready means all four passed.
ExportCheck checkExport(const ExportJob& job, std::uint64_t records) {
  if (!job.coding.done()) {
    refuse(QStringLiteral("Lancez d'abord le codage : « Mise à jour des champs vides et codage conforme aux "
                          "nomenclatures »."));
    return ExportCheck::NotCoded;
  }
  // Codes found for other pupils would go into the files of these ones.
  if (!job.coding.madeFor(records)) {
    refuse(QStringLiteral("L'exportation n'est pas lancée : les fiches ont changé depuis le codage (nouvelle "
                          "recherche, nouvelle liste ou autre base), et le codage ne vaut que pour les fiches qu'il a "
                          "codées. Relancez le codage : « Mise à jour des champs vides et codage conforme aux "
                          "nomenclatures »."));
    return ExportCheck::RecordsChanged;
  }
  // A pupil without the codes of a commune of birth would stop the export at every file.
  if (const QStringList missing = pupilsWithoutCommune(job); !missing.isEmpty()) {
    refuse(QStringLiteral("L'exportation n'est pas lancée : ces élèves n'ont pas de code de commune ou de "
                          "département de naissance. Saisissez-les dans les colonnes codeCommuneNaissance et "
                          "codeDepartementNaissance, ou corrigez le nom et relancez le codage.\n\n%1")
               .arg(firstNames(missing)));
    return ExportCheck::CommunesMissing;
  }
  if (job.uai.isEmpty()) {
    refuse(QStringLiteral("L'exportation n'est pas lancée : saisissez d'abord l'UAI de l'établissement, qui entre "
                          "dans les fichiers et leurs noms, puis cliquez sur « Valider »."));
    return ExportCheck::NoUai;
  }
  return ExportCheck::Ready;
}

QString defaultExportFolder(const QString& opened) { return exportFolder(platform::workFolderFor(opened)); }

QString folderFault(const QString& folder) {
  // An empty text means the folder is accepted; only a folder inside the program's is refused, and
  // the message shows it as a DOS path.
  if (!platform::insideProgramFolder(folder)) return {};
  return QStringLiteral("Le dossier « %1 » est celui du programme Quillon, qui n'y écrit jamais : choisissez un "
                        "autre dossier pour les fichiers de l'exportation, par exemple dans vos Documents.")
      .arg(platform::dosPath(folder));
}

std::optional<QString> askExportFolder(const QString& current) {
  const std::optional<QString> chosen =
      platform::services().chooseFolder(QStringLiteral("Dossier des fichiers de l'exportation"), current);
  // A cancelled dialog and an empty choice are both treated as no choice.
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  if (const QString fault = folderFault(*chosen); !fault.isEmpty()) {
    refuse(fault);
    return std::nullopt;
  }
  // cleanPath removes redundant separators and "." parts, so "a//b/./c/" becomes "a/b/c".
  return QDir::cleanPath(*chosen);
}

ExportResult exportFiles(const ExportJob& job, const QString& folder, const ExportView& view) {
  platform::Services& ui = platform::services();
  ExportResult result;
  // The folder is checked again here because the folder passed in need not have come through
  // askExportFolder.
  if (const QString fault = folderFault(folder); !fault.isEmpty()) {
    reportFailure(fault);
    return result;
  }
  const QString shownFolder = platform::dosPath(folder);
  QStringList paths;
  for (const QString& name : exportFileNames(job.uai)) paths << QDir(folder).filePath(name);

  QStringList existing;
  for (const QString& path : paths)
    if (QFileInfo::exists(path)) existing << QFileInfo(path).fileName();
  // Any answer but Yes returns before a step is selected or the folder is made, with complete
  // still false.
  if (!existing.isEmpty()) {
    const int answer = ui.messageBox(
        QStringLiteral("Ces fichiers d'une exportation précédente existent déjà dans le dossier « %1 » :\n%2\n"
                       "Voulez-vous les remplacer ?")
            .arg(shownFolder, existing.join(u'\n')),
        {}, platform::Buttons::YesNoDefaultNo, platform::Icon::Question);
    if (answer != platform::kYes) return result;
  }

  // Both callbacks may be empty, as with the default ExportView, so each is tested before it is
  // called.
  const auto select = [&view](int step) {
    if (view.selectStep) view.selectStep(step);
  };
  select(kExportStarts);
  const platform::Written folderMade = platform::makeFolder(folder);
  if (folderMade.state == platform::Written::Failed) {
    reportFailure(QStringLiteral("Le dossier « %1 » ne peut pas être créé, car %2.").arg(shownFolder, folderMade.reason));
    return result;
  }
  // The bar follows the records as each file is built; the step list names the file being built.
  const int total = kExportFiles * std::clamp(job.rowCount, 0, app::kGridRows);
  int done = 0;
  const auto recordDone = [&] {
    if (view.progress) view.progress(++done, total);
  };
  if (view.progress) view.progress(0, total);
  std::vector<platform::PlannedFile> files;
  for (int file = 0; file < kExportFiles; ++file) {
    // Each file's text is built whole in memory here, and nothing reaches the disk until
    // writeFileSet; paths must hold at least kExportFiles names.
    files.push_back({paths[file], fileText(job, file, recordDone)});
    // After file 0 is built, step 5 is selected; after file 1, step 6; after file 2, step 7. The
    // last file selects nothing, as step 8 waits for a successful write.
    if (file + 1 < kExportFiles) select(kExportStarts + 1 + file);
  }
  // The four files make one export: all are placed whole, or none, and the files of an earlier
  // export stay as they were.
  const platform::Written set = platform::writeFileSet(files);
  if (!set.done()) {
    const QString failed = QStringLiteral("Les fichiers de l'exportation n'ont pas pu être écrits dans le dossier « %1 », "
                                          "car %2").arg(shownFolder, set.reason);
    // Files of an earlier export that could not be put back are said, and no "nothing written".
    if (!set.notPutBack.isEmpty()) {
      ui.messageBox(failed + QStringLiteral(". ") + set.notPutBack + QStringLiteral(" L'exportation est arrêtée."), {},
                    platform::Buttons::Ok, platform::Icon::Critical);
      return result;
    }
    // What stays of an earlier export is said only when there was one.
    reportFailure(failed + (existing.isEmpty() ? QStringLiteral(".")
                                               : QStringLiteral(" ; ceux d'une exportation précédente sont restés tels quels.")));
    return result;
  }
  // Only this path sets complete and the written paths; every earlier return leaves the result
  // empty.
  select(kExportEnds);
  result.written = paths;
  result.complete = true;
  for (int file = 0; file < kExportFiles; ++file) ui.messageBox(fileDoneMessage(file));
  QStringList names;
  for (const QString& path : paths) names << QFileInfo(path).fileName();
  ui.messageBox(QStringLiteral("Les quatre fichiers de l'exportation sont dans le dossier « %1 » :\n\n%2")
                    .arg(shownFolder, names.join(u'\n')));
  return result;
}

}  // namespace baseeleves
