// The four XML files of the Base élèves export (pupils, responsible adults, enrolments,
// enrolments in a school) made from the coded export table, one byte per character in
// ISO-8859-1. The export procedure (export_procedure.h) places them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/shared_state.h"
#include "baseeleves/coding.h"
#include "baseeleves/export_layout.h"

namespace baseeleves {

// The first line of every file, with its CR LF.
QByteArray xmlDeclaration();

// A value as character data: "&" and "<" as entity references (">" too after "]]", where XML
// requires it), line breaks as character references so that a file keeps its two lines,
// characters outside ISO-8859-1 as numeric character references, and control characters
// (other than tab; DEL and C1 included), lone surrogates, U+FFFE and U+FFFF dropped.
QByteArray xmlCharacterData(const QString& value);

// The folder the files go into by default, under the folder `under`.
QString exportFolder(const QString& under);
// The four file names for a UAI, in the order written: "eleves" + UAI + ".xml", and so on.
QStringList exportFileNames(const QString& uai);
inline constexpr int kExportFiles = 4;
// What the user is told once file `file` (0 to 3, in the order written) is in place.
QString fileDoneMessage(int file);

// The records of a coded export table, as the four files take them.
struct ExportJob {
  const ExportLayout& layout;
  app::TextGrid& grid;
  int rowCount = 0;
  QString uai;
  QString year;  // anneeScolaire
  const NomenclatureCoding& coding;
};

// The whole text of file `file` (0 to 3): each element's value after the file's rule (the
// result goes back into DataGrid), a value still empty asked for through the platform services
// ("Saisie des données manquantes"). `recordDone` is told after each record.
QByteArray fileText(const ExportJob& job, int file, const std::function<void()>& recordDone = {});

}  // namespace baseeleves
