/*
 * Shows the "drive not ready" box, reusing the text that drive lists put into their error 68.
 */
#include "platform/drive_error.h"

#include "platform/services.h"
#include "platform/wine_paths.h"

namespace platform {

void showDriveNotReady() {
  // The text and title are UTF-8 byte strings, so they are decoded before display.
  services().messageBox(QString::fromUtf8(kDriveNotReadyText), QString::fromUtf8(kDriveNotReadyTitle), Buttons::Ok,
                        Icon::Critical);
}

}  // namespace platform
