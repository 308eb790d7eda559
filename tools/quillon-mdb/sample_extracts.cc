/*
 * Writes the sample files for transfers into a folder. It makes a pupil extract and a guardian
 * extract under BE1D, and under LISEBEL2 a small second catalogue base with a list of titles to
 * look up. Each extract is built as UTF-8 lines joined with semicolons, then written by writeLines
 * in Windows-1252 with CR LF. A seeded Sequence drives the picks. The pupil pass fills Pupil
 * records that the guardian pass reads back, so each guardian line repeats its pupil's family,
 * first name and birth date. One pupil comes from orvalineTables, and the titles list takes titles
 * from lisebelTables.
 */
#include "sample_extracts.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "jet/file/durable_file.h"
#include "jet/file/file_set.h"
#include "jet/util/text.h"
#include "jet/util/paths.h"
#include "jet/write/create.h"
#include "sample_bases.h"

namespace sample {

namespace {

namespace fs = std::filesystem;

// A generator of our own, so that the files are the same on every system.
class Sequence {
 public:
  // Uses a 64-bit linear congruential step. below keeps the state's bits from 33 upward, modulo n,
  // so n must be positive.
  explicit Sequence(uint64_t seed) : s_(seed) {}
  int below(int n) {
    s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((s_ >> 33) % static_cast<uint64_t>(n));
  }
  template <size_t N>
  const char* pick(const std::array<const char*, N>& a) {
    return a[static_cast<size_t>(below(static_cast<int>(N)))];
  }

 private:
  uint64_t s_;
};

constexpr std::array<const char*, 24> kFamilies = {
    "Lefèvre", "Côté", "N'Diaye", "Da Silva", "Bérard", "Châtelain", "Moreau", "Nguyen", "Hébert", "Lacroix",
    "Saint-Aubin", "Oulmès", "Ménard", "Perrault", "Benaïssa", "Le Bihan", "Vasseur", "Guérin", "Kowalski",
    "Dumas", "Thébault", "Aubry", "Ferrand", "Joly"};
constexpr std::array<const char*, 16> kGirls = {"Éloïse", "Maëlle", "Chloé", "Inès", "Léonie", "Zoé", "Anaëlle",
                                                "Célia", "Noémie", "Héloïse", "Aïcha", "Romane", "Jeanne",
                                                "Clémentine", "Lou-Anne", "Iris"};
constexpr std::array<const char*, 16> kBoys = {"Loïc", "Théo", "Noé", "Raphaël", "Jérémy", "Mathéo", "Gaël",
                                               "Aurélien", "Benoît", "Yanis", "Timothée", "Léandre", "Joachim",
                                               "Éthan", "Noah", "Célestin"};
constexpr std::array<const char*, 10> kMothers = {"Sophie", "Nathalie", "Céline", "Hélène", "Aurélie",
                                                  "Émilie", "Karima", "Véronique", "Laëtitia", "Maïwenn"};
constexpr std::array<const char*, 10> kFathers = {"Éric", "Stéphane", "Frédéric", "Jérôme", "Olivier",
                                                  "Sébastien", "Karim", "Hervé", "Cédric", "Grégoire"};
constexpr std::array<const char*, 8> kJobs = {"infirmière", "agriculteur", "secrétaire de mairie", "boulanger",
                                              "professeur", "chauffeur de car", "menuisière", "aide-soignant"};
constexpr std::array<const char*, 8> kStreets = {"rue des Tilleuls", "allée des Érables", "chemin du Moulin",
                                                 "place de l'Église", "route de Sées", "rue du Lavoir",
                                                 "impasse des Glycines", "rue Haute"};
constexpr std::array<const char*, 8> kBirthTowns = {"ALENCON", "CAEN", "LE MANS", "ARGENTAN",
                                                    "FLERS", "LISIEUX", "ROUEN", "EVREUX"};
struct Town {
  const char* name;
  const char* postcode;
};
constexpr std::array<Town, 3> kTowns = {{{"Montcerf", "61992"}, {"Les Aulnaies", "61993"}, {"Vauclair", "61995"}}};
struct Level {
  const char* name;
  const char* cycle;
  int birthYear;
};
constexpr std::array<Level, 9> kLevels = {{{"TPS", "1", 2023}, {"PS", "1", 2022}, {"MS", "1", 2021},
                                           {"GS", "1", 2020}, {"CP", "2", 2019}, {"CE1", "2", 2018},
                                           {"CE2", "2", 2017}, {"CM1", "3", 2016}, {"CM2", "3", 2015}}};

// Pads to at least two digits: 7 gives "07", and 123 stays "123".
std::string two(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}
// Writes day/month/year: date(2015, 3, 3) gives "03/03/2015".
std::string date(int y, int m, int d) { return two(d) + "/" + two(m) + "/" + std::to_string(y); }
// Builds the prefix followed by four blank-separated two-digit groups, so phone(s, "06") gives
// something like "06 04 71 00 38". Each call takes four draws.
std::string phone(Sequence& s, const char* prefix) {
  std::string p = prefix;
  for (int i = 0; i < 4; ++i) {
    p += ' ';  // appended apart: " " + a temporary makes MinGW's GCC 12 warn falsely (-Wrestrict)
    p += two(s.below(100));
  }
  return p;
}

// Fields are joined with ';' as they stand, with no quoting: {"a", "", "b"} gives "a;;b".
std::string join(const std::vector<std::string>& columns) {
  std::string line;
  for (size_t i = 0; i < columns.size(); ++i) line += (i ? ";" : "") + columns[i];
  return line;
}

// Lines in Windows-1252 ending with CR LF, as the national application writes its extracts;
// written whole or not at all, never through a link planted at the name.
void writeLines(const fs::path& path, const std::vector<std::string>& lines) {
  // This form of create_directories takes no error_code, so a failure throws.
  fs::create_directories(path.parent_path());
  // What a run killed before its renames left there goes first.
  jet::tidyFolder(jet::utf8Path(path.parent_path()));
  std::string text;
  // Each line is converted to Windows-1252 separately and then gets its CR LF.
  for (const std::string& line : lines) text += jet::utf8ToCp1252(line) + "\r\n";
  const std::string name = jet::utf8Path(path.filename());
  jet::DurableFile out(jet::utf8Path(path), jet::Placement::ReplaceUnlessLink, "Fichier « " + name + " »",
                       "le fichier n'a pas été écrit");
  out.write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  out.setMode(jet::newFileMode(), jet::processOwner(), jet::processGroup());
  // Placing comes last, after the bytes and the mode are set, so the name only ever shows the
  // complete file.
  out.place();
}

struct Pupil {
  std::string family, first, born, sex, address, postcode, town;
  bool girl = false;
};

// Makes 30 pupils in one pass and then their guardians in a second pass, plus one guardian whose
// pupil is not in the extract.
void writeExtracts(const fs::path& dir, int orvalinePupils) {
  Sequence s(0xBE1D2025ULL);
  std::vector<Pupil> pupils;
  std::vector<std::string> pupilLines = {join(
      {"Nom", "Prénom", "Autres prénoms", "Niveau", "Cycle", "Date d'entrée dans l'école", "Date de scolarisation",
       "Classe", "Regroupement", "INE", "Nationalité", "Département de naissance", "Pays de naissance",
       "Date de naissance", "Commune de naissance", "Restauration scolaire", "Transport", "Sexe", "Adresse",
       "Code postal", "Commune", "Téléphone"})};
  // One pupil of the extract is already in the sample Orvaline base, by family and first name.
  std::string knownFamily, knownFirst;
  // With a positive count, pupil 11 takes the family and first name of the last row of
  // orvalineTables(min(n, 8)). Rows are drawn in sequence from the same seed, so that row is also
  // row min(n, 8) of the sample base built with n pupils. Capping at 8 keeps this extra build
  // small.
  if (orvalinePupils > 0) {
    const std::vector<jet::NewTable> orvaline = orvalineTables(std::min(orvalinePupils, 8));
    // orvaline[1] is "enfants" (orvaline[0] is "passe"); its columns 0 and 1 hold the family and
    // first names.
    const jet::Row& known = orvaline[1].rows.back();
    knownFamily = std::get<std::string>(known[0]);
    knownFirst = std::get<std::string>(known[1]);
  }
  for (int i = 0; i < 30; ++i) {
    Pupil p;
    const Level& level = kLevels[static_cast<size_t>(i % static_cast<int>(kLevels.size()))];
    p.girl = s.below(2) == 0;
    // The family index is (7i + 0..2) % 24, so i = 4 picks one of families 4 to 6.
    p.family = kFamilies[static_cast<size_t>((i * 7 + s.below(3)) % static_cast<int>(kFamilies.size()))];
    p.first = p.girl ? s.pick(kGirls) : s.pick(kBoys);
    if (i == 11 && !knownFamily.empty()) {
      p.family = knownFamily;
      p.first = knownFirst;
    }
    const Town& town = kTowns[static_cast<size_t>(s.below(static_cast<int>(kTowns.size())))];
    p.born = date(level.birthYear, 1 + s.below(12), 1 + s.below(28));
    p.sex = p.girl ? "Féminin" : "Masculin";
    p.address = std::to_string(1 + s.below(60)) + " " + s.pick(kStreets);
    p.postcode = town.postcode;
    p.town = town.name;
    const std::string entered = date(std::max(level.birthYear + 3, 2023 + s.below(3)), 9, 1 + s.below(3));
    // The INE is "0", then 61000000 + 37i, then "AB", so i = 2 gives "061000074AB". Classes run
    // from 1 to 6 with i % 6. Other first names appear 1 time in 3, school meals "Oui" 3 times in
    // 4, and transport "Oui" 1 time in 5. The entry date fills both date columns.
    pupilLines.push_back(join({p.family, p.first, s.below(3) == 0 ? (p.girl ? "Marie" : "Jean") : "", level.name,
                               level.cycle, entered, entered, "Classe " + std::to_string(1 + i % 6), "",
                               "0" + std::to_string(61000000 + i * 37) + "AB", "Française", "61",
                               "FRANCE", p.born, s.pick(kBirthTowns), s.below(4) ? "Oui" : "Non",
                               s.below(5) ? "Non" : "Oui", p.sex, p.address, p.postcode, p.town,
                               phone(s, "02")}));
    pupils.push_back(p);
  }

  std::vector<std::string> guardianLines = {join(
      {"Nom de l'élève", "Prénom de l'élève", "Date de naissance", "Civilité", "Autorité parentale",
       "Nom du responsable", "Prénom du responsable", "Nom d'usage", "Lien avec l'élève", "Téléphone domicile",
       "Téléphone portable", "Courriel", "Profession", "Adresse", "Code postal", "Commune"})};
  // Appends one guardian line. The pupil columns come from p, and each call draws two phones, one
  // home ("02") and one mobile ("06"), and a job.
  auto guardian = [&](const Pupil& p, const std::string& civility, const std::string& name, const std::string& first,
                      const std::string& link, bool authority) {
    guardianLines.push_back(join({p.family, p.first, p.born, civility, authority ? "Oui" : "Non", name, first, "", link,
                                  phone(s, "02"), phone(s, "06"), "", s.pick(kJobs), p.address, p.postcode, p.town}));
  };
  for (size_t i = 0; i < pupils.size(); ++i) {
    const Pupil& p = pupils[i];
    // Every fifth pupil (i = 0, 5, 10, …) gets three lines without any draw. The others draw
    // below(10) and get two lines for 0..5 and one line for 6..9.
    const int lines = 1 + (i % 5 == 0 ? 2 : (s.below(10) < 6 ? 1 : 0));  // one, two or three
    // The mother comes first 2 times in 3. When she does, she keeps the pupil's family name 3
    // times in 4 and otherwise gets a drawn one.
    const bool motherFirst = s.below(3) != 0;
    const std::string mother = s.pick(kMothers), father = s.pick(kFathers);
    if (motherFirst)
      guardian(p, "Mme", s.below(4) ? p.family : s.pick(kFamilies), mother, "mère", true);
    else
      guardian(p, "M.", p.family, father, "père", true);
    if (lines >= 2) {
      if (motherFirst)
        guardian(p, "M.", p.family, father, "père", true);
      else
        guardian(p, "Mme", p.family, mother, "mère", true);
    }
    // The third line is a grandmother, with a drawn family name and without parental authority.
    if (lines >= 3) guardian(p, "Mme", s.pick(kFamilies), s.pick(kMothers), "grand-mère", false);
  }
  // A pupil who has left the school: the import finds no pupil for this line.
  Pupil gone{"Vasseur", "Timéo", "03/03/2015", "Masculin", "7 rue Haute", "61992", "Montcerf", false};
  guardian(gone, "M.", "Vasseur", "Didier", "père", true);

  writeLines(dir / "BE1D" / "extraction_eleves.csv", pupilLines);
  writeLines(dir / "BE1D" / "extraction_responsables.csv", guardianLines);
}

// lisebelTables(0) gives the lisebel columns and indexes with no rows. Twelve fixed books are
// added here, so this base has the same layout as the sample catalogue.
void writeSecondCatalogue(const fs::path& dir) {
  jet::NewTable table = lisebelTables(0).front();
  constexpr std::array<const char*, 12> kTitles = {
      "Les carnets de Zélie", "Le potager de Monsieur Blaise", "Une baleine dans la baignoire",
      "Mémé fait du vélo", "Le château des courants d'air", "La cabane perchée", "Qui a mangé la lune ?",
      "Au fil de la Sarthe", "Les quatre saisons du hérisson", "Le grand livre des nuages",
      "Pirates en pyjama", "Dix petites graines"};
  constexpr std::array<const char*, 4> kAuthors = {"Odile Marchand", "Bastien Rouvière", "Inès Taleb",
                                                   "Gérard Lhomme"};
  for (size_t i = 0; i < kTitles.size(); ++i) {
    // The genre cycles documentaire, album, roman with i % 3, and the shelf mark number is i + 1,
    // so i = 0 gives "doc 1".
    const std::string genre = i % 3 == 0 ? "documentaire" : (i % 3 == 1 ? "album" : "roman");
    // The ISBN is "978-2-9" followed by 10000000 + 7919i, so i = 1 gives "978-2-910007919". The
    // price is (900 + 50i) × 100 ten-thousandths: 9 for i = 0, 9.5 for i = 1. Odd i gets cycle 2.
    table.rows.push_back({int64_t{static_cast<int64_t>(i) + 1}, std::string(kTitles[i]),
                          std::string(kAuthors[i % kAuthors.size()]), std::string("Éditions du Bocage"), jet::Value{},
                          std::to_string(2012 + static_cast<int>(i)), genre, shelfMark(genre, static_cast<int>(i) + 1),
                          "978-2-9" + std::to_string(10000000 + static_cast<int>(i) * 7919), jet::Value{}, jet::Value{},
                          std::string(i % 2 ? "cycle 2" : "cycle 3"), std::string("livre"),
                          jet::DateTime{45170.0 + static_cast<double>(i) * 11}, jet::Currency{(900 + static_cast<int64_t>(i) * 50) * 100},
                          std::string("disponible")});
  }
  const fs::path base = dir / "LISEBEL2" / "LISEBEL.MDB";
  std::error_code ec;
  fs::create_directories(base.parent_path(), ec);
  // As in replace, errors from making the folder and removing an earlier base go into ec and are
  // not checked.
  fs::remove(base, ec);
  jet::CreateOptions options;
  options.timestamp = jet::DateTime{45901.375};  // a fixed date: the same bytes every time
  jet::createDatabase(jet::utf8Path(base), jet::Version::Jet3, {table}, options);

  // Titles of the sample catalogue to look for; a comma cuts the last line in two titles.
  const std::vector<jet::NewTable> catalogue = lisebelTables();
  std::vector<std::string> titles;
  // Takes rows 0, 21, 47 and 120 of the 300-title sample catalogue, skipping any that does not
  // exist. Row 0 is "Le secret du vieux moulin".
  for (size_t i : {0u, 21u, 47u, 120u})
    if (i < catalogue.front().rows.size()) titles.push_back(std::get<std::string>(catalogue.front().rows[i][1]));
  titles.push_back("Le loup, la sorcière");
  writeLines(dir / "LISEBEL2" / "titres.txt", titles);
}

}  // namespace

// Writes the extracts first, then the second catalogue and its titles file.
void writeTransferSamples(const std::string& dir, int orvalinePupils) {
  writeExtracts(jet::fsPath(dir), orvalinePupils);
  writeSecondCatalogue(jet::fsPath(dir));
}

}  // namespace sample
