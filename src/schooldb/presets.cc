/*
 * Holds the two fixed active-base presets and the helpers around them. Each preset is built once,
 * on its first call, as a function-local static, and apply() copies one into an ActiveBase.
 */
#include "schooldb/presets.h"

#include "platform/wine_paths.h"

namespace schooldb {

const Preset& orvalinePreset() {
  static const Preset preset{QStringLiteral("c:\\ORVALINE\\ORVALINE.MDB"), QStringLiteral("enfants"), 38,
                             QStringLiteral("nomenfants")};
  return preset;
}

const Preset& lisebelPreset() {
  static const Preset preset{QStringLiteral("c:\\LISEBEL\\LISEBEL.MDB"), QStringLiteral("lisebel"), 15,
                             QStringLiteral("titre")};
  return preset;
}

void apply(const Preset& preset, app::ActiveBase& base) {
  // Only these four fields are copied; the rest of the ActiveBase is left untouched.
  base.basePath = preset.basePath;
  base.tableName = preset.tableName;
  base.lastFieldIndex = preset.lastFieldIndex;
  base.sortField = preset.sortField;
}

// A substring test, so a path such as "d:\old\orvaline.mdb.bak" also counts.
bool isOrvalinePath(const QString& path) { return path.contains(QStringLiteral("ORVALINE.MDB"), Qt::CaseInsensitive); }

QString localPath(const QString& basePath) { return platform::resolveDosPath(basePath); }

}  // namespace schooldb
