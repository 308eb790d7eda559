/*
 * Selects lisebel records by title and copies the marked ones into the lisebel table of another
 * base with fresh inventory numbers, then words the outcome. copyMarkedRecords fills a LisebelCopy
 * with the numbers given, records added, duplicates refused, error and title it stopped on.
 * copyClosingMessage reads only that struct to choose between a full copy, nothing added and a
 * partial stop.
 */
#include "transfers/lisebel_copy.h"

#include <memory>

#include "jet/util/error.h"
#include "platform/dao.h"
#include "platform/wine_paths.h"
#include "transfers/be1d_import.h"
#include "platform/error_messages.h"
#include "platform/record_writes.h"

namespace transfers {

namespace {

// The inventory number of a lisebel record.
constexpr int kInventoryField = 0;

QString numberList(const std::vector<std::int64_t>& numbers) {
  QStringList texts;
  for (std::int64_t n : numbers) texts << QString::number(n);
  return texts.join(QStringLiteral(", "));
}

// The sentence on records refused as duplicates; empty when there were none.
QString duplicatesSentence(const LisebelCopy& copy) {
  if (copy.duplicates.empty()) return {};
  return QStringLiteral("\n%1 fiche(s) n'ont pas été ajoutées car elles répètent une valeur qui doit être unique "
                        "dans la base ; leurs numéros (%2) restent inutilisés.")
      .arg(copy.duplicates.size())
      .arg(numberList(copy.duplicates));
}

}  // namespace

// Finds rows whose title contains the keyword, case-sensitive, in row order.
std::vector<int> recordsWithKeyword(const app::TextGrid& records, int rows, const QString& keyword) {
  std::vector<int> found;
  for (int r = 0; r < rows; ++r)
    if (records.at(r, kTitleField).contains(keyword, Qt::CaseSensitive)) found.push_back(r);
  return found;
}

// Exact matches are grouped by title in the order of `titles`. A title listed twice adds its rows
// twice, and a title matching nothing adds none.
std::vector<int> recordsWithTitles(const app::TextGrid& records, int rows, const QStringList& titles) {
  std::vector<int> found;
  for (const QString& title : titles)
    for (int r = 0; r < rows; ++r)
      if (records.at(r, kTitleField) == title) found.push_back(r);
  return found;
}

LisebelCopy copyMarkedRecords(const QString& target, const app::TextGrid& records, int lastFieldIndex,
                              const std::vector<int>& marked) {
  LisebelCopy copy;
  std::unique_ptr<dao::Database> db;
  std::unique_ptr<dao::Recordset> rs;
  try {
    db = dao::Database::open(platform::resolveDosPath(target));
    db->requireWritable();
    rs = db->openRecordset(QStringLiteral("lisebel"), dao::dbOpenTable);
    // An empty catalogue numbers from 1; a number missing or unreadable cannot clash with a
    // new one and is passed over.
    std::int64_t highest = 0;
    for (; !rs->eof(); rs->moveNext()) {
      std::int64_t number = 0;
      if (const std::optional<QString> text = rs->value(kInventoryField); text && readNumber32(*text, number))
        highest = std::max(highest, number);
    }
    // The range starts empty: highest 120 gives firstNumber 121 and lastNumber 120. lastNumber
    // then follows each record tried.
    copy.firstNumber = highest + 1;
    copy.lastNumber = highest;
    std::int64_t current = highest;
    for (int r : marked) {
      ++current;
      // Named before the write, so an error thrown on this record leaves its title for the
      // message.
      copy.failedTitle = records.at(r, kTitleField);
      rs->addNew();
      // The source's own inventory number is never copied: the record gets a new one.
      platform::setFields(
          *rs, lastFieldIndex,
          [&](int f) { return f == kInventoryField ? QString::number(current) : records.at(r, f); },
          {jet::kConversion});
      try {
        rs->update();
        ++copy.added;
      } catch (const jet::Error& e) {
        // Only a duplicate key is survived: its number goes into duplicates, stays unused, and the
        // loop goes on. Any other error reaches the outer catch.
        if (e.number() != jet::kDuplicateKey) throw;
        copy.duplicates.push_back(current);
      }
      // Duplicates advance lastNumber too, so the reported range can hold numbers that
      // duplicatesSentence lists as unused.
      copy.lastNumber = current;
    }
    copy.failedTitle.clear();
    copy.reachedEnd = true;
  } catch (const jet::Error& e) {
    copy.errorNumber = e.number();
    copy.reason = platform::failureReasonWithNumber(e);
    // A base that cannot be written is no record's fault.
    if (platform::concernsTheFile(e)) copy.failedTitle.clear();
  }
  // The records saved before an early end stay: they are saved with the others.
  if (rs) {
    // A failed close is reported as losing everything: added, duplicates and the range are reset,
    // so the message says no record was added.
    try {
      rs->close();
    } catch (const jet::Error& e) {
      copy.reachedEnd = false;
      if (copy.errorNumber == 0) {
        copy.errorNumber = e.number();
        copy.reason = platform::failureReasonWithNumber(e);
      }
      copy.failedTitle.clear();
      copy.added = 0;
      copy.duplicates.clear();
      copy.lastNumber = copy.firstNumber - 1;
    }
  }
  // The base is closed on every path, after an error too.
  if (db) db->close();
  return copy;
}

QString copyClosingMessage(const LisebelCopy& copy, const QString& targetPath) {
  const QString target = platform::dosPath(targetPath);
  if (copy.reachedEnd) {
    return QStringLiteral(" Les ") + QString::number(copy.added) +
           QStringLiteral("  fiches cochées ont été ajoutées à la base  ") + target +
           QStringLiteral("   numéros d'inventaire attribués  : de ") + QString::number(copy.firstNumber) +
           QStringLiteral(" à ") + QString::number(copy.lastNumber) + duplicatesSentence(copy);
  }
  // The reason recorded with the error is preferred. Otherwise the text is built from the error
  // number alone.
  const QString why = copy.reason.isEmpty() ? platform::errorReasonWithNumber(copy.errorNumber) : copy.reason;
  // Stopped before the first record: on opening the base or reading its numbers, or on saving.
  if (copy.firstNumber == 0 || (copy.lastNumber < copy.firstNumber && copy.failedTitle.isEmpty()))
    return QStringLiteral("Aucune fiche n'a été ajoutée à la base %1 car %2.").arg(target, why);
  QString text = QStringLiteral("La copie s'est arrêtée avant la fin. ");
  // added can be 0 even after records were tried, when every one was refused as a duplicate.
  if (copy.added > 0)
    text += QStringLiteral("%1 fiche(s) cochée(s) ont été ajoutées à la base %2, numéros d'inventaire attribués : "
                           "de %3 à %4.")
                .arg(copy.added)
                .arg(target)
                .arg(copy.firstNumber)
                .arg(copy.lastNumber);
  else
    text += QStringLiteral("Aucune fiche n'a été ajoutée à la base %1.").arg(target);
  text += duplicatesSentence(copy);
  if (!copy.failedTitle.isEmpty())
    text += QStringLiteral("\nLa copie s'est arrêtée sur la fiche « %1 » car %2.").arg(platform::clipValue(copy.failedTitle), why);
  else
    text += QStringLiteral("\nLa copie s'est arrêtée car %1.").arg(why);
  return text;
}

}  // namespace transfers
