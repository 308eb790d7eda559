// The export table of the two Base élèves windows: 29 named columns in the national order,
// and, per window, the DataGrid field behind each column (ColumnSource) and the few fields and
// captions in which the two windows differ. Everything else about them is the same.
#pragma once

#include <QString>
#include <array>

namespace baseeleves {

inline constexpr int kNamedColumns = 29;
// The table also has two columns without a name.
inline constexpr int kTableColumns = 31;

// The names of the 29 columns, in order ("nomFamille", "codeCivilite" and a few others occur
// twice: once for the pupil, once for the responsible adult).
const std::array<QString, kNamedColumns>& columnNames();

// The nine steps of the export shown in the window; index 2 differs between the windows.
inline constexpr int kStepCount = 9;

struct ExportLayout {
  // The window's class name.
  const char* windowName;
  // DataGrid field of each of the 31 table columns.
  std::array<int, kTableColumns> columnSource;
  // Fields read for the coding and the export.
  int pupilNumberField;
  int sexField;
  int birthCommuneField;
  // First name and family name of the pupil, for the label that names the cell being edited.
  int firstNameField;
  int familyNameField;
  // The Orvaline window fills the responsible's defaults (fields 39 to 55) before coding and
  // rewrites the date of birth when exporting; the standard one shows field 29 in column 29.
  bool orvaline;
  // Captions in which the two windows differ.
  const char* stepsCaption;   // Label5
  const char* codingStep;     // step 2 of the list
  const char* nomenclaturesCaption;
  const char* parametersCaption;  // the menu mnuparam
};

// base_eleve_orvaline: pupils of the Orvaline table `enfants` (fields 0 to 38), with the values
// that table lacks in fields 40 to 52.
const ExportLayout& orvalineLayout();
// base_eleve_2: a standard list whose fields stand in column order.
const ExportLayout& standardLayout();

// The step texts of a window's list, in order.
std::array<QString, kStepCount> stepTexts(const ExportLayout& layout);

}  // namespace baseeleves
