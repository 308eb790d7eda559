// Error 68, "drive not ready", as every drive list shows it to the user.
#pragma once

namespace platform {

// "Lecteur non prêt. Veuillez réessayer." titled "Erreur de lecteur", with the error icon.
void showDriveNotReady();

}  // namespace platform
