// The four XML files of the Base élèves export (pupils, responsible adults, enrolments,
// enrolments in a school), written from the coded export table into "exports BE" under the
// window's base folder, one byte per character in ISO-8859-1.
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

// The folder the files go into, under a window's base folder.
QString exportFolder(const QString& baseFolder);
// The four file names for a UAI, in the order written: "eleves" + UAI + ".xml", and so on.
QStringList exportFileNames(const QString& uai);

struct ExportJob {
  const ExportLayout& layout;
  app::TextGrid& grid;
  int rowCount = 0;
  QString uai;
  QString year;  // anneeScolaire
  const NomenclatureCoding& coding;
  QString baseFolder;
  std::function<void(int step)> selectStep;  // highlights a step of the window's list
};

struct ExportResult {
  bool complete = false;
  QStringList written;  // full paths of the files written, in order
};

// The export: asks before replacing files of an earlier export, then writes the four files,
// applying each file's rules to the values (which go back into DataGrid) and asking the user
// for every value still empty; then places the four files together (platform::writeFileSet)
// and gives a message for each. When the folder or the files cannot be written, a message
// says why and the export stops: none of the new files stays, and the old ones are as they were.
ExportResult exportFiles(const ExportJob& job);

}  // namespace baseeleves
