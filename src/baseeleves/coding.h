// The national coding of the export table: the INSEE code of each pupil's commune of birth,
// and the codes of sex, civility, level, dates and identifiers that Base élèves expects. It
// works on the shared records (DataGrid) through a window's ColumnSource, so that both export
// windows code the same way.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/shared_state.h"
#include "baseeleves/export_layout.h"

namespace baseeleves {

// A level name ("TPS" to "CM2") becomes its code "1" to "9"; any other text, empty or in
// other letters or with blanks, stays as it is.
QString levelCode(const QString& level);

// A date read in day/month/year order written "yyyy-mm-dd"; a value already in that form stays
// the same, and a value that is not a date (a plain number among them) stays unchanged.
QString isoDate(const QString& value);

// The starting year of the school year in which `day` falls: a school year begins on
// 1 September, so "2026" from 1 September 2026 to 31 August 2027.
QString schoolYear(const QDate& day);
// The date the coding and the export take as today; tests put in their own clock.
QDate today();
void setClock(std::function<QDate()> clock);  // an empty function goes back to the system date

// A commune name as the communes file writes its words: every space replaced by "-".
QString communeKey(const QString& name);

// The distinct names of the birth-commune field of records 0 to rowCount - 1, trimmed, in the
// order met, as keys (communeKey). Names are told apart whole: TOUL after TOULOUSE and PAU
// after SAINT-PAUL are gathered too, each for its own code. Empty names are not gathered.
std::vector<QString> gatherBirthCommunes(const app::TextGrid& grid, int field, int rowCount);

// One line of the communes file: "NAME;département;number".
struct CommuneLine {
  QString name;
  QString code;  // the département and the number, each padded to three characters: "025527"
};
// The commune of one item of the file; an item with fewer than three ";"-parts has no code
// and gives an empty name.
CommuneLine parseCommuneLine(const QString& item);
// "2A" and "4" give "02A004": each part is padded on the left with "0" to three characters.
QString communeCode(const QString& departement, const QString& number);

// True for text in the form of a commune code as the coding writes it: three characters of
// département ("025", "02A", "971") and three of number.
bool isCommuneCode(const QString& text);

// What the coding made of a record's commune of birth, for the marks of the export table.
enum class CommuneMatch {
  None,      // no name to look up, or not coded yet
  Found,     // one commune bears the name, or the user gave the code
  Shared,    // several communes bear the name: the code is the rule's, to be checked by hand
  NotFound,  // no line of the file bears the name: the name stays, the code is empty
};

// The coding of a window's records, with the codes it found, which the export uses again.
class NomenclatureCoding {
 public:
  NomenclatureCoding();

  struct BirthCommune {
    QString name;
    QString code;         // empty until found
    bool shared = false;  // several lines of the file, with different codes, bear the name
  };

  // Codes records 0 to rowCount - 1 of `grid` as the window `layout` shows them: the
  // responsible's defaults (Orvaline window), the birth communes looked up in `communes`
  // (the last line of a name gives its code), then every cell by the rule of its column's
  // name, in record order and column order. `records` numbers the set of records coded
  // (app::SharedState::recordsVersion): the coding belongs to them alone.
  void run(const ExportLayout& layout, app::TextGrid& grid, int rowCount, const std::vector<CommuneLine>& communes,
           const QString& uai, const QString& year, std::uint64_t records);

  // True when the last coding was made for the set of records `records`, and its codes are
  // not forgotten since.
  bool madeFor(std::uint64_t records) const { return holdsCodes() && records_ == records; }
  // True once a coding has run, whatever records it was made for.
  bool done() const { return coded_; }
  // True while the codes of the last coding stand in the table (not forgotten).
  bool holdsCodes() const { return coded_ && !forgotten_; }
  // The records it was made for are gone: no code of it serves any more, none is shown.
  void forget();

  const std::vector<BirthCommune>& birthCommunes() const { return birthCommunes_; }
  // The codes found for a record's commune of birth (empty when none).
  const QString& communeCodeOf(int record) const;
  const QString& departementCodeOf(int record) const;
  CommuneMatch communeMatchOf(int record) const;
  // After a run: how many distinct communes of birth of the records coded bear a name shared
  // by several communes, and how many distinct names were not found.
  int sharedCommunes() const { return sharedCommunes_; }
  int communesNotFound() const { return communesNotFound_; }
  // A code the user typed in the table replaces the one found, for the export; a text that is
  // no commune code leaves the record without one, as a name not found.
  void setCommuneCode(int record, const QString& code);
  void setDepartementCode(int record, const QString& code);

 private:
  void matchCommunes(const app::TextGrid& grid, int field, int rowCount, const std::vector<CommuneLine>& communes);
  static bool valid(int record);

  std::vector<BirthCommune> birthCommunes_;
  std::vector<QString> rowCommuneCode_;
  std::vector<QString> rowDepartementCode_;
  std::vector<CommuneMatch> rowMatch_;
  int sharedCommunes_ = 0;
  int communesNotFound_ = 0;
  bool coded_ = false;
  bool forgotten_ = false;
  std::uint64_t records_ = 0;
};

// What stops a typed UAI from serving, as a message for the user, or empty when it serves. The
// UAI goes into the names of the export's files, so a character that a file name cannot hold
// ("/", "\\", ":", "*", "?", quotes, "<", ">", "|", control characters) is refused; the form
// itself (7 digits and a letter) is not required.
QString uaiFault(const QString& uai);

// A text as the INSEE look-up lists are searched: without accents, in capitals, spaces as "-",
// so that "saint vit" finds SAINT-VIT and "suede" finds Suède.
QString searchForm(const QString& text);

// The coding of one cell, by its column's name, as the coding and the export apply it.
enum class CellRule {
  None,
  Civility,
  Sex,
  Country,
  Departement,
  Commune,
  Date,
  ResponsibleNumber,
  EnrolmentNumber,
  SchoolYear,
  Level,
  School,
};
CellRule ruleOf(const QString& columnName);

// The pupil's civility from the sex field as it stands: "3" for exactly "F" (coding) or "2"
// (export, after the coding), else "1".
QString civilityFor(const QString& sex, const QString& female);
// Sex "M" gives "1", "F" gives "2", letter by letter.
QString sexCode(QString sex);

// A click on the responsible's civility: codes 1, 2, 3, then 1 again (a text that does not
// begin with a number counts as 0, one above 3 goes on up), and the parental link that follows:
// "1" for a civility above 1, else "2".
struct CivilityClick {
  QString civility;
  QString link;
};
CivilityClick nextCivility(const QString& current);

// The coding's closing message, with how many communes of birth are to be checked or coded
// by hand.
QString codingDoneMessage(int sharedCommunes, int communesNotFound);

}  // namespace baseeleves
