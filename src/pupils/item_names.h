// Pupils' labels as names of files and folders, and the making of those files and folders.
//
// A label is what the user typed into a base or a text file; used as a name as it is, a "/"
// or a ".." would put the item outside the chosen folder, and a ":" or a control character
// would fail on one system or another. Each such character becomes "_"; a name that is still
// no name ("", ".", "..", blanks) is refused. The leading blank of a label from the list
// stays: it is part of the names the schools already have.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace pupils {

// A message for the user, shown at once (a message box in the windows).
using Tell = std::function<void(const QString&)>;

// A document made empty holds one empty line.
inline const QByteArray kEmptyDocument = QByteArrayLiteral("\r\n");

// `name` with each of / \ : * ? " < > | and each control character replaced by "_".
QString safeName(const QString& name);
// False for a name that names no item of its own: empty, blanks only, "." or "..".
bool usableName(const QString& name);

// "Le nom de l'élève « DUPONT Jean » ne peut pas servir de nom ..." for a refused label.
QString refusedNameMessage(const QString& label);
// The message of a creation that stopped on `path`: what was made before it stays.
QString stoppedMessage(const QString& path);

// `folder` joined with one more name.
QString childPath(const QString& folder, const QString& name);

enum class Made { Created, Existed, Failed };

// Creates the folder `path` (its parent must exist). Existed when a folder or a file of that
// name is already there, as the system reports both alike.
Made makeFolder(const QString& path);
// Creates the empty document `path`. A file already there is left untouched: Existed.
Made makeEmptyDocument(const QString& path);

}  // namespace pupils
