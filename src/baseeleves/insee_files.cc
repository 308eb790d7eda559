#include "baseeleves/insee_files.h"

#include "platform/program_folder.h"
#include "platform/text_items.h"

namespace baseeleves {

InseeFiles readInseeFiles(const QString& communesPath, const QString& countriesPath, const ReadProgress& progress) {
  // Both files are opened before anything is read, so that a missing one stops the coding
  // before it has changed anything.
  platform::TextItemReader communes(communesPath);
  platform::TextItemReader countries(countriesPath);

  InseeFiles files;
  const int lines = std::max(communes.lineCount(), 1);
  if (progress) progress(0, lines);
  files.communes.reserve(lines);
  files.communeTexts.reserve(lines);
  int read = 0;
  while (!communes.atEnd()) {
    const QString item = communes.readTextItem();
    if (progress) progress(std::min(++read, lines), lines);
    if (item.isEmpty()) continue;
    CommuneLine line = parseCommuneLine(item);
    if (line.name.isEmpty()) {
      // A line without its three parts has no code; it is still shown as it stands.
      files.communeTexts.append(item);
      continue;
    }
    files.communeTexts.append(line.name + u' ' + line.code);
    files.communes.push_back(std::move(line));
  }
  while (!countries.atEnd()) {
    QString item = countries.readTextItem();
    if (!item.isEmpty()) files.countries.append(std::move(item));
  }
  return files;
}

QString communesFile() { return platform::programFile(QStringLiteral("INSEE_COMMUNES.txt")); }

QString countriesFile() { return platform::programFile(QStringLiteral("INSEE_PAYS.txt")); }

}  // namespace baseeleves
