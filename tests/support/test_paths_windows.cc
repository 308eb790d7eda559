#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "jet/util/paths.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Wine's own conversions between its drives and the Linux tree; absent on Windows.
template <typename F>
F wineFunction(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}
using UnixNameOf = char*(CDECL*)(const WCHAR*);
using DosNameOf = WCHAR*(CDECL*)(const char*);

// An inheritable handle for a child's standard output or error.
HANDLE openForChild(const fs::path& p, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(p.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

namespace {

// std::filesystem::remove_all() of MinGW stops at paths past 260 characters.
void removeLong(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  if (a & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
  if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW found{};
    const HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") removeLong(path + L"\\" + name);
      } while (FindNextFileW(h, &found));
      FindClose(h);
    }
  }
  // A link goes itself (a junction or Wine's link to a folder is removed as a folder or a file).
  if (!(a & FILE_ATTRIBUTE_DIRECTORY) || !RemoveDirectoryW(path.c_str())) DeleteFileW(path.c_str());
}

}  // namespace

const int kDiskFullError = ERROR_DISK_FULL;

void removeTree(const fs::path& path) { removeLong(jet::systemPath(jet::utf8Path(path)).native()); }

int exitStatus(int raw) { return raw; }

// As CommandLineToArgvW splits a command line: backslashes count only before a double quote.
std::string shellQuote(const std::string& arg) {
  std::string q = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      q.append(backslashes * 2 + 1, '\\');
    } else {
      q.append(backslashes, '\\');
    }
    q += c;
    backslashes = 0;
  }
  q.append(backslashes * 2, '\\');
  return q + "\"";
}

bool haveCommand(const std::string& name) {
  return std::system(("where " + shellQuote(name) + " >NUL 2>&1").c_str()) == 0;
}

fs::path quillonMdb() { return binDir() / "quillon-mdb.exe"; }

CommandResult run(const std::string& commandLine) {
  TempDir tmp;
  const fs::path outName = tmp.path() / "out", errName = tmp.path() / "err";
  CommandResult r;
  {
    const HANDLE in = openForChild("NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = openForChild(outName, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = openForChild(errName, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    std::wstring line = jet::fsPath(commandLine).native();
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      WaitForSingleObject(pi.hProcess, INFINITE);
      DWORD code = 0;
      GetExitCodeProcess(pi.hProcess, &code);
      r.status = int(code);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    } else {
      r.err = "cannot start " + commandLine + " (error " + std::to_string(GetLastError()) + ")";
    }
    for (HANDLE h : {in, out, err})
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  r.out = fileBytes(outName);
  r.err += fileBytes(errName);
  return r;
}

// The Windows name of a Linux program; empty when absent or not under Wine.
std::string linuxProgram(const std::string& unixPath) {
  const auto dosName = wineFunction<DosNameOf>("wine_get_dos_file_name");
  WCHAR* found = dosName ? dosName(unixPath.c_str()) : nullptr;
  const std::wstring path = found ? found : L"";
  if (found) HeapFree(GetProcessHeap(), 0, found);
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  return jet::utf8Path(fs::path(path));
}

std::string mdbTool(const std::string& name) {
  const std::string program = linuxProgram("/usr/bin/" + name);
  if (program.empty())
    throw std::runtime_error(name + " is not available: under Wine the cross-checks run Linux's mdbtools "
                                    "(Debian package mdbtools); on Windows itself they are the Linux build's");
  return program;
}

// Wine starts a Linux program without a process to wait for: its handle is signalled at once.
// A shell runs the program and leaves its status in a file once its output is written.
CommandResult runMdbTool(const std::string& name, const std::vector<std::string>& arguments) {
  mdbTool(name);  // says so when mdbtools is absent
  const std::string shell = linuxProgram("/bin/sh");
  TempDir tmp;
  const fs::path out = tmp.path() / "out", err = tmp.path() / "err", status = tmp.path() / "status";
  std::vector<std::string> line{shell, "-c",
                                "o=$1 e=$2 s=$3; shift 3; \"$@\" >\"$o\" 2>\"$e\"; echo $? >\"$s.new\"; mv \"$s.new\" \"$s\"",
                                "sh", toolArg(out), toolArg(err), toolArg(status), "/usr/bin/" + name};
  line.insert(line.end(), arguments.begin(), arguments.end());
  CommandResult started = runProgram(line);
  CommandResult r;
  if (!started.err.empty()) {
    r.err = started.err;
    return r;
  }
  for (int waited = 0; !fs::exists(status); waited += 10) {
    if (waited > 600000) {
      r.err = name + " did not finish within ten minutes";
      return r;
    }
    Sleep(10);
  }
  r.status = std::stoi(fileBytes(status));
  r.out = fileBytes(out);
  r.err = fileBytes(err);
  return r;
}

std::string toolArg(const fs::path& path) {
  const auto unixName = wineFunction<UnixNameOf>("wine_get_unix_file_name");
  char* name = unixName ? unixName(path.c_str()) : nullptr;
  if (!name) throw std::runtime_error("no Linux path for " + path.string() + ": mdbtools runs under Wine only");
  std::string s = name;
  HeapFree(GetProcessHeap(), 0, name);
  return s;
}

}  // namespace testsupport
