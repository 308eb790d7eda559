// What an engine error means for the user's base, in French, in one table for every window:
// the engine's own texts are never shown, only these and the error number.
#pragma once

#include <QString>
#include <QStringList>

#include "jet/file/file_fault.h"

namespace platform {

// The reason, as a clause that completes a sentence ("… car le fichier est introuvable").
QString errorReason(int errorNumber);
// The reason followed by the error number in brackets: "le fichier est introuvable (erreur 3024)".
QString errorReasonWithNumber(int errorNumber);
// A whole message for a base (and, when given, a table of it) that could not be opened or read:
// "La base « C:\ECOLE.MDB » n'a pas pu être lue : le fichier est introuvable (erreur 3024)."
QString errorMessage(int errorNumber, const QString& baseName, const QString& tableName = {});

// Why a file or a base could not be made, written or replaced, as a clause: the system's cause
// when the engine knows it (disk full, name too long, read-only, a file in the way, a link,
// used by another program, hard links), else the reason of the error number. The one table
// of these reasons for every window.
QString failureReason(const jet::Error& e);
QString causeReason(jet::Cause cause);
// Why Quillon writes nothing into its own folder (the template bases and documents are copied
// from, never written), as a clause.
QString programFolderReason();
// A base of the program's folder that a window was about to write: refused as Jet refuses a
// base without permission (3051), and told with programFolderReason() by failureReason().
class ProgramFolderRefusal : public jet::Error {
 public:
  explicit ProgramFolderRefusal(const std::string& base);
};

// The same followed by the error number: "le disque est plein (erreur 3043)".
QString failureReasonWithNumber(const jet::Error& e);
// True when the error concerns the file as a whole (its place, its rights, its lock), not the
// record being written: a message then blames no record.
bool concernsTheFile(const jet::Error& e);

// Lines listed in a message (pupils skipped, copies not made): the first `shown`, then
// "… et N autres" when there are more, so that no message box outgrows the screen.
inline constexpr int kListedInMessage = 20;
QString shortList(const QStringList& lines, int shown = kListedInMessage);
// The whole list, one line each, when shortList() cut it (for the message's details area);
// empty when every line is in the message.
QString fullList(const QStringList& lines, int shown = kListedInMessage);

// A value quoted in a message: between « », cut after its first 60 characters ("…" added),
// so that a huge value neither hides the message nor slows its box down.
QString quoteValue(const QString& value);
// The same without the « »: its first 60 characters, "…" added when cut.
QString clipValue(const QString& value);

}  // namespace platform
