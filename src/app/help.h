// The user manual, opened by F1 in every window and by the documentation line of `infos`.
#pragma once

namespace app {

// Opens the manual's first page in the desktop's browser through the shell's "open"; when the
// manual is not where the program expects it, says so and where it was looked for.
void openManual();

}  // namespace app
