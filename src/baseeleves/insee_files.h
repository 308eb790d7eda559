// The two INSEE reference files beside the program: the communes ("NAME;département;number"
// per line) that the coding looks birth communes up in, and the countries, which are only
// shown for the user to look codes up by hand.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "baseeleves/coding.h"

namespace baseeleves {

struct InseeFiles {
  std::vector<CommuneLine> communes;  // every line that has a code, in file order
  QStringList communeTexts;           // every line as the list shows it: name, one space, code
  QStringList countries;              // every item of the countries file
};

// Told once the communes file is open (`lines` is its line count, at least 1), then after
// each line read with the number of lines read so far.
using ReadProgress = std::function<void(int read, int lines)>;

// Reads both files whole. Throws platform::FileError, whose message names the file, when
// either is missing or unreadable: then nothing has been read.
InseeFiles readInseeFiles(const QString& communesPath, const QString& countriesPath,
                          const ReadProgress& progress = {});

// The lines of an INSEE list as the look-up boxes search them: what is typed, without accents,
// capitals or dashes mattering ("saint vit" finds SAINT-VIT, "suede" finds Suède).
class InseeLines {
 public:
  InseeLines() = default;
  explicit InseeLines(const QStringList& shown);
  // The lines that hold `typed`, in order; all of them when nothing is typed.
  QStringList holding(const QString& typed) const;

 private:
  QStringList lines_;
  QStringList forms_;
};

// The files of the program's folder.
QString communesFile();   // INSEE_COMMUNES.txt
QString countriesFile();  // INSEE_PAYS.txt

// Opens nomenclatures.pdf of the program's folder with the shell's "open"; a missing document is
// said, with where it was looked for (the shell would say nothing).
void openNomenclatureDocument();

}  // namespace baseeleves
