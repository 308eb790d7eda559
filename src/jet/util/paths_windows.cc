#include <windows.h>

#include "jet/util/paths.h"

namespace jet {

namespace {

bool startsWith(const std::wstring& s, const wchar_t* prefix) { return s.rfind(prefix, 0) == 0; }

// From this length on, Windows needs the long form: CreateDirectoryW stops at 248 characters,
// the other calls at 260. Shorter paths keep the form every program gives them.
constexpr size_t kLongFrom = 248;

// The path made whole as Windows makes it before any call: GetFullPathNameW takes paths of
// any length.
std::wstring fullPath(const std::wstring& given) {
  std::wstring full(given.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return given;  // the call that uses it will say what is wrong
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    full.resize(n);  // too small: n counts the terminating zero
  }
}

}  // namespace

//   C:/École/../liste.csv       ->  C:\liste.csv
//   liste.csv                   ->  <current folder>\liste.csv
//   C:\dossier\NUL.ldb          ->  \\.\NUL   (a device, as Windows names it)
//   C:\<248 or more>             ->  \\?\C:\<248 or more>
//   \\ecole\partage\<248 or more> ->  \\?\UNC\ecole\partage\<248 or more>
//   \\?\… and \\.\…             ->  as given
std::filesystem::path systemPath(std::string_view utf8) {
  const std::wstring given = fsPath(utf8).native();
  if (given.empty() || startsWith(given, L"\\\\?\\") || startsWith(given, L"\\\\.\\")) return given;
  const std::wstring full = fullPath(given);
  if (full.size() < kLongFrom || startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\")) return full;
  if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  return full;
}

}  // namespace jet
