// The sample bases: an Orvaline pupil base, a Lisebel catalogue base and the four template
// bases the program copies, filled with invented data (seeded, so always the same bytes).
#pragma once

#include <string>
#include <vector>

#include "jet/write/create.h"

namespace sample {

std::vector<jet::NewTable> orvalineTables(int pupils);
std::vector<jet::NewTable> lisebelTables(int titles = 300);
// "table1" of `fields` Text(255) fields "champ1", "champ2", ... accepting zero-length text.
std::vector<jet::NewTable> templateTables(int fields);

// A shelf mark as a library writes it: the first three letters of the genre, a blank and the
// number ("poé 300"). Letters, not bytes: the texts are UTF-8, where "é" takes two.
std::string shelfMark(const std::string& genre, int number);

// Writes ORVALINE/ORVALINE.MDB, LISEBEL/LISEBEL.MDB and the templates (MODELES/base10.mdb …)
// into `dir` (replacing earlier copies): folders only, no file at `dir` itself.
void writeSamples(const std::string& dir, int pupils);
// Writes base10.mdb, base20.mdb, base40.mdb and base50.mdb into `dir`.
void writeTemplates(const std::string& dir);

}  // namespace sample
