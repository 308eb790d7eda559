/*
 * Builds the text of the export's four XML files, in the order xmlFiles gives. Each record is a
 * DataGrid row from 0 to rowCount - 1, and each element is an export column. The file's rule
 * (applyRule) sets the element's value and writes it back into DataGrid. A value still empty is
 * then asked for, and the result is encoded as ISO-8859-1 character data.
 */
#include "baseeleves/xml_export.h"

#include <QDir>
#include <vector>

#include "platform/services.h"

namespace baseeleves {

namespace {

struct XmlFile {
  const char* baseName;
  const char* root;
  const char* record;
  std::vector<int> columns;  // export columns, in the order of the record's elements
  const char* doneMessage;
};

// These values index xmlFiles(), so the two must stay in the same order.
enum FileOrder { kPupils, kResponsibles, kEnrolments, kSchoolEnrolments };

const std::vector<XmlFile>& xmlFiles() {
  // Column 0 starts every record; column 21 belongs to both enrolment files.
  static const std::vector<XmlFile> files = {
      {"eleves", "eleves", "eleve", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Exportation liste élèves terminée"},
      {"responsables", "responsables", "responsable", {0, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       "Exportation liste Responsables terminée"},
      {"inscriptions", "inscriptions", "inscription", {0, 21, 22, 23, 24, 25, 26, 27},
       "Exportation liste Inscriptions terminée"},
      // The last message repeats the third one.
      {"inscriptionsEcoles", "inscriptionsEcoles", "inscriptionsEcole", {0, 21, 28},
       "Exportation liste Inscriptions terminée"},
  };
  return files;
}

void startTag(QByteArray& out, const QByteArray& name) { out += '<' + name + '>'; }
void endTag(QByteArray& out, const QByteArray& name) { out += "</" + name + '>'; }

bool allowedControl(char32_t c) { return c == 0x9 || c == 0xA || c == 0xD; }

// The value of element `column` of record `r` after the file's rule; the rule's result goes
// back into DataGrid.
void applyRule(const ExportJob& job, int file, int column, int r) {
  const QString& name = columnNames()[column];
  // A reference into DataGrid, so each rule's value replaces the text there.
  QString& cell = job.grid.at(r, job.layout.columnSource[column]);
  const QString& pupilNumber = job.grid.at(r, job.layout.pupilNumberField);
  switch (file) {
    case kPupils:
      if (name == QLatin1String("dateNaissance")) {
        // In the pupils file only the Orvaline layout's birth date is converted; the enrolment
        // file converts its date columns for both layouts.
        if (job.layout.orvaline) cell = isoDate(cell);
      } else if (name == QLatin1String("codeSexe")) {
        cell = sexCode(cell);
      } else if (name == QLatin1String("codeCivilite")) {
        // After the coding the sex field holds "1" or "2".
        cell = civilityFor(job.grid.at(r, job.layout.sexField), QStringLiteral("2"));
      } else if (name == QLatin1String("codeCommuneNaissance")) {
        cell = job.coding.communeCodeOf(r);
      } else if (name == QLatin1String("codeDepartementNaissance")) {
        cell = job.coding.departementCodeOf(r);
      } else if (name == QLatin1String("codePays")) {
        cell = QStringLiteral("99100");
      }
      break;
    case kResponsibles:
      // The pupil number followed by the UAI: "12" with UAI "X" gives "12X".
      if (name == QLatin1String("numeroResponsable")) cell = pupilNumber + job.uai;
      break;
    case kEnrolments:
      if (name == QLatin1String("anneeScolaire")) {
        cell = job.year;
      } else if (ruleOf(name) == CellRule::Date) {
        cell = isoDate(cell);
      } else if (name == QLatin1String("codeNiveau")) {
        cell = levelCode(cell);
      }
      break;
    case kSchoolEnrolments:
      if (name == QLatin1String("numeroInscription")) {
        cell = pupilNumber;
      } else if (name == QLatin1String("codeEtablissement")) {
        cell = job.uai;
      }
      break;
  }
}

}  // namespace

QByteArray xmlDeclaration() {
  // Declares ISO-8859-1, which matches the single bytes that xmlCharacterData writes.
  const char quote = '"';
  return QByteArray("<?xml version=") + quote + "1.0" + quote + " encoding =" + quote + "ISO-8859-1" + quote +
         "?>\r\n";
}

QByteArray xmlCharacterData(const QString& value) {
  QByteArray out;
  out.reserve(value.size());
  const qsizetype n = value.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = value[i].unicode();
    // A valid pair becomes one code point and both halves are consumed; a lone surrogate is
    // dropped.
    if (QChar::isHighSurrogate(c) && i + 1 < n && value[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(static_cast<char16_t>(c), value[i + 1].unicode());
      ++i;
    } else if (QChar::isSurrogate(c)) {
      continue;
    }
    // DEL and the C1 controls (0x7F to 0x9F) would go out as raw bytes that no reader takes
    // for text: dropped with the other control characters.
    if ((c < 0x20 && !allowedControl(c)) || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF) continue;
    if (c == u'&') {
      out += "&amp;";
    } else if (c == u'<') {
      out += "&lt;";
    } else if (c == u'>' && out.endsWith("]]")) {
      out += "&gt;";
    } else if (c == 0xA || c == 0xD || c > 0xFF) {
      out += "&#" + QByteArray::number(static_cast<uint>(c)) + ';';
    } else {
      // Tab and the code points 0x20 to 0x7E and 0xA0 to 0xFF go out as one Latin-1 byte.
      out += static_cast<char>(c);
    }
  }
  return out;
}

QString exportFolder(const QString& under) { return QDir(under).filePath(QStringLiteral("exports BE")); }

QStringList exportFileNames(const QString& uai) {
  QStringList names;
  // With UAI "U" the first name is "elevesU.xml".
  for (const XmlFile& f : xmlFiles()) names << QString::fromLatin1(f.baseName) + uai + QStringLiteral(".xml");
  return names;
}

// at() throws std::out_of_range for a file outside 0 to 3.
QString fileDoneMessage(int file) { return QString::fromUtf8(xmlFiles().at(static_cast<size_t>(file)).doneMessage); }

QByteArray fileText(const ExportJob& job, int file, const std::function<void()>& recordDone) {
  const XmlFile& xmlFile = xmlFiles().at(static_cast<size_t>(file));
  const QByteArray root(xmlFile.root);
  const QByteArray record(xmlFile.record);
  QByteArray out = xmlDeclaration();
  startTag(out, root);
  // Also capped at the grid's rows, whatever rowCount says.
  for (int r = 0; r < std::min(job.rowCount, app::kGridRows); ++r) {
    startTag(out, record);
    for (int column : xmlFile.columns) {
      // The rule runs first, so the empty check and the output see the rule's value.
      applyRule(job, file, column, r);
      QString& cell = job.grid.at(r, job.layout.columnSource[column]);
      const QString& name = columnNames()[column];
      if (cell.isEmpty()) {
        // The box names the row by DataGrid fields 0 and 1 and the element; the answer, even an
        // empty one, is stored and written.
        cell = platform::services().inputBox(
            job.grid.at(r, 0) + QStringLiteral("   ") + job.grid.at(r, 1) + QStringLiteral("    ") + name,
            QStringLiteral("Saisie des données manquantes"));
      }
      // Element names come from columnNames(), turned into Latin-1 bytes.
      const QByteArray element = name.toLatin1();
      startTag(out, element);
      out += xmlCharacterData(cell);
      endTag(out, element);
    }
    endTag(out, record);
    // Called once per record written, for the caller's progress.
    if (recordDone) recordDone();
  }
  endTag(out, root);
  return out;
}

}  // namespace baseeleves
