#include "baseeleves/xml_export.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

#include "platform/safe_write.h"
#include "platform/services.h"
#include "platform/wine_paths.h"

namespace baseeleves {

namespace {

struct XmlFile {
  const char* baseName;
  const char* root;
  const char* record;
  std::vector<int> columns;  // export columns, in the order of the record's elements
  const char* doneMessage;
};

enum FileOrder { kPupils, kResponsibles, kEnrolments, kSchoolEnrolments };

const std::vector<XmlFile>& xmlFiles() {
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
  QString& cell = job.grid.at(r, job.layout.columnSource[column]);
  const QString& pupilNumber = job.grid.at(r, job.layout.pupilNumberField);
  switch (file) {
    case kPupils:
      if (name == QLatin1String("dateNaissance")) {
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

// The whole text of one file; empty values are asked for on the way.
QByteArray fileText(const ExportJob& job, int file) {
  const XmlFile& xmlFile = xmlFiles()[file];
  const QByteArray root(xmlFile.root);
  const QByteArray record(xmlFile.record);
  QByteArray out = xmlDeclaration();
  startTag(out, root);
  for (int r = 0; r < std::min(job.rowCount, app::kGridRows); ++r) {
    startTag(out, record);
    for (int column : xmlFile.columns) {
      applyRule(job, file, column, r);
      QString& cell = job.grid.at(r, job.layout.columnSource[column]);
      const QString& name = columnNames()[column];
      if (cell.isEmpty()) {
        cell = platform::services().inputBox(
            job.grid.at(r, 0) + QStringLiteral("   ") + job.grid.at(r, 1) + QStringLiteral("    ") + name,
            QStringLiteral("Saisie des données manquantes"));
      }
      const QByteArray element = name.toLatin1();
      startTag(out, element);
      out += xmlCharacterData(cell);
      endTag(out, element);
    }
    endTag(out, record);
  }
  endTag(out, root);
  return out;
}

void reportFailure(const QString& what) {
  platform::services().messageBox(what + QStringLiteral(" L'exportation est arrêtée. Aucun fichier n'a été écrit."), {},
                                  platform::Buttons::Ok, platform::Icon::Critical);
}

}  // namespace

QByteArray xmlDeclaration() {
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
      out += static_cast<char>(c);
    }
  }
  return out;
}

QString exportFolder(const QString& baseFolder) { return QDir(baseFolder).filePath(QStringLiteral("exports BE")); }

QStringList exportFileNames(const QString& uai) {
  QStringList names;
  for (const XmlFile& f : xmlFiles()) names << QString::fromLatin1(f.baseName) + uai + QStringLiteral(".xml");
  return names;
}

ExportResult exportFiles(const ExportJob& job) {
  platform::Services& ui = platform::services();
  ExportResult result;
  const QString folder = exportFolder(job.baseFolder);
  QStringList paths;
  for (const QString& name : exportFileNames(job.uai)) paths << QDir(folder).filePath(name);

  QStringList existing;
  for (const QString& path : paths)
    if (QFileInfo::exists(path)) existing << QFileInfo(path).fileName();
  if (!existing.isEmpty()) {
    const int answer = ui.messageBox(
        QStringLiteral("Ces fichiers d'une exportation précédente existent déjà dans le dossier « %1 » :\n%2\n"
                       "Voulez-vous les remplacer ?")
            .arg(platform::dosPath(folder), existing.join(u'\n')),
        {}, platform::Buttons::YesNoDefaultNo, platform::Icon::Question);
    if (answer != platform::kYes) return result;
  }

  const auto select = [&job](int step) {
    if (job.selectStep) job.selectStep(step);
  };
  select(4);
  const platform::Written folderMade = platform::makeFolder(folder);
  if (folderMade.state == platform::Written::Failed) {
    reportFailure(QStringLiteral("Le dossier « %1 » ne peut pas être créé, car %2.")
                      .arg(QDir::toNativeSeparators(folder), folderMade.reason));
    return result;
  }
  // The four files make one export: all are placed whole, or none, and the files of an earlier
  // export stay as they were.
  std::vector<platform::PlannedFile> files;
  for (int file = 0; file < static_cast<int>(xmlFiles().size()); ++file) files.push_back({paths[file], fileText(job, file)});
  const platform::Written set = platform::writeFileSet(files);
  if (!set.done()) {
    // What stays of an earlier export is said only when there was one.
    const QString kept = !set.notPutBack.isEmpty() ? QStringLiteral(" ; ") + set.notPutBack
                         : existing.isEmpty()      ? QStringLiteral(" ; aucun fichier n'a été écrit.")
                                                   : QStringLiteral(" ; ceux d'une exportation précédente sont restés tels quels.");
    reportFailure(QStringLiteral("Les fichiers de l'exportation n'ont pas pu être écrits dans le dossier « %1 », car %2%3")
                      .arg(QDir::toNativeSeparators(folder), set.reason, kept));
    return result;
  }
  for (int file = 0; file < static_cast<int>(xmlFiles().size()); ++file) {
    result.written << paths[file];
    ui.messageBox(QString::fromUtf8(xmlFiles()[file].doneMessage));
    select(5 + file);
  }
  ui.messageBox(QStringLiteral("Procédure d'Exportation des données terminée."));
  result.complete = true;
  return result;
}

}  // namespace baseeleves
