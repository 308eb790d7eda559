// Windows and tests find widgets by their object names: each widget is given its name where it
// is made.
#pragma once

#include <QString>

namespace platform {

template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

template <class W>
W* named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace platform
