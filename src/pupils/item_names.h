// Pupils' labels as names of files and folders, and the making of those files and folders.
//
// A label is what the user typed into a base or a text file; used as a name as it is, a "/"
// or a ".." would put the item outside the chosen folder, and a ":" or a control character
// would fail on one system or another. Each such character becomes "_"; blanks and dots at
// the end go (Windows drops them, so that "DUPONT " and "DUPONT" would be one folder there and
// two here); a device name of Windows (CON, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with or
// without an extension) gets "_" after it, so that a list gives the same names on both
// systems. A name that is still no name ("", blanks) is refused. The leading blank of a
// label from the list stays: it is part of the names the schools already have. Names are in
// Unicode's composed form (NFC), so that "Zoé" typed on one system and on another is one name.
//
// One pupil's failure is that pupil's: an item the file system refuses (a name too long, a
// link or a file in the way) skips that pupil, removes what was made for it, and the others
// are made; the final message lists who was skipped and why (the first 20 in the message,
// every one in its details).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/safe_write.h"

namespace pupils {

// A message for the user, shown at once (a message box in the windows).
using Tell = std::function<void(const QString&)>;

// A document made empty holds one empty line.
inline const QByteArray kEmptyDocument = QByteArrayLiteral("\r\n");

// `name` in NFC, with each of / \ : * ? " < > | and each control character replaced by "_",
// blanks and dots at its end removed, and "_" after a device name of Windows.
QString safeName(const QString& name);
// False for a name that names no item of its own: empty, blanks only, "." or "..".
bool usableName(const QString& name);

// "Le nom de l'élève « DUPONT Jean » ne peut pas servir de nom ..." for a refused label.
QString refusedNameMessage(const QString& label);
// The name the user typed for a group or class folder, made safe; empty (after telling why)
// when it names no folder.
QString typedFolderName(const QString& typed, const Tell& tell);
// The message of a creation that stopped on `path` for `reason`: what was made before it stays.
// A name typed too long is cut, as every value quoted.
QString stoppedMessage(const QString& path, const QString& reason);
// One line of the final list of pupils skipped: « label » : reason.
QString skippedLine(const QString& label, const QString& reason);
// The final message when pupils were skipped, in place of the success message: its list stops
// at 20 lines ("… et N autres"); skippedDetails() is the whole list when it was cut, else empty.
QString skippedMessage(const QStringList& skippedLines);
QString skippedDetails(const QStringList& skippedLines);

// `folder` joined with one more name.
QString childPath(const QString& folder, const QString& name);

// The names given out in one run: a second pupil whose label gives the same name as an
// earlier one is not merged with it silently.
class NameClaims {
 public:
  // `sameLabelMeets`: a second pupil of the very same label shares the first's item (a copy
  // written again) rather than being told apart.
  explicit NameClaims(bool sameLabelMeets = false) : sameLabelMeets_(sameLabelMeets) {}
  // Empty when `name` is free (or, when they meet, claimed by the same label); else the
  // earlier label.
  QString claim(const QString& name, const QString& label);

 private:
  QHash<QString, QString> owners_;
  bool sameLabelMeets_;
};
// The reason a pupil of `label` is skipped when its name is already the pupil `earlierLabel`'s.
QString sameNameReason(const QString& earlierLabel, const QString& label);

// Creates the empty document `path`; a file already there is left untouched (Existed).
platform::Written makeEmptyDocument(const QString& path);

}  // namespace pupils
