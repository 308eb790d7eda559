/*
 * Appends every record of the list to the enfants table of another base, checking the target
 * before anything is written. The base is opened and required to be writable, then checkTarget
 * looks for an enfants table with enough fields; only then does a table recordset take the records
 * one by one. Every failure becomes a TableCopyOutcome holding the error number and a French
 * message naming the base by its displayed path, and an error during the writes first rolls back
 * through rollbackQuietly.
 */
#include "transfers/table_copy.h"

#include <memory>

#include "jet/util/error.h"
#include "platform/dao.h"
#include "platform/wine_paths.h"
#include "platform/error_messages.h"
#include "platform/record_writes.h"

namespace transfers {

namespace {

const QString kTable = QStringLiteral("enfants");

// The target's enfants table, checked before anything is written; an empty text when it will
// take the list, else the message that says why not.
QString checkTarget(dao::Database& db, const QString& shown, int lastFieldIndex) {
  // The first table whose name matches enfants without regard to case decides; a lastFieldIndex of
  // 9 needs at least 10 fields.
  for (const dao::TableDefInfo& def : db.tableDefs()) {
    if (def.name.compare(kTable, Qt::CaseInsensitive) != 0) continue;
    const int fields = static_cast<int>(def.fields.size());
    if (fields < lastFieldIndex + 1)
      return QStringLiteral("La table enfants de la base %1 n'a que %2 champs, la liste en compte %3 : "
                            "rien n'a été copié.")
          .arg(shown)
          .arg(fields)
          .arg(lastFieldIndex + 1);
    return {};
  }
  return QStringLiteral("La base %1 n'a pas de table enfants : rien n'a été copié.").arg(shown);
}

}  // namespace

TableCopyOutcome copyListToEnfants(const QString& target, const app::TextGrid& records, int rows,
                                   int lastFieldIndex) {
  TableCopyOutcome out;
  // The base as the user knows it, in every message, as the question before named it.
  const QString shown = platform::dosPath(target);
  std::unique_ptr<dao::Database> db;
  std::unique_ptr<dao::Recordset> rs;
  // r is -1 outside the write loop, so the outer catch can tell an error on record r from one on
  // the table's opening or the closing.
  int r = -1;
  try {
    try {
      db = dao::Database::open(platform::resolveDosPath(target));
      db->requireWritable();
    } catch (const jet::Error& e) {
      out.errorNumber = e.number();
      out.message = QStringLiteral("Le fichier %1 n'est pas une base que Quillon peut compléter, car %2 : "
                                   "rien n'a été copié.")
                        .arg(shown, platform::failureReasonWithNumber(e));
      return out;
    }
    out.message = checkTarget(*db, shown, lastFieldIndex);
    if (!out.message.isEmpty()) {
      // Both refusals of checkTarget, a missing table and too few fields, report this same error
      // number.
      out.errorNumber = jet::kTableNotFound;
      db->close();
      return out;
    }
    rs = db->openRecordset(kTable, dao::dbOpenTable);
    for (r = 0; r < rows; ++r) {
      rs->addNew();
      // A text the field cannot take (the " " of an empty date) leaves its default.
      platform::setFields(*rs, lastFieldIndex + 1, [&](int f) { return records.at(r, f); }, {jet::kConversion});
      rs->update();
    }
    // Reset before closing so that an error in close is not charged to the last record.
    r = -1;
    rs->close();
    db->close();
    out.done = true;
  } catch (const jet::Error& e) {
    platform::rollbackQuietly(rs.get());
    out.errorNumber = e.number();
    // A duplicate key always gets the fixed message that the target is not empty, whichever step
    // raised it.
    if (e.number() == jet::kDuplicateKey)
      out.message = QString::fromUtf8(kTargetNotEmptyText);
    else if (r >= 0 && !platform::concernsTheFile(e))
      out.message = QStringLiteral("Aucune fiche n'a été copiée dans la base %1 : la copie s'est arrêtée sur la "
                                   "fiche n° %2 (%3) car %4. La base est restée telle qu'elle était.")
                        .arg(shown)
                        .arg(r + 1)
                        .arg(platform::clipValue(records.at(r, 0).trimmed()), platform::failureReasonWithNumber(e));
    else
      out.message = QStringLiteral("Aucune fiche n'a été copiée dans la base %1 car %2. La base est restée telle "
                                   "qu'elle était.")
                        .arg(shown, platform::failureReasonWithNumber(e));
  }
  return out;
}

}  // namespace transfers
