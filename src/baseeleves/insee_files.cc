/*
 * Reads the two INSEE files into the lists that the coding and the look-up boxes use, filters
 * those lists by what is typed, and opens the nomenclature document in the program's folder.
 */
#include "baseeleves/insee_files.h"

#include <QFileInfo>

#include "platform/program_folder.h"
#include "platform/services.h"
#include "platform/text_items.h"
#include "platform/wine_paths.h"

namespace baseeleves {

InseeFiles readInseeFiles(const QString& communesPath, const QString& countriesPath, const ReadProgress& progress) {
  // Both files are opened before anything is read, so that a missing one stops the coding
  // before it has changed anything.
  platform::TextItemReader communes(communesPath);
  platform::TextItemReader countries(countriesPath);

  InseeFiles files;
  // At least 1, so the progress range is never 0 to 0, even for an empty file.
  const int lines = std::max(communes.lineCount(), 1);
  if (progress) progress(0, lines);
  files.communes.reserve(lines);
  files.communeTexts.reserve(lines);
  int read = 0;
  while (!communes.atEnd()) {
    const QString item = communes.readTextItem();
    // Capped at `lines`, for a file that yields more items than its line count.
    if (progress) progress(std::min(++read, lines), lines);
    // Empty items are neither coded nor shown.
    if (item.isEmpty()) continue;
    CommuneLine line = parseCommuneLine(item);
    if (line.name.isEmpty()) {
      // A line without its three parts has no code; it is still shown as it stands.
      files.communeTexts.append(item);
      continue;
    }
    // Listed as name, one space, code.
    files.communeTexts.append(line.name + u' ' + line.code);
    files.communes.push_back(std::move(line));
  }
  while (!countries.atEnd()) {
    QString item = countries.readTextItem();
    if (!item.isEmpty()) files.countries.append(std::move(item));
  }
  return files;
}

InseeLines::InseeLines(const QStringList& shown) : lines_(shown) {
  forms_.reserve(lines_.size());
  // forms_[i] is the search form of lines_[i]; holding relies on the two lists keeping the same
  // order.
  for (const QString& line : lines_) forms_ << searchForm(line);
}

QStringList InseeLines::holding(const QString& typed) const {
  // What is typed goes into the same search form as the lines, so both sides compare alike.
  const QString wanted = searchForm(typed.trimmed());
  if (wanted.isEmpty()) return lines_;
  QStringList kept;
  for (qsizetype i = 0; i < lines_.size(); ++i)
    if (forms_[i].contains(wanted)) kept << lines_[i];
  return kept;
}

QString communesFile() { return platform::programFile(QStringLiteral("INSEE_COMMUNES.txt")); }

QString countriesFile() { return platform::programFile(QStringLiteral("INSEE_PAYS.txt")); }

void openNomenclatureDocument() {
  const QString path = platform::programFile(QStringLiteral("nomenclatures.pdf"));
  // isFile, so a folder of that name does not count as the document.
  if (!QFileInfo(path).isFile()) {
    platform::services().messageBox(
        QStringLiteral("Le document des nomenclatures est introuvable :\n%1").arg(platform::dosPath(path)), {},
        platform::Buttons::Ok, platform::Icon::Exclamation);
    return;
  }
  platform::services().shellOpen(path);
}

}  // namespace baseeleves
