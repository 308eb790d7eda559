// The file dialog's details read French whatever the system's locale: Qt formats their dates and
// sizes in the system's locale, and sizes their columns for English headings.
#pragma once

class QFileDialog;

namespace platform {

// Dates and sizes in the program's default locale (French), and columns wide enough for their
// French headings ("Dernière modification") and values. For a dialog drawn by Qt; a native
// dialog is the system's own.
void frenchDetails(QFileDialog& dialog);

}  // namespace platform
