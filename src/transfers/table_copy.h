// The copy of the list editor's list into the enfants table of another base, without the
// questions that lead to it: the target checked first, then every record appended, field by
// field by position, as one write.
#pragma once

#include <QString>

#include "app/shared_state.h"

namespace transfers {

// The message of a target whose enfants table already holds a copied record's key.
inline const char* const kTargetNotEmptyText = "la base cible n'est pas vide , écriture impossible. ";

struct TableCopyOutcome {
  bool done = false;     // every record appended and the base saved
  int errorNumber = 0;   // what stopped it
  QString message;       // the French message for a copy that wrote nothing; empty when done
};

// Appends records 0 to rows - 1 of `records`, fields 0 to lastFieldIndex, to the enfants table
// of the base at `target`. A target that is not a base, has no enfants table or has fewer
// fields than the list is refused before anything is written. A field that refuses its text
// (3421) keeps the table's default. Any other error writes nothing at all.
TableCopyOutcome copyListToEnfants(const QString& target, const app::TextGrid& records, int rows,
                                   int lastFieldIndex);

}  // namespace transfers
