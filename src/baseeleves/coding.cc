/*
 * Turns the shared records into the codes Base élèves expects. Small helpers map levels, dates,
 * sex, civility and school years, and NomenclatureCoding keeps per-row commune and département
 * codes sized to the grid capacity. A run fills the Orvaline defaults first, then matchCommunes
 * resolves each distinct birth name against the communes file, then every named column is
 * rewritten by the rule its name selects. The per-row codes outlive the run: the export reads them
 * again, the setters replace them with the user's edits, and forget clears them when the records
 * change.
 */
#include "baseeleves/coding.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>

#include "jet/util/vb_text.h"

namespace baseeleves {

namespace {

// Returned by reference for records outside the grid, so the accessors need no storage of their
// own.
const QString kEmpty;

// Empty unless a test installs one; today() then falls back on the system date.
std::function<QDate()>& clock() {
  static std::function<QDate()> c;
  return c;
}

// Pads on the left with zeros to three characters; longer parts stay whole, so "2A" gives "02A"
// and "1234" stays "1234".
QString pad3(const QString& part) { return part.size() >= 3 ? part : QString(3 - part.size(), u'0') + part; }

bool isDateSeparator(QChar c) { return c == u'/' || c == u'-' || c == u'.'; }

// The number a text begins with, blanks first skipped; 0 when it begins with none.
long long leadingNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  const qsizetype start = i;
  // One sign is allowed right after the blanks, so "  -5x" reads -5; a sign with no digits makes
  // the conversion fail and gives 0.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  while (i < text.size() && text[i].isDigit() && i - start < 18) ++i;
  bool ok = false;
  // At most 18 digits are taken, which keeps the value inside long long; "12abc" gives 12.
  const long long value = text.mid(start, i - start).toLongLong(&ok);
  return ok ? value : 0;
}

}  // namespace

QString levelCode(const QString& level) {
  static const std::array<QString, 9> names = {
      QStringLiteral("TPS"), QStringLiteral("PS"),  QStringLiteral("MS"),  QStringLiteral("GS"),  QStringLiteral("CP"),
      QStringLiteral("CE1"), QStringLiteral("CE2"), QStringLiteral("CM1"), QStringLiteral("CM2"),
  };
  // The code is the position in the list plus one, compared exactly: "CE1" sits at index 5 and
  // gives "6", while "ce1" stays as it is.
  for (size_t i = 0; i < names.size(); ++i)
    if (level == names[i]) return QString::number(i + 1);
  return level;
}

QString isoDate(const QString& value) {
  // A time alone reads as a date for VB (30/12/1899); it is no date of birth or of entry.
  if (std::none_of(value.begin(), value.end(), isDateSeparator)) return value;
  const std::optional<jet::DateTime> date = jet::parseVbDate(value.toStdString());
  if (!date) return value;
  // "dd/mm/yyyy" first, as VB writes a date.
  const QString text = QString::fromStdString(jet::vbDateText(*date));
  // Guards the slicing below: only text of the exact shape dd/mm/yyyy is rearranged, so
  // "05/03/2012" becomes "2012-03-05".
  if (text.size() < 10 || text[2] != u'/' || text[5] != u'/') return value;
  return text.mid(6, 4) + u'-' + text.mid(3, 2) + u'-' + text.left(2);
}

QString schoolYear(const QDate& day) {
  // January to August belong to the school year begun the previous September: 15 March 2027 gives
  // "2026".
  return QString::number(day.month() >= 9 ? day.year() : day.year() - 1);
}

QDate today() { return clock() ? clock()() : QDate::currentDate(); }

void setClock(std::function<QDate()> c) { clock() = std::move(c); }

// Only spaces change; case and accents stay, so look-ups must match the file's spelling exactly.
QString communeKey(const QString& name) {
  QString key = name;
  key.replace(u' ', u'-');
  return key;
}

std::vector<QString> gatherBirthCommunes(const app::TextGrid& grid, int field, int rowCount) {
  // A set of whole names: a name inside another (TOUL in TOULOUSE) is a commune of its own.
  QSet<QString> seen;
  std::vector<QString> names;
  for (int r = 0; r < rowCount; ++r) {
    // Trimmed before keying, so " SAINT PAUL " and "SAINT-PAUL" become a single entry.
    const QString key = communeKey(grid.at(r, field).trimmed());
    if (key.isEmpty() || seen.contains(key)) continue;
    seen.insert(key);
    names.push_back(key);
  }
  return names;
}

QString communeCode(const QString& departement, const QString& number) { return pad3(departement) + pad3(number); }

CommuneLine parseCommuneLine(const QString& item) {
  const QStringList parts = item.split(u';');
  // The empty line that results is skipped by matchCommunes; parts beyond the third are ignored.
  if (parts.size() < 3) return {};
  return {parts[0], communeCode(parts[1], parts[2])};
}

bool isCommuneCode(const QString& text) {
  // Two digits, then a digit, A or B, then three digits: "02A004" passes, "2A004" does not.
  static const QRegularExpression form(QStringLiteral("^[0-9]{2}[0-9AB][0-9]{3}$"));
  return form.match(text).hasMatch();
}

// The per-row vectors are sized to the whole grid at once, so any record that valid() accepts can
// be written without resizing.
NomenclatureCoding::NomenclatureCoding()
    : rowCommuneCode_(app::kGridRows), rowDepartementCode_(app::kGridRows), rowMatch_(app::kGridRows) {}

bool NomenclatureCoding::valid(int record) { return record >= 0 && record < app::kGridRows; }

const QString& NomenclatureCoding::communeCodeOf(int record) const {
  return valid(record) ? rowCommuneCode_[record] : kEmpty;
}

const QString& NomenclatureCoding::departementCodeOf(int record) const {
  return valid(record) ? rowDepartementCode_[record] : kEmpty;
}

CommuneMatch NomenclatureCoding::communeMatchOf(int record) const {
  return valid(record) ? rowMatch_[record] : CommuneMatch::None;
}

void NomenclatureCoding::setCommuneCode(int record, const QString& code) {
  // A record outside the grid is ignored.
  if (!valid(record)) return;
  // A name typed in the code's place is not sent as a code: the record waits for a coding.
  const bool isCode = isCommuneCode(code);
  rowCommuneCode_[record] = isCode ? code : QString();
  // "025527" gives Found; "BESANCON" clears the code and gives NotFound; blanks alone give None.
  rowMatch_[record] = isCode ? CommuneMatch::Found : code.trimmed().isEmpty() ? CommuneMatch::None : CommuneMatch::NotFound;
}

void NomenclatureCoding::setDepartementCode(int record, const QString& code) {
  if (valid(record)) rowDepartementCode_[record] = code;
}

// coded_ stays set, so done() stays true while holdsCodes() and madeFor() turn false.
void NomenclatureCoding::forget() {
  birthCommunes_.clear();
  for (QString& code : rowCommuneCode_) code.clear();
  for (QString& code : rowDepartementCode_) code.clear();
  std::fill(rowMatch_.begin(), rowMatch_.end(), CommuneMatch::None);
  sharedCommunes_ = 0;
  communesNotFound_ = 0;
  forgotten_ = true;
}

void NomenclatureCoding::matchCommunes(const app::TextGrid& grid, int field, int rowCount,
                                       const std::vector<CommuneLine>& communes) {
  // The list is rebuilt on each run; entries maps each key to its index in birthCommunes_, one
  // index per key since the gathered names are already distinct.
  birthCommunes_.clear();
  QHash<QString, QList<int>> entries;
  for (const QString& name : gatherBirthCommunes(grid, field, rowCount)) {
    entries[name].append(static_cast<int>(birthCommunes_.size()));
    birthCommunes_.push_back({name, {}});
  }
  // Where several lines carry one name, the last gives the code; lines of other codes make the
  // name one to check by hand.
  for (const CommuneLine& line : communes) {
    const auto found = entries.constFind(line.name);
    if (found == entries.constEnd() || line.name.isEmpty()) continue;
    for (int i : *found) {
      BirthCommune& entry = birthCommunes_[i];
      // Lines X;025;001 then X;039;002 leave code "039002" with shared set, because the second
      // code differs from the first.
      if (!entry.code.isEmpty() && entry.code != line.code) entry.shared = true;
      entry.code = line.code;
    }
  }
  // The pointers stay valid because birthCommunes_ is not changed again in this call; names with
  // no code are left out, so their rows go to the branch below.
  QHash<QString, const BirthCommune*> byName;
  for (const BirthCommune& c : birthCommunes_)
    if (!c.code.isEmpty()) byName.insert(c.name, &c);
  QSet<QString> shared;
  QSet<QString> notFound;
  for (int r = 0; r < rowCount; ++r) {
    // Keyed exactly as gatherBirthCommunes keyed it, so every gathered name that got a code finds
    // its entry.
    const QString name = grid.at(r, field).trimmed();
    const BirthCommune* found = byName.value(communeKey(name));
    if (found) {
      rowCommuneCode_[r] = found->code;
      // The département code is the first three characters of the commune code: "025" from
      // "025527".
      rowDepartementCode_[r] = found->code.left(3);
      rowMatch_[r] = found->shared ? CommuneMatch::Shared : CommuneMatch::Found;
    } else if (name.isEmpty() || name != rowCommuneCode_[r]) {
      // A record keeps its codes only while its field still holds the code an earlier coding
      // put there; a name not found, or another pupil in this row, gets none.
      rowCommuneCode_[r].clear();
      rowDepartementCode_[r].clear();
      rowMatch_[r] = name.isEmpty() ? CommuneMatch::None : CommuneMatch::NotFound;
    }
    // Counts are of distinct codes and names, so ten pupils born in one unlisted commune add one
    // to communesNotFound_.
    if (rowMatch_[r] == CommuneMatch::Shared) shared.insert(rowCommuneCode_[r]);
    if (rowMatch_[r] == CommuneMatch::NotFound) notFound.insert(communeKey(name));
  }
  sharedCommunes_ = static_cast<int>(shared.size());
  communesNotFound_ = static_cast<int>(notFound.size());
}

QString uaiFault(const QString& uai) {
  static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
  for (const QChar c : uai) {
    // Both the C0 and C1 control ranges count as invisible characters.
    const bool control = c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
    if (!control && !forbidden.contains(c)) continue;
    // A control character is not quoted back because it would not show; only the first character
    // refused is reported.
    const QString subject = control ? QStringLiteral("L'UAI saisi") : QStringLiteral("L'UAI « %1 »").arg(uai);
    const QString what = control ? QStringLiteral("un caractère invisible") : QStringLiteral("le caractère « %1 »").arg(c);
    return QStringLiteral("%1 ne peut pas servir : %2 ne peut pas figurer dans le nom des fichiers de "
                          "l'exportation.\nUn UAI s'écrit avec 7 chiffres et une lettre, par exemple 0251234A.")
        .arg(subject, what);
  }
  return {};
}

QString searchForm(const QString& text) {
  // Canonical decomposition splits an accented letter into its base letter and a non-spacing mark,
  // which the loop drops: "Suède" becomes "SUEDE".
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    out += c == u' ' ? QChar(u'-') : c.toUpper();
  }
  return out;
}

CellRule ruleOf(const QString& name) {
  static const QHash<QString, CellRule> rules = {
      {QStringLiteral("codeCivilite"), CellRule::Civility},
      {QStringLiteral("codeSexe"), CellRule::Sex},
      {QStringLiteral("codePays"), CellRule::Country},
      {QStringLiteral("codeDepartementNaissance"), CellRule::Departement},
      {QStringLiteral("codeCommuneNaissance"), CellRule::Commune},
      {QStringLiteral("dateNaissance"), CellRule::Date},
      {QStringLiteral("dateInscription"), CellRule::Date},
      {QStringLiteral("dateEffet"), CellRule::Date},
      {QStringLiteral("dateMiseEnAttente"), CellRule::Date},
      {QStringLiteral("numeroResponsable"), CellRule::ResponsibleNumber},
      {QStringLiteral("numeroInscription"), CellRule::EnrolmentNumber},
      {QStringLiteral("anneeScolaire"), CellRule::SchoolYear},
      {QStringLiteral("codeNiveau"), CellRule::Level},
      {QStringLiteral("codeEtablissement"), CellRule::School},
  };
  // Names match exactly and case-sensitively; an unknown column name gets no coding.
  return rules.value(name, CellRule::None);
}

QString civilityFor(const QString& sex, const QString& female) {
  // Only text equal to `female` counts, so "f" or " F" give "1".
  return sex == female ? QStringLiteral("3") : QStringLiteral("1");
}

QString sexCode(QString sex) {
  // Each letter is replaced wherever it stands, so "MF" gives "12", while lower-case letters stay.
  sex.replace(u'M', u'1');
  sex.replace(u'F', u'2');
  return sex;
}

CivilityClick nextCivility(const QString& current) {
  long long code = leadingNumber(current);
  // "3" gives civility "1" with link "2"; "1" gives "2" with link "1"; "4" goes on to "5".
  if (code == 3) code = 0;
  const QString civility = QString::number(code + 1);
  return {civility, code + 1 > 1 ? QStringLiteral("1") : QStringLiteral("2")};
}

QString codingDoneMessage(int shared, int notFound) {
  QString text = QStringLiteral(
      "Codage terminé  .  Veuillez corriger éventuellement  les codes  civilité et autorité parentale du "
      "responsable . ");
  // Singular and plural sentences are chosen apart; a count of zero adds nothing.
  if (shared == 1) {
    text += QStringLiteral("\n\n1 commune de naissance porte un nom partagé par plusieurs communes : vérifiez-la");
  } else if (shared > 1) {
    text += QStringLiteral("\n\n%1 communes de naissance portent un nom partagé par plusieurs communes : vérifiez-les")
                .arg(shared);
  }
  if (notFound == 1) {
    text += QStringLiteral("\n\n1 commune de naissance est introuvable dans la liste INSEE : saisissez son code");
  } else if (notFound > 1) {
    text += QStringLiteral("\n\n%1 communes de naissance sont introuvables dans la liste INSEE : saisissez leur code")
                .arg(notFound);
  }
  return text;
}

void NomenclatureCoding::run(const ExportLayout& layout, app::TextGrid& grid, int rowCount,
                             const std::vector<CommuneLine>& communes, const QString& uai, const QString& year,
                             std::uint64_t records) {
  // Keeps every row index inside the grid and the per-row vectors whatever the caller passes; a
  // negative count codes nothing.
  rowCount = std::clamp(rowCount, 0, app::kGridRows);
  // The flags are set before any cell changes, so even an empty table counts as coded for
  // `records`.
  coded_ = true;
  forgotten_ = false;
  records_ = records;
  if (layout.orvaline) {
    // The values the Orvaline table lacks start from "1", the parental link from "2" (a parent).
    for (int r = 0; r < rowCount; ++r) {
      // Field 45 is written after this range, so its "2" replaces the "1" just put there.
      for (int f = 39; f <= 55; ++f) grid.at(r, f) = QStringLiteral("1");
      grid.at(r, 45) = QStringLiteral("2");
    }
  }
  // Must come before the column loop: the Country, Departement and Commune rules read the per-row
  // codes it sets.
  matchCommunes(grid, layout.birthCommuneField, rowCount, communes);

  std::array<CellRule, kNamedColumns> rules{};
  // Each column's rule is looked up once, not once per cell.
  for (int c = 0; c < kNamedColumns; ++c) rules[c] = ruleOf(columnNames()[c]);
  const QString female = QStringLiteral("F");
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < kNamedColumns; ++c) {
      // Cells are rewritten in place, so a column that reads another field sees that field already
      // coded when its column came earlier.
      QString& cell = grid.at(r, layout.columnSource[c]);
      switch (rules[c]) {
        case CellRule::None: break;
        // Seen before the sex column is coded for the pupil, after it for the responsible.
        case CellRule::Civility: cell = civilityFor(grid.at(r, layout.sexField), female); break;
        case CellRule::Sex: cell = sexCode(cell); break;
        case CellRule::Country:
          // Rows with a département code get the fixed code "99100"; the others are emptied.
          cell = rowDepartementCode_[r].isEmpty() ? QString() : QStringLiteral("99100");
          break;
        case CellRule::Departement: cell = rowDepartementCode_[r]; break;
        // A name not found stays in sight, for the user to correct; its code stays empty.
        case CellRule::Commune:
          if (!rowCommuneCode_[r].isEmpty()) cell = rowCommuneCode_[r];
          break;
        case CellRule::Date: cell = isoDate(cell); break;
        // The pupil number with the UAI appended: "123" and "0251234A" give "1230251234A".
        case CellRule::ResponsibleNumber: cell = grid.at(r, layout.pupilNumberField) + uai; break;
        case CellRule::EnrolmentNumber: cell = grid.at(r, layout.pupilNumberField); break;
        case CellRule::SchoolYear: cell = year; break;
        case CellRule::Level: cell = levelCode(cell); break;
        case CellRule::School: cell = uai; break;
      }
    }
  }
}

}  // namespace baseeleves
