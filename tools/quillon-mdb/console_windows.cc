#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "console.h"
#include "jet/util/paths.h"

std::vector<std::string> utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(jet::utf8Path(std::filesystem::path(wide[i])));
  LocalFree(wide);
  return args;
}

void prepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
}
