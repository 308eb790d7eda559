// The files the transfers of the demo start from: the two CSV extracts of Base élèves (pupils
// and guardians) and a second, small Lisebel base with a list of titles. Invented data; the
// same every time.
#pragma once

#include <string>

namespace sample {

// Writes into `dir`:
//   BE1D/extraction_eleves.csv        a header line and 30 pupils, ";" between columns,
//                                     Windows-1252, CR LF; one pupil is already in the sample
//                                     Orvaline base of `orvalinePupils` pupils (when it has any)
//   BE1D/extraction_responsables.csv  one to three guardian lines per pupil, and one line of a
//                                     pupil who has left
//   LISEBEL2/LISEBEL.MDB              a catalogue of 12 titles of its own, numbered 1 to 12
//   LISEBEL2/titres.txt               titles of the sample Lisebel base, one line holding a comma
void writeTransferSamples(const std::string& dir, int orvalinePupils);

}  // namespace sample
