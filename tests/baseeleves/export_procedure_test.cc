// The export procedure without its window: what stops it before it starts, where its files go
// by default, the program's folder refused, and the bar and steps it reports as it builds.
#include "baseeleves/export_procedure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "platform/program_folder.h"
#include "support/scripted_services.h"
#include "support/test_paths.h"

namespace {

using baseeleves::ExportCheck;
using ::testing::ElementsAre;

class ExportProcedureTest : public ::testing::Test {
 protected:
  // The grid sits behind a pointer, and each job() dereferences it, so every job reads the same
  // cells that codedPupils filled.
  ExportProcedureTest() : grid_(std::make_unique<app::TextGrid>()) {}

  // `rows` pupils of a standard list, each born in SAINT VIT or, from `unknownFrom` on, in a
  // commune the file lacks; coded for the set of records number 1.
  void codedPupils(int rows, int unknownFrom) {
    // Only columns 0, 1, 2 and 7 are set: the number, family name, first name and commune of
    // birth. For example, codedPupils(30, 5) gives rows 0–4 SAINT VIT and rows 5–29 ATLANTIDE.
    for (int r = 0; r < rows; ++r) {
      grid_->at(r, 0) = QString::number(r + 1);
      grid_->at(r, 1) = QStringLiteral("NOM%1").arg(r);
      grid_->at(r, 2) = QStringLiteral("Prénom");
      grid_->at(r, 7) = r < unknownFrom ? QStringLiteral("SAINT VIT") : QStringLiteral("ATLANTIDE");
    }
    rows_ = rows;
    // The coding is given a single commune line and set of records number 1. That is why
    // checkExport with set 2 reports RecordsChanged.
    coding_.run(baseeleves::standardLayout(), *grid_, rows, {baseeleves::parseCommuneLine(QStringLiteral("SAINT-VIT;25;527"))},
                uai_, QStringLiteral("2026"), 1);
  }
  // The job is built anew on each call, so it sees the current uai_ and rows_. Clearing uai_
  // further down changes the next check.
  baseeleves::ExportJob job() {
    return {baseeleves::standardLayout(), *grid_, rows_, uai_, QStringLiteral("2026"), coding_};
  }

  testsupport::ScriptedServices ui_;
  std::unique_ptr<app::TextGrid> grid_;
  int rows_ = 0;
  QString uai_ = QStringLiteral("0251234A");
  baseeleves::NomenclatureCoding coding_;
};

TEST_F(ExportProcedureTest, TheChecksSayWhatStopsTheExport) {
  // coding_ has not run yet, so the first refusal is NotCoded.
  EXPECT_EQ(baseeleves::checkExport(job(), 1), ExportCheck::NotCoded);
  codedPupils(2, 2);
  EXPECT_EQ(baseeleves::checkExport(job(), 2), ExportCheck::RecordsChanged);  // other records since
  EXPECT_TRUE(ui_.messages.back().text.contains(QStringLiteral("les fiches ont changé depuis le codage")));
  // Both pupils were born in SAINT VIT, so nothing stops the export.
  EXPECT_EQ(baseeleves::checkExport(job(), 1), ExportCheck::Ready);
  uai_.clear();
  EXPECT_EQ(baseeleves::checkExport(job(), 1), ExportCheck::NoUai);
  // NotCoded, RecordsChanged and NoUai give three messages.
  EXPECT_EQ(ui_.messages.size(), 3u);  // one message for each refusal, none when ready
  for (const auto& m : ui_.messages) EXPECT_EQ(m.icon, platform::Icon::Exclamation);
}

TEST_F(ExportProcedureTest, PupilsWithoutACommuneCodeAreNamedTwentyAtMost) {
  // Rows 5–29 make 25 unknown communes. NOM5 to NOM24 are the 20 named, and 25 − 20 = 5 go to the
  // closing "… et 5 autres".
  codedPupils(30, 5);
  EXPECT_EQ(baseeleves::checkExport(job(), 1), ExportCheck::CommunesMissing);
  ASSERT_EQ(ui_.messages.size(), 1u);
  const QString text = ui_.messages[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("\nNOM5 Prénom (ATLANTIDE)\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\nNOM24 Prénom (ATLANTIDE)\n")));
  EXPECT_FALSE(text.contains(QStringLiteral("NOM25 ")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n… et 5 autres")));
  // Row 4 is still below unknownFrom, so its known commune leaves it unnamed.
  EXPECT_FALSE(text.contains(QStringLiteral("NOM4 ")));
}

TEST_F(ExportProcedureTest, TheFilesGoUnderTheOpenedFolderOrDocumentsNeverTheProgramsFolder) {
  testsupport::TempDir program, documents, opened;
  const auto q = [](const testsupport::TempDir& d) { return QString::fromStdString(d.path().string()); };
  platform::setProgramFolder(q(program));
  platform::setDocumentsFolder(q(documents));
  EXPECT_EQ(baseeleves::defaultExportFolder(q(opened)), QDir(q(opened)).filePath(QStringLiteral("exports BE")));
  // A folder opened inside the program's folder sends the files to the documents folder instead.
  EXPECT_EQ(baseeleves::defaultExportFolder(q(program)), QDir(q(documents)).filePath(QStringLiteral("exports BE")));
  EXPECT_TRUE(baseeleves::folderFault(q(opened)).isEmpty());
  // A folder of the program's is refused before anything is asked or written.
  const QString inside = QDir(q(program)).filePath(QStringLiteral("exports BE"));
  EXPECT_TRUE(baseeleves::folderFault(inside).contains(QStringLiteral("celui du programme")));
  // The one pupil is coded with a known commune, so only the folder can stop exportFiles here.
  codedPupils(1, 1);
  EXPECT_FALSE(baseeleves::exportFiles(job(), inside).complete);
  EXPECT_FALSE(QDir(inside).exists());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::Critical);
  // The refusal comes before any question, so no input prompt is shown.
  EXPECT_TRUE(ui_.inputPrompts.empty());
  // Both folders are cleared so that later tests start with neither set.
  platform::setProgramFolder({});
  platform::setDocumentsFolder({});
}

TEST_F(ExportProcedureTest, TheBarFollowsEachRecordOfEachFileAndTheStepsEachFile) {
  testsupport::TempDir out;
  codedPupils(3, 3);
  std::vector<int> bar, steps;
  std::vector<size_t> saidBefore;
  baseeleves::ExportView view{[&](int step) { steps.push_back(step); },
                              [&](int done, int total) {
                                // The total is 12, four files of three records, which matches the
                                // 0…12 sequence checked below.
                                EXPECT_EQ(total, 12);
                                bar.push_back(done);
                                // Each entry counts the messages shown by that move. All zeros
                                // mean every move of the bar comes before the first message.
                                saidBefore.push_back(ui_.messages.size());
                              }};
  // Answers are queued so that any input prompt is satisfied. Thirty is a margin, not a count of
  // questions.
  for (int i = 0; i < 30; ++i) ui_.inputAnswers.push_back(QStringLiteral("x"));
  ASSERT_TRUE(baseeleves::exportFiles(job(), QString::fromStdString(out.path().string()), view).complete);
  EXPECT_THAT(bar, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  EXPECT_THAT(saidBefore, ::testing::Each(0u));
  // Only steps 4 to 8 are reported, one call per step.
  EXPECT_THAT(steps, ElementsAre(4, 5, 6, 7, 8));
}

}  // namespace
