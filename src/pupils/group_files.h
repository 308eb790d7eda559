// The pupil group of the reading program 1000 mots: a names file (stem + ".dat") and a
// parameter file (stem + ".par") in the program's groups folder.
//
// Names file: one 18-byte record per ticked pupil, no header, no separator, no line end; the
// label in Windows-1252, padded with blanks and cut at 18. The last ticked pupil comes first,
// then the others in list order: A, B, C ticked give the records C, A, B.
// Parameter file: the group name, "-", " 0 ", each line ending CR LF.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pupils {

inline constexpr int kNameRecordSize = 18;

// The stem proposed for a folder holding the files `fileNames`: "GROUPE" and, on two digits at
// least, one more than the highest number n among the names GROUPEn.dat and GROUPEn.par (letter
// case aside); GROUPE01 when there are none. Other files do not count, so that a list of pupils
// or GROUPE100 sorting before GROUPE99 change nothing.
QString nextGroupStem(const QStringList& fileNames);

QByteArray namesFileBytes(const QStringList& labels);
QByteArray parameterFileBytes(const QString& groupName);

struct GroupFiles {
  QString names;       // folder/stem.dat
  QString parameters;  // folder/stem.par
};
GroupFiles groupFiles(const QString& folder, const QString& stem);

// True when the .dat or the .par is already there.
bool groupFilesExist(const GroupFiles& files);

// Writes both files whole, and both or neither: an empty text, or the French message naming
// the files and the reason.
QString writeGroupFiles(const GroupFiles& files, const QStringList& labels, const QString& groupName);

inline constexpr const char* kGroupCreated = "Le groupe d'élèves  est créé  dans 1000 mots  ";
inline constexpr const char* kNoPupilTicked = "Aucun élève n'est coché : aucun groupe n'est créé.";
QString replaceGroupQuestion(const QString& stem);

}  // namespace pupils
