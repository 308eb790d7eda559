// Why a write into a base stopped, said to the user in French: the engine's own texts are
// never shown, only the error number and what it means for the school's base.
#pragma once

#include <QString>

namespace transfers {

// The reason, as a clause that completes "… car " ("le fichier est introuvable"), followed by
// the error number in brackets.
QString writeErrorReason(int errorNumber);

}  // namespace transfers
