// What an engine error means for the user's base, in French, in one table for every window:
// the engine's own texts are never shown, only these and the error number.
#pragma once

#include <QString>

namespace platform {

// The reason, as a clause that completes a sentence ("… car le fichier est introuvable").
QString errorReason(int errorNumber);
// The reason followed by the error number in brackets: "le fichier est introuvable (erreur 3024)".
QString errorReasonWithNumber(int errorNumber);
// A whole message for a base (and, when given, a table of it) that could not be opened or read:
// "La base « C:\ECOLE.MDB » n'a pas pu être lue : le fichier est introuvable (erreur 3024)."
QString errorMessage(int errorNumber, const QString& baseName, const QString& tableName = {});

}  // namespace platform
