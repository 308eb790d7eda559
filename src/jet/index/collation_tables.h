// Sort codes of the Access text orders, one record per character (see collation_tables.cc,
// generated from src/jet/index/collation/ by tools/gen_collation_tables.py).
#pragma once

#include <cstdint>

namespace jet::collation {

// kind:
//   'S' simple: the inline bytes only;
//   'G' significant letter (Jet 3 only): inline bytes, counted for the accent nibbles;
//   'I' international: inline bytes plus an extra (accent) code;
//   'U' unprintable: no inline bytes, `aux` is its code in the unprintable section (Jet 4);
//   'P' modifies the previous extra code by adding `aux` (Jet 4);
//   'Z' international with a "crazy" flag `aux` (2 or 3) (Jet 4);
//   'X' ignored;
//   0   a UTF-16 surrogate, whose code is computed.
struct Code {
  uint8_t kind;
  uint8_t inlineLen;
  uint8_t inlineBytes[4];
  uint8_t extraLen;
  uint8_t extra[2];
  uint8_t aux;
};

// Jet 3 "General": indexed by the Windows-1252 byte.
extern const Code kGeneral97[256];
// Jet 4 "General legacy": indexed by the UTF-16 code unit.
extern const Code kGeneralLegacy[65536];

}  // namespace jet::collation
