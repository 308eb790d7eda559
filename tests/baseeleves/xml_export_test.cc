// The four XML files of the export, byte for byte, for a coded two-record list of each window;
// the character data; and what the export does when it cannot write.
#include "baseeleves/export_procedure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "jet/file/durable_file.h"
#include "platform/safe_write.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using baseeleves::CommuneLine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString kUai = QStringLiteral("0251234A");

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString fixture(const QString& window, const QString& name) {
  return QStringLiteral(QUILLON_SOURCE_DIR "/tests/baseeleves/data/") + window + u'/' + name;
}

// xmllint, the independent reader, must accept the file as well-formed.
void expectWellFormed(const QString& path) {
  if (!testsupport::haveCommand("xmllint")) {
    ADD_FAILURE() << "xmllint is not installed (package libxml2-utils): the files cannot be checked";
    return;
  }
  const auto r = testsupport::run("xmllint --noout " + testsupport::shellQuote(path.toStdString()));
  EXPECT_EQ(r.status, 0) << path.toStdString() << "\n" << r.err;
}

std::vector<CommuneLine> communes() {
  return {baseeleves::parseCommuneLine(QStringLiteral("SAINT-VIT;25;527")),
          baseeleves::parseCommuneLine(QStringLiteral("AJACCIO;2A;4")),
          baseeleves::parseCommuneLine(QStringLiteral("POINTE-A-PITRE;971;20"))};
}

class XmlExportTest : public ::testing::Test {
 protected:
  // The folder is on a drive with a letter, as under Wine: every message names it so.
  XmlExportTest() : grid_(std::make_unique<app::TextGrid>()) {
    ui_.driveList = {{"c:", QString::fromStdString(base_.path().string())}};
  }

  void set(int r, std::initializer_list<std::pair<int, const char*>> fields) {
    for (const auto& [f, v] : fields) grid_->at(r, f) = QString::fromUtf8(v);
  }
  baseeleves::ExportResult exportNow(const baseeleves::ExportLayout& layout) {
    steps_.clear();
    baseeleves::ExportJob job{layout, *grid_, rows_, kUai, QStringLiteral("2026"), coding_};
    return baseeleves::exportFiles(job, outFolder(), {[this](int s) { steps_.push_back(s); }, {}});
  }
  QString outFolder() const { return QString::fromStdString((base_.path() / "exports BE").string()); }
  void expectFixtures(const QString& window) {
    for (const QString& name : baseeleves::exportFileNames(kUai)) {
      const QString written = outFolder() + u'/' + name;
      EXPECT_EQ(readBytes(written), readBytes(fixture(window, name))) << name.toStdString();
      expectWellFormed(written);
    }
  }
  // One message per file, then one that names the files and their folder.
  QStringList doneMessages() const {
    return {QStringLiteral("Exportation liste élèves terminée"), QStringLiteral("Exportation liste Responsables terminée"),
            QStringLiteral("Exportation liste Inscriptions terminée"),
            QStringLiteral("Exportation liste Inscriptions terminée"),
            QStringLiteral("Les quatre fichiers de l'exportation sont dans le dossier « c:\\exports BE » :\n\n%1")
                .arg(baseeleves::exportFileNames(kUai).join(u'\n'))};
  }

  testsupport::TempDir base_;
  testsupport::ScriptedServices ui_;
  std::unique_ptr<app::TextGrid> grid_;
  int rows_ = 0;
  baseeleves::NomenclatureCoding coding_;
  std::vector<int> steps_;
};

TEST_F(XmlExportTest, OrvalineListGivesTheFourFilesByteForByte) {
  set(0, {{0, "MARTIN & FILS"}, {1, "Zoé"}, {2, "02/09/2024"}, {3, "12"}, {4, "14/05/2018"}, {5, "SAINT VIT"},
          {6, "F"}, {8, "3 rue <des> Lilas"}, {9, "25410"}, {10, "SAINT-VIT"}, {12, "MARTIN"}, {13, "Anne"},
          {32, "CE1"}, {33, "2"}, {38, "-"}});
  set(1, {{0, "CŒUR"}, {1, "Władysław"}, {2, "01/09/2025"}, {3, "13"}, {4, "2019-01-30"}, {5, "Besançon"},
          {6, "M"}, {8, "1 place Granvelle"}, {9, "25000"}, {10, "BESANCON"}, {12, "CŒUR"}, {13, "Paweł"},
          {32, "ce1"}, {33, "2"}, {38, " "}});
  rows_ = 2;
  coding_.run(baseeleves::orvalineLayout(), *grid_, rows_, communes(), kUai, QStringLiteral("2026"), 1);
  // Besançon is not found: its département is typed, its commune left empty (cancelled).
  ui_.inputAnswers = {QStringLiteral("025"), QString()};

  const baseeleves::ExportResult result = exportNow(baseeleves::orvalineLayout());
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.written.size(), 4);
  expectFixtures(QStringLiteral("orvaline"));
  EXPECT_EQ(ui_.messageTexts(), doneMessages());
  EXPECT_THAT(steps_, ElementsAre(4, 5, 6, 7, 8));
  // The prompt names the pupil (family name, first name) and the element.
  EXPECT_THAT(ui_.inputPrompts, ElementsAre(QStringLiteral("CŒUR   Władysław    codeDepartementNaissance"),
                                            QStringLiteral("CŒUR   Władysław    codeCommuneNaissance")));
  // The answers and the rules went back into DataGrid.
  EXPECT_EQ(grid_->at(1, 41), QStringLiteral("025"));
  EXPECT_EQ(grid_->at(1, 40), QStringLiteral("99100"));
}

TEST_F(XmlExportTest, StandardListGivesTheFourFilesByteForByte) {
  set(0, {{0, "21"}, {1, "DUPONT"}, {2, "Léo"}, {4, "M"}, {7, "POINTE A PITRE"}, {8, "05/06/2018"},
          {9, "2 rue des Écoles"}, {10, "97110"}, {11, "POINTE-A-PITRE"}, {13, "DUPONT"}, {14, "Marc"},
          {16, "2 rue des Écoles"}, {17, "97110"}, {18, "POINTE-A-PITRE"}, {19, "1"}, {20, "1"}, {22, "CP"},
          {23, "2"}, {25, "03/09/2024"}, {26, "03/09/2024"}, {29, "note"}});
  set(1, {{0, "22"}, {1, "O'BRIEN <Jr>"}, {2, "Ana"}, {4, "F"}, {7, "AJACCIO"}, {8, "2019-01-30"},
          {9, "1 cours Napoléon"}, {10, "20000"}, {11, "AJACCIO"}, {13, "O'BRIEN"}, {14, "Kate"},
          {16, "1 cours Napoléon"}, {17, "20000"}, {18, "AJACCIO"}, {19, "2"}, {20, "1"}, {22, "GS"}, {23, "1"},
          {25, "02/09/2025"}, {26, "02/09/2025"}, {27, "02/09/2025"}});
  rows_ = 2;
  coding_.run(baseeleves::standardLayout(), *grid_, rows_, communes(), kUai, QStringLiteral("2026"), 1);
  // Corrections in the table after the coding: a civility set by clicks, a date typed again.
  set(0, {{15, "2"}, {19, "1"}});
  set(1, {{8, "30/01/2019"}});
  ui_.inputAnswers = {QStringLiteral("2024-09-03")};

  const baseeleves::ExportResult result = exportNow(baseeleves::standardLayout());
  EXPECT_TRUE(result.complete);
  // The standard window writes the date of birth as the table holds it.
  expectFixtures(QStringLiteral("standard"));
  EXPECT_EQ(ui_.messageTexts(), doneMessages());
  EXPECT_THAT(steps_, ElementsAre(4, 5, 6, 7, 8));
  // The prompt names the pupil by number and family name, the standard list's fields 0 and 1.
  EXPECT_THAT(ui_.inputPrompts, ElementsAre(QStringLiteral("21   DUPONT    dateMiseEnAttente")));
}

TEST_F(XmlExportTest, WithoutUaiTheNamesHaveNothingBetweenBaseNameAndExtension) {
  EXPECT_EQ(baseeleves::exportFileNames(QString()),
            QStringList({QStringLiteral("eleves.xml"), QStringLiteral("responsables.xml"),
                         QStringLiteral("inscriptions.xml"), QStringLiteral("inscriptionsEcoles.xml")}));
  EXPECT_EQ(baseeleves::exportFileNames(kUai).at(3), QStringLiteral("inscriptionsEcoles0251234A.xml"));
  // An empty list is the declaration and an empty root, without a final line end.
  rows_ = 0;
  EXPECT_TRUE(exportNow(baseeleves::standardLayout()).complete);
  EXPECT_EQ(readBytes(outFolder() + QStringLiteral("/inscriptionsEcoles0251234A.xml")),
            QByteArray("<?xml version=\"1.0\" encoding =\"ISO-8859-1\"?>\r\n<inscriptionsEcoles></inscriptionsEcoles>"));
}

TEST(XmlCharacterData, EscapesReferencesAndDropsWhatXmlForbids) {
  const std::pair<QString, QByteArray> cases[] = {
      {QStringLiteral("DUPONT & FILS"), "DUPONT &amp; FILS"},
      {QStringLiteral("a<b>c"), "a&lt;b>c"},
      {QStringLiteral("x]]>y"), "x]]&gt;y"},  // the one place ">" must be escaped
      {QStringLiteral("Zoé Ÿ"), "Zo\xE9 &#376;"},
      {QStringLiteral("Œuf"), "&#338;uf"},
      {QStringLiteral("Łódź"), "&#321;\xF3" "d&#378;"},
      {QString::fromUtf8("\xF0\x9F\x98\x80"), "&#128512;"},  // outside the BMP: one reference
      {QStringLiteral("a\x01" "b\x1F" "c"), "abc"},            // control characters dropped
      {QStringLiteral("a\x7F" "b") + QChar(0x80) + QChar(0x85) + QChar(0x9F) + QChar(0xA0), "ab\xA0"},  // DEL, C1
      {QStringLiteral("a\tb"), "a\tb"},
      {QStringLiteral("ligne 1\r\nligne 2"), "ligne 1&#13;&#10;ligne 2"},  // no line end in the file
      {QString(QChar(0xD800)) + u'x' + QChar(0xFFFF), "x"},           // lone surrogate, U+FFFF
      {QString(), ""},
  };
  for (const auto& [value, bytes] : cases)
    EXPECT_EQ(baseeleves::xmlCharacterData(value), bytes) << value.toStdString();
}

TEST_F(XmlExportTest, AFolderThatCannotBeMadeStopsBeforeAnyFile) {
  // A file stands where the folder should be made.
  QFile blocker(outFolder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  set(0, {{0, "1"}, {1, "A"}});
  rows_ = 1;
  ui_.inputAnswers = {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
  const baseeleves::ExportResult result = exportNow(baseeleves::standardLayout());
  EXPECT_FALSE(result.complete);
  EXPECT_THAT(result.written, IsEmpty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            QStringLiteral("Le dossier « %1 » ne peut pas être créé, car un fichier ou un dossier du même nom est déjà "
                           "à cette place. L'exportation est arrêtée. Aucun fichier n'a été écrit.")
                .arg(QStringLiteral("c:\\exports BE")));
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::Critical);
  EXPECT_THAT(steps_, ElementsAre(4));
}

// The four files are one export: when one cannot be written, none of the new ones stays.
TEST_F(XmlExportTest, AFileThatCannotBeWrittenStopsTheWholeSet) {
  // A folder holds the responsibles file's name.
  const QString responsables = outFolder() + QStringLiteral("/responsables0251234A.xml");
  ASSERT_TRUE(QDir().mkpath(responsables));
  set(0, {{0, "1"}, {1, "A"}});
  rows_ = 1;
  ui_.messageAnswers = {platform::kYes};  // replace the files of an earlier export
  for (int i = 0; i < 30; ++i) ui_.inputAnswers.push_back(QStringLiteral("v"));
  const baseeleves::ExportResult result = exportNow(baseeleves::standardLayout());
  EXPECT_FALSE(result.complete);
  EXPECT_THAT(result.written, IsEmpty());
  const QStringList texts = ui_.messageTexts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].contains(QStringLiteral("responsables0251234A.xml")));
  EXPECT_EQ(texts[1], QStringLiteral("Les fichiers de l'exportation n'ont pas pu être écrits dans le dossier « %1 », car "
                                     "un fichier ou un dossier du même nom est déjà à cette place ; ceux d'une exportation "
                                     "précédente sont restés tels quels. L'exportation est arrêtée. Aucun fichier n'a été "
                                     "écrit.")
                          .arg(QStringLiteral("c:\\exports BE")));
  EXPECT_THAT(steps_, ElementsAre(4, 5, 6, 7));  // built, not placed: never the last step
  EXPECT_THAT(QDir(outFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              ElementsAre(QStringLiteral("responsables0251234A.xml")));
}

// Finding 1: a full disk at any write leaves the previous export as it was, and no "terminée".
// Finding 2: a link planted at a file's name is not followed.
TEST_F(XmlExportTest, AFullDiskOrAPlantedLinkLeavesThePreviousExport) {
  ASSERT_TRUE(QDir().mkpath(outFolder()));
  const QString earlier = outFolder() + QStringLiteral("/eleves0251234A.xml");
  QFile f(earlier);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("export de lundi");
  f.close();
  rows_ = 0;
  for (int write = 1; write <= 4; ++write) {
    ui_.messages.clear();
    ui_.messageAnswers = {platform::kYes};
    jet::FaultPlan faults;
    faults.failWrite = write;
    faults.error = ENOSPC;
    platform::setWriteFaults(&faults);
    const baseeleves::ExportResult result = exportNow(baseeleves::standardLayout());
    platform::setWriteFaults(nullptr);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(readBytes(earlier), QByteArray("export de lundi"));
    ASSERT_EQ(ui_.messageTexts().size(), 2);
    EXPECT_TRUE(ui_.messageTexts()[1].contains(QStringLiteral("car le disque est plein")));
    EXPECT_THAT(QDir(outFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                ElementsAre(QStringLiteral("eleves0251234A.xml")));
  }

  const fs::path outside = base_.path() / "ailleurs";
  fs::create_directories(outside);
  fs::create_symlink(outside / "vol.xml", (outFolder() + QStringLiteral("/inscriptions0251234A.xml")).toStdString());
  ui_.messages.clear();
  ui_.messageAnswers = {platform::kYes};
  EXPECT_FALSE(exportNow(baseeleves::standardLayout()).complete);
  EXPECT_TRUE(ui_.messageTexts().last().contains(QStringLiteral("lien symbolique")));
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_EQ(readBytes(earlier), QByteArray("export de lundi"));
}

// A first export that fails speaks of no earlier one; before, it said "ceux d'une exportation
// précédente sont restés tels quels" about files that never were.
TEST_F(XmlExportTest, AFirstExportThatFailsSpeaksOfNoEarlierOne) {
  rows_ = 0;
  jet::FaultPlan faults;
  faults.failWrite = 1;
  faults.error = ENOSPC;
  platform::setWriteFaults(&faults);
  EXPECT_FALSE(exportNow(baseeleves::standardLayout()).complete);
  platform::setWriteFaults(nullptr);
  ASSERT_EQ(ui_.messageTexts().size(), 1);
  EXPECT_TRUE(ui_.messageTexts()[0].endsWith(
      QStringLiteral("car le disque est plein. L'exportation est arrêtée. Aucun fichier n'a été écrit.")))
      << ui_.messageTexts()[0].toStdString();
  EXPECT_FALSE(ui_.messageTexts()[0].contains(QStringLiteral("précédente")));
}

TEST_F(XmlExportTest, FilesOfAnEarlierExportAreReplacedOnlyWhenTheUserSaysSo) {
  ASSERT_TRUE(QDir().mkpath(outFolder()));
  const QString earlier = outFolder() + QStringLiteral("/eleves0251234A.xml");
  QFile f(earlier);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("earlier");
  f.close();
  rows_ = 0;
  ui_.messageAnswers = {platform::kNo};
  EXPECT_FALSE(exportNow(baseeleves::standardLayout()).complete);
  EXPECT_EQ(readBytes(earlier), QByteArray("earlier"));
  EXPECT_EQ(ui_.messages.at(0).buttons, platform::Buttons::YesNoDefaultNo);
  EXPECT_THAT(steps_, IsEmpty());
  EXPECT_FALSE(QFile::exists(outFolder() + QStringLiteral("/responsables0251234A.xml")));

  ui_.messages.clear();
  ui_.messageAnswers = {platform::kYes};
  EXPECT_TRUE(exportNow(baseeleves::standardLayout()).complete);
  EXPECT_EQ(readBytes(earlier), QByteArray("<?xml version=\"1.0\" encoding =\"ISO-8859-1\"?>\r\n<eleves></eleves>"));
}

}  // namespace
