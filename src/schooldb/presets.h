// The two fixed active bases of the main window's menus, and the Orvaline positions the list
// editor relies on.
#pragma once

#include <QString>

#include "app/active_base.h"

namespace schooldb {

struct Preset {
  QString basePath;
  QString tableName;
  app::Count16 lastFieldIndex;
  QString sortField;
};

// c:\ORVALINE\ORVALINE.MDB, table enfants, fields 0..38, sorted on nomenfants.
const Preset& orvalinePreset();
// c:\LISEBEL\LISEBEL.MDB, table lisebel, fields 0..15, sorted on titre.
const Preset& lisebelPreset();

// Sets the four fields of ActiveBase to the preset.
void apply(const Preset& preset, app::ActiveBase& base);

// The class number of a pupil of enfants; the filter of an Orvaline base starts on it.
inline constexpr int kClassNumberField = 31;
inline const char* const kDefaultClass = "01";

// True when `path` names an Orvaline base: it contains ORVALINE.MDB in any letter case.
bool isOrvalinePath(const QString& path);

// The local file of a base path as the windows hold it: "c:\…" paths go through the Wine
// prefix elsewhere than on Windows.
QString localPath(const QString& basePath);

}  // namespace schooldb
