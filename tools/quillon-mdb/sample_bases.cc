/*
 * Builds the sample Jet bases in memory and writes them to disk. A small xorshift generator,
 * seeded with a constant for each base, picks invented names, places and values from fixed arrays.
 * orvalineTables and lisebelTables turn those picks into NewTable rows whose values follow the
 * column order, and templateTables gives empty tables of Text fields. replace writes each set of
 * tables as a new file through jet::createDatabase, stamped with kSampleDate. Each row draws from
 * the generator in the order its values are written, so adding, removing or reordering a draw
 * changes every later row.
 */
#include "sample_bases.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "jet/util/error.h"
#include "jet/util/paths.h"

namespace sample {

namespace {

using jet::NewColumn;
using jet::ColumnType;
using jet::Row;
using jet::Value;

// A small generator of our own: the same seed gives the same bases on every system.
class Random {
 public:
  // Uses xorshift64 with the shifts 13, 7 and 17. A zero state stays zero forever, so the seed
  // must be non-zero.
  explicit Random(uint64_t seed) : s_(seed) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    // Returns bits 11 to 42 of the 64-bit state as a 32-bit number.
    return static_cast<uint32_t>(s_ >> 11);
  }
  // n must be positive; the result is next() modulo n, in 0..n-1. chance(30) is true when
  // below(100) gives 0..29, so on about 30 draws in 100.
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, size_t N>
  const T& pick(const std::array<T, N>& a) { return a[static_cast<size_t>(below(static_cast<int>(N)))]; }

 private:
  uint64_t s_;
};

// Invented names, streets and places; a family name never meets a real address.
constexpr std::array<const char*, 40> kFamilyNames = {
    "Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit", "Durand", "Leroy",
    "Moreau", "Simon", "Laurent", "Lefèvre", "Michel", "Garcia", "David", "Bertrand", "Roux",
    "Vincent", "Fournier", "Morel", "Girard", "André", "Lefebvre", "Mercier", "Dupont", "Lambert",
    "Bonnet", "François", "Martinez", "N'Diaye", "D'Alembert", "Le Goff", "Saint-Pierre", "Nguyen",
    "Belkacem", "Ferreira", "Côté", "Gauthier-Rivière", "O'Neill"};
constexpr std::array<const char*, 24> kGirls = {
    "Éloïse", "Chloé", "Léa", "Manon", "Inès", "Zoé", "Anaïs", "Maëlys", "Jade", "Louise",
    "Camille", "Clémence", "Noémie", "Héloïse", "Aïcha", "Marie-Ange", "Océane", "Rose", "Lina",
    "Agathe", "Gaëlle", "Éva", "Lou", "Mélanie"};
constexpr std::array<const char*, 24> kBoys = {
    "Jean-Noël", "Lucas", "Hugo", "Théo", "Noé", "Raphaël", "Jérôme", "Gabriel", "Mathéo",
    "Louis", "Arthur", "Jules", "Aurélien", "Benoît", "Loïc", "Mehdi", "Yanis", "Timothée", "Paul",
    "Clément", "Anatole", "Joël", "Maël", "François-Xavier"};
constexpr std::array<const char*, 16> kAdultsWomen = {
    "Sophie", "Nathalie", "Isabelle", "Céline", "Stéphanie", "Sandrine", "Valérie", "Karima",
    "Hélène", "Aurélie", "Émilie", "Fatou", "Véronique", "Laëtitia", "Anne-Sophie", "Delphine"};
constexpr std::array<const char*, 16> kAdultsMen = {
    "Éric", "Stéphane", "Frédéric", "Laurent", "Olivier", "Nicolas", "Sébastien", "Jérémie",
    "Karim", "Franck", "Grégoire", "Moussa", "Jean-Marc", "Hervé", "Cédric", "Thierry"};
constexpr std::array<const char*, 16> kStreets = {
    "rue des Tilleuls", "allée des Glycines", "chemin du Moulin-Vieux", "impasse des Érables",
    "place de l'Église", "rue Haute", "route de la Forêt", "rue du Lavoir", "avenue des Peupliers",
    "rue des Écoles", "chemin des Vignes", "rue de la Fontaine", "allée des Ormes",
    "rue du Château-d'Eau", "boulevard des Hirondelles", "rue Basse"};
struct Town {
  const char* name;
  const char* postcode;
};
constexpr std::array<Town, 6> kTowns = {{{"Valbrune-sur-Orne", "61990"},
                                         {"Saint-Aubin-des-Prés", "61991"},
                                         {"Montcerf", "61992"},
                                         {"Les Aulnaies", "61993"},
                                         {"Bois-l'Évêque", "61994"},
                                         {"Vauclair", "61995"}}};
// Communes of birth as schools type them: mostly in capitals with spaces, which the national
// coding finds, and some that it cannot find (small letters, accents, abbreviated, misspelt).
constexpr std::array<const char*, 16> kBirthTowns = {
    "ALENCON", "Alençon", "CAEN", "caen", "LE MANS", "SAINT LO", "ST LO", "FLERS",
    "ARGANTAN", "MORTAGNE AU PERCHE", "L'AIGLE", "ROUEN", "EVREUX", "Lisieux", "HAVRE",
    "CHERBOURG OCTEVILLE"};
constexpr std::array<const char*, 8> kJobs = {
    "infirmière", "agriculteur", "employée de mairie", "boulanger", "enseignant",
    "conductrice de bus", "menuisier", "aide-soignante"};

struct Level {
  const char* name;
  const char* cycle;
  int birthYear;
};
// Levels are listed in school order, with the birth year of their pupils. Class ranges index this
// array by position, so the order matters.
constexpr std::array<Level, 9> kLevels = {{{"TPS", "cycle 1", 2023},
                                           {"PS", "cycle 1", 2022},
                                           {"MS", "cycle 1", 2021},
                                           {"GS", "cycle 1", 2020},
                                           {"CP", "cycle 2", 2019},
                                           {"CE1", "cycle 2", 2018},
                                           {"CE2", "cycle 2", 2017},
                                           {"CM1", "cycle 3", 2016},
                                           {"CM2", "cycle 3", 2015}}};
// Classes of the school: a number and the levels it takes.
struct Class {
  const char* number;
  int firstLevel, lastLevel;
};
// Each class takes a range of kLevels indexes; "02" takes 2 to 3, that is MS or GS. Pupils are
// dealt to the six classes in turn.
constexpr std::array<Class, 6> kClasses = {{{"01", 0, 2}, {"02", 2, 3}, {"03", 4, 4},
                                            {"04", 5, 6}, {"05", 6, 7}, {"06", 7, 8}}};

// Days from 1899-12-30 to a date (proleptic Gregorian), as Jet stores dates.
double serialDate(int y, int m, int d) {
  // Days from civil, after H. Hinnant's algorithm.
  y -= m <= 2;
  // The year starts in March (y was lowered for January and February), so the leap day falls at
  // its end. Subtracting 399 before dividing rounds the era down for negative years. Tracing
  // 1970-01-01: y is 1969, era 4, yoe 369, doy 306, doe 135080, days1970 0, and the result is
  // 25569.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days1970 = era * 146097L + static_cast<long>(doe) - 719468L;
  // 25569 is the number of days from 1899-12-30 to 1970-01-01.
  return static_cast<double>(days1970 + 25569);
}

NewColumn text(const char* name, uint16_t size, bool zeroLength = false) {
  NewColumn c;
  c.name = name;
  c.type = ColumnType::Text;
  c.size = size;
  c.allowZeroLength = zeroLength;
  return c;
}
NewColumn typed(const char* name, ColumnType t) {
  NewColumn c;
  c.name = name;
  c.type = t;
  return c;
}

// An empty string becomes Null, so an observation that was not drawn is stored as Null rather than
// as a zero-length text.
Value textOrNull(const std::string& s) { return s.empty() ? Value{} : Value{s}; }

// Builds "02" followed by four blank-separated two-digit groups, such as "02 07 45 00 93". A draw
// of 7 gives "07". Each call takes four draws.
std::string phone(Random& r) {
  std::string s = "02";
  for (int i = 0; i < 4; ++i) {
    const int n = r.below(100);
    s += ' ';
    s += static_cast<char>('0' + n / 10);
    s += static_cast<char>('0' + n % 10);
  }
  return s;
}

}  // namespace

// Returns two tables. "passe" holds one row, and "enfants" holds `pupils` generated rows. Each row
// lists its values in the exact order of enfants.columns, with Value{} (Null) for a field left
// empty. Pupil i gets numero i + 1, so numbers run from 1 without repeats.
std::vector<jet::NewTable> orvalineTables(int pupils) {
  jet::NewTable passe;
  passe.name = "passe";
  passe.columns = {text("motpasse", 20)};
  passe.rows = {Row{std::string("orvaline")}};

  jet::NewTable enfants;
  enfants.name = "enfants";
  NewColumn numero = typed("numero", ColumnType::Integer);
  numero.required = true;
  NewColumn nbenfants = typed("nbenfants", ColumnType::Integer);
  nbenfants.defaultValue = "1";
  NewColumn rang = typed("rang", ColumnType::Integer);
  rang.defaultValue = "1";
  NewColumn classe = text("classe", 2);
  // Default values are written as expressions: a number bare, a text inside its double quotes.
  classe.defaultValue = "\"01\"";
  enfants.columns = {
      text("nomenfants", 50),        text("prenom", 50),           typed("dateentree", ColumnType::DateTime),
      numero,                        typed("datenaissance", ColumnType::DateTime), text("communenaissance", 50),
      text("sexe", 1),               text("nationalite", 30),      text("adresse", 100),
      text("codepostal", 5),         text("ville", 50),            text("telephone", 20),
      text("nomresp1", 50),          text("prenomresp1", 50),      text("lienresp1", 20),
      text("telresp1", 20),          text("professionresp1", 50),  text("nomresp2", 50),
      text("prenomresp2", 50),       text("lienresp2", 20),        text("telresp2", 20),
      text("professionresp2", 50),   text("medecin", 50),          nbenfants,
      rang,                          text("dateradiation", 10),    text("ecoleprecedente", 50),
      typed("observations", ColumnType::Memo), text("assurance", 50), text("allergies", 100),
      text("transport", 20),         classe,                       text("niveau", 3),
      text("cycle", 10),             text("redoublant", 1),        text("cantine", 1),
      text("garderie", 1),           text("photo", 1),             text("divers", 50)};
  enfants.indexes = {{"numero", {{"numero", true}}, false, true, false, false},
                     {"nomenfants", {{"nomenfants", true}}, false, false, false, false}};

  // The seed is fixed and each row draws only after the rows before it. So the first k rows are
  // the same for any pupils value of k or more.
  Random r(0x5EED0F0E1A5ULL);
  for (int i = 0; i < pupils; ++i) {
    const Class& cls = kClasses[static_cast<size_t>(i % static_cast<int>(kClasses.size()))];
    // The level is drawn within the class's range. Class "04" covers levels 5 to 6, so it draws
    // below(2) and gets CE1 or CE2.
    const Level& lvl = kLevels[static_cast<size_t>(cls.firstLevel + r.below(cls.lastLevel - cls.firstLevel + 1))];
    const bool girl = r.chance(50);
    const std::string family = r.pick(kFamilyNames);
    const std::string first = girl ? r.pick(kGirls) : r.pick(kBoys);
    const Town& town = r.pick(kTowns);
    const int birthMonth = 1 + r.below(12);
    // Entry is in September of 2023, 2024 or 2025, but never before the pupil is three. A TPS
    // pupil, born in 2023, therefore always enters in 2026, and a CM2 pupil, born in 2015, enters
    // in 2023 to 2025.
    const int entryYear = std::max(lvl.birthYear + 3, 2025 - r.below(3));
    const bool twoGuardians = r.chance(70);
    const bool motherFirst = r.chance(60);
    const std::string g1 = motherFirst ? r.pick(kAdultsWomen) : r.pick(kAdultsMen);
    const std::string g2 = motherFirst ? r.pick(kAdultsMen) : r.pick(kAdultsWomen);
    // Draws 1 to 4 children. The rang value below is 1 + below(children), so it always lies
    // between 1 and children.
    const int children = 1 + r.below(4);
    std::string observations;
    if (r.chance(10))
      observations = "Suivi par le réseau d'aides spécialisées ; rencontre avec la famille prévue au "
                     "deuxième trimestre, après l'évaluation de l'enseignante référente.";
    // The braced list is evaluated left to right, so the draws follow column order. Conditional
    // fields draw only when chosen: phone(r) takes its four draws only when its 60% chance holds,
    // and the second guardian's chance(80) is drawn only when twoGuardians is true.
    Row row = {
        family,
        first,
        jet::DateTime{serialDate(entryYear, 9, 1 + r.below(3))},
        int64_t{i + 1},
        jet::DateTime{serialDate(lvl.birthYear, birthMonth, 1 + r.below(28))},
        std::string(r.pick(kBirthTowns)),
        std::string(girl ? "F" : "M"),
        r.chance(85) ? Value{std::string("française")} : Value{},
        std::to_string(1 + r.below(80)) + " " + r.pick(kStreets),
        std::string(town.postcode),
        std::string(town.name),
        r.chance(60) ? Value{phone(r)} : Value{},
        family,
        g1,
        std::string(motherFirst ? "mère" : "père"),
        phone(r),
        r.chance(70) ? Value{std::string(r.pick(kJobs))} : Value{},
        twoGuardians ? Value{family} : Value{},
        twoGuardians ? Value{g2} : Value{},
        twoGuardians ? Value{std::string(motherFirst ? "père" : "mère")} : Value{},
        twoGuardians && r.chance(80) ? Value{phone(r)} : Value{},
        Value{},
        r.chance(40) ? Value{std::string("Dr ") + r.pick(kFamilyNames)} : Value{},
        int64_t{children},
        int64_t{1 + r.below(children)},
        Value{},
        r.chance(20) ? Value{std::string("école des ") + r.pick(kFamilyNames)} : Value{},
        textOrNull(observations),
        r.chance(50) ? Value{std::string("Mutuelle scolaire")} : Value{},
        r.chance(8) ? Value{std::string("arachide")} : Value{},
        r.chance(30) ? Value{std::string("car")} : Value{},
        std::string(cls.number),
        std::string(lvl.name),
        std::string(lvl.cycle),
        std::string(r.chance(5) ? "O" : "N"),
        std::string(r.chance(75) ? "O" : "N"),
        std::string(r.chance(30) ? "O" : "N"),
        std::string(r.chance(90) ? "O" : "N"),
        Value{}};
    enfants.rows.push_back(std::move(row));
  }
  return {passe, enfants};
}

// Each step takes one byte and then skips the UTF-8 continuation bytes (10xxxxxx) after it. So
// "poésie" stops after four bytes, at "poé". A genre shorter than three letters is taken whole,
// and an empty one gives a blank followed by the number.
std::string shelfMark(const std::string& genre, int number) {
  size_t end = 0;
  for (int letters = 0; end < genre.size() && letters < 3; ++letters) {
    ++end;
    while (end < genre.size() && (static_cast<unsigned char>(genre[end]) & 0xC0) == 0x80) ++end;
  }
  return genre.substr(0, end) + " " + std::to_string(number);
}

// Builds one table, "lisebel", of `titles` rows. Title i joins head i % 20 with tail (i / 20 + 7i)
// % 15. For i = 21 that is head 1 and tail 148 % 15 = 13, giving "La légende à l'école".
std::vector<jet::NewTable> lisebelTables(int titles) {
  jet::NewTable t;
  t.name = "lisebel";
  NewColumn numero = typed("numero", ColumnType::Integer);
  numero.required = true;
  NewColumn etat = text("etat", 20);
  etat.defaultValue = "\"disponible\"";
  t.columns = {numero,           text("titre", 255),        text("auteur", 100),  text("editeur", 50),
               text("collection", 50), text("annee", 4),    text("genre", 30),    text("cote", 20),
               text("isbn", 20),   text("motscles", 255),   typed("resume", ColumnType::Memo),
               text("public", 20), text("support", 20),     typed("dateentree", ColumnType::DateTime),
               typed("prix", ColumnType::Currency), etat};
  t.indexes = {{"numero", {{"numero", true}}, false, true, false, false},
               {"titre", {{"titre", true}}, false, false, false, false}};

  constexpr std::array<const char*, 20> kHeads = {
      "Le secret", "La légende", "Les aventures", "Le voyage", "La nuit", "Le mystère", "L'île",
      "La forêt", "Le trésor", "Les enfants", "La maison", "Le loup", "La sorcière", "L'été",
      "Le dragon", "La rivière", "Le jardin", "Les étoiles", "Le géant", "La cabane"};
  constexpr std::array<const char*, 15> kTails = {
      "du vieux moulin", "de Zoé", "sous la neige", "des hérissons", "au bout du monde",
      "d'Anatole", "des quatre saisons", "qui avait peur du noir", "de la lune", "en hiver",
      "de Mamie Lou", "du petit chaperon", "des pirates", "à l'école", "de la mer"};
  constexpr std::array<const char*, 10> kAuthors = {
      "Claire Aubépine", "Marc Lenoir", "Sylvie Granger", "Paul Rivet", "Anne Lestrange",
      "Hélène Corbière", "Yves Marchal", "Nadia Benali", "Joël Perrin", "Lucie Vernet"};
  constexpr std::array<const char*, 6> kPublishers = {"Éditions du Pommier", "La Souris Verte",
                                                      "Plume & Encre", "Les Trois Ourses",
                                                      "Éditions Rivage", "L'Atelier du Conte"};
  constexpr std::array<const char*, 6> kGenres = {"album", "roman", "documentaire", "conte",
                                                  "poésie", "bande dessinée"};
  Random r(0x11B4E1ULL);
  for (int i = 0; i < titles; ++i) {
    const size_t head = static_cast<size_t>(i) % kHeads.size();
    const size_t tail = (static_cast<size_t>(i) / kHeads.size() + static_cast<size_t>(i) * 7) % kTails.size();
    std::string title = std::string(kHeads[head]) + " " + kTails[tail];
    // Beyond the first 300 heads and tails (20 × 15), a volume number is added: i = 300 to 599 get
    // " (tome 2)", and i = 600 to 899 get " (tome 3)".
    if (i >= static_cast<int>(kHeads.size() * kTails.size())) title += " (tome " + std::to_string(i / 300 + 2) + ")";
    const std::string genre = r.pick(kGenres);
    std::string isbn = "978-2-";
    // The ISBN is "978-2-" followed by nine random digits.
    for (int k = 0; k < 9; ++k) isbn += static_cast<char>('0' + r.below(10));
    // prix counts ten-thousandths, as csvText writes a Currency with four decimals. So (500..2999)
    // × 100 gives 5 to 29.99; a draw of 0 gives 50000, written "5".
    Row row = {int64_t{i + 1},
               title,
               std::string(r.pick(kAuthors)),
               std::string(r.pick(kPublishers)),
               r.chance(40) ? Value{std::string("Petite bibliothèque")} : Value{},
               std::to_string(1995 + r.below(31)),
               genre,
               shelfMark(genre, 100 + i),
               isbn,
               r.chance(50) ? Value{std::string("amitié ; nature ; courage")} : Value{},
               r.chance(15) ? Value{"Un récit tendre et drôle : " + title +
                                   ", à lire à voix haute en classe ou seul, dès six ans."}
                            : Value{},
               std::string(r.chance(50) ? "cycle 2" : "cycle 3"),
               std::string(r.chance(90) ? "livre" : "CD"),
               jet::DateTime{serialDate(2010 + r.below(16), 1 + r.below(12), 1 + r.below(28))},
               jet::Currency{static_cast<int64_t>(500 + r.below(2500)) * 100},
               std::string(r.chance(85) ? "disponible" : "prêté")};
    t.rows.push_back(std::move(row));
  }
  return {t};
}

// Returns columns only; the table has no rows.
std::vector<jet::NewTable> templateTables(int fields) {
  jet::NewTable t;
  t.name = "table1";
  for (int i = 1; i <= fields; ++i) {
    NewColumn c;
    c.name = "champ" + std::to_string(i);
    c.type = ColumnType::Text;
    c.size = 255;
    c.allowZeroLength = true;
    t.columns.push_back(c);
  }
  return {t};
}

namespace {

// Every sample base carries this date, so that a sample is the same file every time.
const jet::DateTime kSampleDate{serialDate(2025, 9, 1) + 0.375};

// Errors from create_directories and remove go into ec and are not checked. An existing folder or
// a missing earlier file therefore does not stop the call, and createDatabase then writes the new
// file with the fixed timestamp.
void replace(const std::filesystem::path& path, jet::Version v, const std::vector<jet::NewTable>& tables) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::remove(path, ec);
  jet::CreateOptions options;
  options.timestamp = kSampleDate;
  jet::createDatabase(jet::utf8Path(path), v, tables, options);
}

}  // namespace

// Writes the four templates in Jet4 form, with 10, 20, 40 and 50 fields.
void writeTemplates(const std::string& dir) {
  for (int n : {10, 20, 40, 50})
    replace(jet::fsPath(dir) / ("base" + std::to_string(n) + ".mdb"), jet::Version::Jet4, templateTables(n));
}

void writeSamples(const std::string& dir, int pupils) {
  const std::filesystem::path root = jet::fsPath(dir);
  // The two samples are written in Jet3 form; lisebelTables uses its default of 300 titles.
  replace(root / "ORVALINE" / "ORVALINE.MDB", jet::Version::Jet3, orvalineTables(pupils));
  replace(root / "LISEBEL" / "LISEBEL.MDB", jet::Version::Jet3, lisebelTables());
  // In a folder of their own, like every sample: `dir` may be a drive's root ("c:\"), where a
  // standard Windows account can make folders but no file.
  writeTemplates(jet::utf8Path(root / "MODELES"));
}

}  // namespace sample
