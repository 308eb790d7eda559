/*
 * Calls each subsystem's install once, in this order: editor, sources, pupils, baseeleves,
 * transfers.
 */
#include "every_window.h"

#include "baseeleves/install.h"
#include "editor/install.h"
#include "pupils/install.h"
#include "sources/install.h"
#include "transfers/install.h"

void installWindows() {
  editor::install();
  sources::install();
  pupils::install();
  baseeleves::install();
  transfers::install();
}
