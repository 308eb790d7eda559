#include "transfers/be1d_import.h"

#include <QHash>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "jet/util/error.h"
#include "jet/util/vb_text.h"
#include "platform/dao.h"
#include "platform/text_items.h"
#include "platform/wine_paths.h"
#include "platform/error_messages.h"
#include "platform/record_writes.h"

namespace transfers {

namespace {

// The column of the pupils extract that fills each position of enfants; -1 for the positions
// the extract has nothing for, which get "-".
constexpr std::array<int, kEnfantsFields> kSourceColumn = {
    0,  1,  5,  -1, 13, 14, 17, -1, 18, 19, 20, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The guardians extract's columns copied for one guardian, and where the two guardians go.
constexpr std::array<int, 5> kGuardianColumns = {5, 6, 8, 9, 12};
constexpr int kFirstGuardian = 12;
constexpr int kSecondGuardian = 17;

const QString kNoValue = QStringLiteral("-");

using NameKey = std::pair<QString, QString>;

// The converted rows by family and first name, each list in row order.
QHash<NameKey, std::vector<int>> rowsByName(const app::TextGrid& converted, int rows) {
  QHash<NameKey, std::vector<int>> byName;
  byName.reserve(rows);
  for (int r = 0; r < rows; ++r) byName[{converted.at(r, 0), converted.at(r, 1)}].push_back(r);
  return byName;
}

}  // namespace

QStringList readItems(const QString& path, QStringList* notes, int* leftOut) {
  platform::TextItemReader reader(path);
  QStringList items;
  int beyond = 0;
  while (!reader.atEnd()) {
    QString item = reader.readTextItem();
    // Items past the grid's rows are counted, never kept.
    if (leftOut && items.size() >= app::kGridRows)
      ++beyond;
    else
      items << std::move(item);
  }
  if (leftOut) *leftOut = beyond;
  if (notes) *notes = reader.notes();
  return items;
}

ExtractLoad fillExtractGrid(const QStringList& items, app::TextGrid& grid) {
  grid.clear();
  ExtractLoad load;
  for (const QString& item : items) {
    if (load.rows >= app::kGridRows) {
      ++load.rowsLeftOut;
      continue;
    }
    // Columns past the grid's are counted, never made.
    qsizetype beyond = 0;
    const QStringList columns = platform::splitAtMost(item, QStringLiteral(";"), app::kGridFields, beyond);
    const int kept = static_cast<int>(columns.size());
    if (beyond > 0) {
      ++load.linesTooWide;
      load.columnsLeftOut += static_cast<int>(beyond);
    }
    for (int c = 0; c < kept; ++c) grid.at(load.rows, c) = columns[c];
    ++load.rows;
  }
  return load;
}

QString readNotesMessage(const QStringList& notes, const QString& localPath) {
  if (notes.isEmpty()) return {};
  return QStringLiteral("Dans le fichier %1 :\n%2").arg(platform::dosPath(localPath), notes.join(u'\n'));
}

QString leftOutMessage(const ExtractLoad& load, const QString& localPath) {
  const QString path = platform::dosPath(localPath);
  QStringList parts;
  if (load.rowsLeftOut > 0)
    parts << QStringLiteral("Le fichier %1 contient plus de %2 lignes : seules les %2 premières ont été lues, "
                            "%3 ligne(s) ont été laissées de côté.")
                 .arg(path)
                 .arg(app::kGridRows)
                 .arg(load.rowsLeftOut);
  if (load.linesTooWide > 0)
    parts << QStringLiteral("%1 ligne(s) du fichier %2 ont plus de %3 colonnes : les %4 colonne(s) en trop "
                            "ont été laissées de côté.")
                 .arg(load.linesTooWide)
                 .arg(path)
                 .arg(app::kGridFields)
                 .arg(load.columnsLeftOut);
  return parts.join(u'\n');
}

void convertRow(const app::TextGrid& pupils, int r, app::TextGrid& converted) {
  for (int p = 0; p < kEnfantsFields; ++p) {
    const int source = kSourceColumn[static_cast<size_t>(p)];
    QString value = source >= 0 ? pupils.at(r, source) : kNoValue;
    // Base élèves writes the sex in words; Orvaline holds one letter.
    if (value == QStringLiteral("Féminin"))
      value = QStringLiteral("F");
    else if (value == QStringLiteral("Masculin"))
      value = QStringLiteral("M");
    converted.at(r, p) = value;
  }
  // A provisional number for the preview; the append numbers the pupils after the target's.
  converted.at(r, kNumberField) = QString::number(r + 100);
  // What Base élèves does not know gets a default the user is told to correct.
  converted.at(r, 23) = QStringLiteral("1");
  converted.at(r, 24) = QStringLiteral("1");
  converted.at(r, 31) = QStringLiteral("01");
  converted.at(r, 32) = QStringLiteral("X");
  converted.at(r, 33) = QStringLiteral("X");
  converted.at(r, 34) = QStringLiteral("N");
  converted.at(r, 35) = QStringLiteral("N");
}

void convertRows(const app::TextGrid& pupils, int rows, app::TextGrid& converted) {
  converted.clear();
  for (int r = 0; r < rows; ++r) convertRow(pupils, r, converted);
}

void mergeGuardians(const app::TextGrid& guardians, int guardianRows, app::TextGrid& converted, int rows) {
  // The merge changes only positions 12 to 21, never the names it matches on.
  const QHash<NameKey, std::vector<int>> byName = rowsByName(converted, rows);
  for (int g = 0; g < guardianRows; ++g) {
    const auto found = byName.constFind({guardians.at(g, 0), guardians.at(g, 1)});
    if (found == byName.cend()) continue;
    for (int r : *found) {
      const int first = converted.at(r, kFirstGuardian) == kNoValue ? kFirstGuardian : kSecondGuardian;
      for (size_t k = 0; k < kGuardianColumns.size(); ++k)
        converted.at(r, first + static_cast<int>(k)) = guardians.at(g, kGuardianColumns[k]);
    }
  }
}

bool readNumber32(const QString& text, std::int64_t& number) {
  const std::optional<double> value = jet::parseVbNumber(text.toUtf8().toStdString());
  if (!value) return false;
  // CLng rounds half to even, as the default rounding mode does.
  const double rounded = std::nearbyint(*value);
  if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
    return false;
  number = static_cast<std::int64_t>(rounded);
  return true;
}

TargetScan scanTarget(const QString& path) {
  TargetScan scan;
  try {
    std::unique_ptr<dao::Database> db = dao::Database::open(platform::resolveDosPath(path));
    std::unique_ptr<dao::Recordset> rs = db->openRecordset(QStringLiteral("SELECT * FROM enfants"));
    for (; !rs->eof(); rs->moveNext()) {
      TargetScan::Pupil pupil;
      const std::optional<QString> family = rs->value(0);
      const std::optional<QString> first = rs->value(1);
      if (family && first) pupil = {*family, *first, true};
      scan.pupils.push_back(std::move(pupil));
      // A number missing or unreadable cannot clash with a new one: it is passed over.
      std::int64_t number = 0;
      if (const std::optional<QString> text = rs->value(kNumberField); text && readNumber32(*text, number))
        scan.highest = std::max(scan.highest, number);
    }
    rs->close();
    db->close();
  } catch (const jet::Error& e) {
    scan.errorNumber = e.number();
  }
  return scan;
}

QStringList duplicateWarnings(const TargetScan& scan, const app::TextGrid& converted, int rows) {
  const QHash<NameKey, std::vector<int>> byName = rowsByName(converted, rows);
  QStringList warnings;
  for (const TargetScan::Pupil& pupil : scan.pupils) {
    if (!pupil.named) continue;
    const auto found = byName.constFind({pupil.familyName, pupil.firstName});
    if (found == byName.cend()) continue;
    for (size_t n = 0; n < found->size(); ++n)
      warnings << QStringLiteral("Attention l'élève  ") + pupil.firstName + QStringLiteral(" ") + pupil.familyName +
                      QStringLiteral(" est déjà présent dans votre base, un doublon va être créé");
  }
  return warnings;
}

AppendOutcome appendImport(const QString& path, const QString& table, app::TextGrid& converted, int rows,
                           std::int64_t highest) {
  AppendOutcome out;
  std::unique_ptr<dao::Database> db;
  std::unique_ptr<dao::Recordset> rs;
  int r = 0;
  try {
    db = dao::Database::open(platform::resolveDosPath(path));
    db->requireWritable();
    rs = db->openRecordset(table, dao::dbOpenTable);
    for (r = 1; r < rows; ++r) {
      converted.at(r, kNumberField) = QString::number(highest + r);
      rs->addNew();
      // A text the field cannot take leaves the field at its default; the pupil is kept.
      platform::setFields(*rs, kEnfantsFields, [&](int p) { return converted.at(r, p); },
                          {jet::kConversion, jet::kZeroLength});
      rs->update();
    }
    r = 0;
    rs->close();
    db->close();
    out.done = true;
    out.written = std::max(rows - 1, 0);
  } catch (const jet::Error& e) {
    platform::rollbackQuietly(rs.get());
    out.errorNumber = e.number();
    if (e.number() == jet::kInvalidFileName) {
      out.message = QStringLiteral("Veuillez sélectionner la base à compléter. ");
    } else if (r > 0 && !platform::concernsTheFile(e)) {
      out.message = QStringLiteral("Aucun élève n'a été ajouté à la base %1 : l'écriture s'est arrêtée sur l'élève "
                                   "%2 %3 car %4. La base est restée telle qu'elle était.")
                        .arg(platform::dosPath(path), platform::clipValue(converted.at(r, 1)), platform::clipValue(converted.at(r, 0)),
                             platform::failureReasonWithNumber(e));
    } else {
      // The base itself refused the write (read-only, hard links, in use): no pupil is to blame.
      out.message = QStringLiteral("Aucun élève n'a été ajouté à la base %1 car %2. La base est restée telle "
                                   "qu'elle était.")
                        .arg(platform::dosPath(path), platform::failureReasonWithNumber(e));
    }
  }
  return out;
}

}  // namespace transfers
