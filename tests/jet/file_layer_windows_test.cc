// What the Windows half of the file layer shows only on Windows (and, for most of it, under
// Wine): paths past 260 characters in their long form, the system's error codes given their
// cause, and links (symbolic links, junctions) never followed. Wine 8 neither limits path
// lengths nor makes reparse points (it shows a Unix link to a folder as a reparse point of no
// tag, and a link to a file not at all): the junctions and Windows symbolic links below are
// made where the system can, and Unix links through Wine otherwise.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "jet/file/durable_file.h"
#include "jet/file/file_system.h"
#include "jet/file/lock_file.h"
#include "jet/file/system_windows.h"
#include "jet/util/paths.h"
#include "safety_support.h"
#include "support/test_paths.h"

namespace {

using namespace safetytest;

// The tests' own file calls take the long form too, so that they hold on Windows itself.
std::wstring wide(const fs::path& p) { return systemPath(utf8Path(p)).native(); }

bool isWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

void put(const fs::path& p, const std::string& bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  win::Handle h(CreateFileW(wide(p).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
  ASSERT_TRUE(h.valid()) << utf8Path(p);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h.get(), bytes.data(), DWORD(bytes.size()), &done, nullptr));
}

std::string bytesAt(const fs::path& p) {
  win::Handle h(CreateFileW(wide(p).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
  if (!h.valid()) return "<absent>";
  std::string bytes(1 << 20, '\0');
  DWORD done = 0;
  ReadFile(h.get(), bytes.data(), DWORD(bytes.size()), &done, nullptr);
  bytes.resize(done);
  return bytes;
}

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> n = namesIn(utf8Path(dir));
  std::sort(n.begin(), n.end());
  return n;
}

// What a failed call threw; a failure of the test when it threw nothing.
template <typename F>
FileFault faultOf(F&& f) {
  try {
    f();
  } catch (const FileFault& e) {
    return e;
  } catch (const Error& e) {
    ADD_FAILURE() << "not a FileFault: " << e.what();
    return FileFault(e.number(), e.what(), Cause::Unknown);
  }
  ADD_FAILURE() << "nothing failed";
  return FileFault(0, "", Cause::Unknown);
}

void writeWhole(const fs::path& target, Placement placement, FaultPlan* plan) {
  DurableFile out(utf8Path(target), placement, "Fichier « " + utf8Path(target.filename()) + " »",
                  "le fichier n'a pas été écrit", plan);
  out.write(std::vector<uint8_t>(5000, 'n'));
  out.place();
}

// A junction at `at` leading to the folder `target`, as mklink /J makes it: Windows lets any
// user make one. False where the system cannot (Wine 8).
bool makeJunction(const fs::path& at, const fs::path& target) {
  if (!CreateDirectoryW(wide(at).c_str(), nullptr)) return false;
  const std::wstring substitute = L"\\??\\" + target.native(), print = target.native();
  // REPARSE_DATA_BUFFER's mount point form: tag, data length, reserved, then four offsets and
  // lengths in bytes into the path buffer, which holds both names each ended by a zero.
  std::vector<uint8_t> buffer(16 + (substitute.size() + print.size() + 2) * sizeof(wchar_t));
  auto put16 = [&](size_t at16, size_t v) { const uint16_t x = uint16_t(v); std::memcpy(&buffer[at16], &x, 2); };
  const uint32_t tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(&buffer[0], &tag, 4);
  put16(4, buffer.size() - 8);
  put16(8, 0);
  put16(10, substitute.size() * sizeof(wchar_t));
  put16(12, (substitute.size() + 1) * sizeof(wchar_t));
  put16(14, print.size() * sizeof(wchar_t));
  std::memcpy(&buffer[16], substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(&buffer[16 + (substitute.size() + 1) * sizeof(wchar_t)], print.c_str(), (print.size() + 1) * sizeof(wchar_t));
  win::Handle h(CreateFileW(wide(at).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  DWORD returned = 0;
  const bool made = h.valid() && DeviceIoControl(h.get(), FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()),
                                                 nullptr, 0, &returned, nullptr);
  h.reset();
  if (!made) RemoveDirectoryW(wide(at).c_str());
  return made;
}

// Unix symbolic links made through Wine, which starts Linux programs too; Wine cannot remove
// them (it follows them), so they go the same way when the test ends.
class UnixLinks {
 public:
  ~UnixLinks() {
    if (made_.empty()) return;
    std::vector<std::string> arguments{"-f"};
    for (const fs::path& p : made_) arguments.push_back(testsupport::toolArg(p));
    testsupport::runMdbTool("rm", arguments);
  }
  void make(const fs::path& at, const std::string& unixTarget) {
    const testsupport::CommandResult r = testsupport::runMdbTool("ln", {"-s", unixTarget, testsupport::toolArg(at)});
    ASSERT_EQ(r.status, 0) << r.err;
    made_.push_back(at);
  }
  // A link to the folder `target` at `at`: a junction where the system makes one, else (Wine)
  // a Unix link, which Wine shows as a reparse point.
  void toFolder(const fs::path& at, const fs::path& target) {
    if (makeJunction(at, target)) return;
    ASSERT_TRUE(isWine()) << "no junction made: " << GetLastError();
    make(at, testsupport::toolArg(target));
  }

 private:
  std::vector<fs::path> made_;
};

TEST(WindowsFileLayer, SystemPathIsWholeAndLongFrom248Characters) {
  wchar_t current[32768];
  ASSERT_GT(GetCurrentDirectoryW(32768, current), 0u);
  const std::wstring here = current;
  const std::string a(120, 'a'), b(120, 'b'), c(120, 'c'), x(250, 'x');
  const std::wstring wa(120, L'a'), wb(120, L'b'), wc(120, L'c'), wx(250, L'x');
  const struct {
    std::string given;
    std::wstring expected;
  } cases[] = {
      {"C:\\École\\liste.csv", L"C:\\École\\liste.csv"},
      {"C:/École/../liste.csv", L"C:\\liste.csv"},
      {"C:\\dossier\\nom. ", L"C:\\dossier\\nom"},  // as Windows names it
      {"C:\\dossier\\NUL", L"\\\\.\\NUL"},
      {"\\\\.\\COM1", L"\\\\.\\COM1"},
      {"\\\\?\\C:\\déjà\\long", L"\\\\?\\C:\\déjà\\long"},
      {"liste.csv", here + (here.back() == L'\\' ? L"" : L"\\") + L"liste.csv"},
      {"C:\\" + std::string(244, 'n'), L"C:\\" + std::wstring(244, L'n')},
      {"C:\\" + std::string(245, 'n'), L"\\\\?\\C:\\" + std::wstring(245, L'n')},
      {"C:/" + a + "/../" + a + "/" + b + "/" + c, L"\\\\?\\C:\\" + wa + L"\\" + wb + L"\\" + wc},
      {"\\\\ecole\\partage\\" + x, L"\\\\?\\UNC\\ecole\\partage\\" + wx},
      {"//ecole/partage/" + x, L"\\\\?\\UNC\\ecole\\partage\\" + wx},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.given.substr(0, 40));
    EXPECT_EQ(systemPath(t.given).native(), t.expected);
  }
  // Shown paths and names keep the form they were given.
  EXPECT_EQ(lockFilePath("C:/École/ORVALINE.MDB"), "C:/École/ORVALINE.ldb");
  EXPECT_EQ(fileNameOf("C:/" + a + "/" + b), b);
}

// FaultPlan::error plays GetLastError()'s numbers here: each failure names its cause, the old
// file stays as it was, and nothing is left beside it.
TEST(WindowsFileLayer, PlayedErrorsGiveTheirCause) {
  enum Target { Plain, ReadOnlyFile, HeldFile };
  struct Case {
    const char* what;
    DWORD error;
    Step step;
    Target target;
    int number;
    Cause cause;
    const char* reason;
  };
  const Case cases[] = {
      {"full disk", ERROR_DISK_FULL, Step::Write, Plain, kDiskIo, Cause::DiskFull, "disque plein"},
      {"full disk at the flush", ERROR_HANDLE_DISK_FULL, Step::Sync, Plain, kDiskIo, Cause::DiskFull, "disque plein"},
      {"file too big", ERROR_FILE_TOO_LARGE, Step::Write, Plain, kDiskIo, Cause::FileTooBig, "taille de fichier"},
      // Said of a path whose names all pass: the path as a whole is too long.
      {"path too long", ERROR_FILENAME_EXCED_RANGE, Step::Write, Plain, kDiskIo, Cause::PathTooLong, "chemin trop long"},
      {"missing folder", ERROR_PATH_NOT_FOUND, Step::Write, Plain, kDiskIo, Cause::Missing, "dossier introuvable"},
      {"write-protected disk", ERROR_WRITE_PROTECT, Step::Write, Plain, kDiskIo, Cause::ReadOnly, "protégé en écriture"},
      {"sharing violation", ERROR_SHARING_VIOLATION, Step::Sync, Plain, kFileInUse, Cause::InUse, "ouvert par un autre programme"},
      {"byte-range lock", ERROR_LOCK_VIOLATION, Step::Write, Plain, kFileInUse, Cause::InUse, "ouvert par un autre programme"},
      {"access denied, read-only file", ERROR_ACCESS_DENIED, Step::Write, ReadOnlyFile, kDiskIo, Cause::ReadOnlyFile, "fichier en lecture seule"},
      {"access denied, file held", ERROR_ACCESS_DENIED, Step::Sync, HeldFile, kFileInUse, Cause::InUse, "ouvert par un autre programme"},
      // Nothing holds it by the time we look: a program let it go (an antivirus, an indexer).
      {"access denied, file let go since", ERROR_ACCESS_DENIED, Step::Write, Plain, kFileInUse, Cause::InUse, "ouvert par un autre programme"},
      {"no cause given", ERROR_SUCCESS, Step::Write, Plain, kDiskIo, Cause::Unknown, "erreur du disque"},
      // The rename's step plays Windows' numbers too, and no number is no access denied.
      {"full disk at the rename", ERROR_DISK_FULL, Step::Rename, Plain, kDiskIo, Cause::DiskFull, "disque plein"},
      {"no cause given at the rename", ERROR_SUCCESS, Step::Rename, Plain, kDiskIo, Cause::Unknown, "erreur du disque"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const fs::path target = dir.path() / "fiche.odt";
    put(target, "ancien", c.target == ReadOnlyFile ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
    // Another program with the file open as Jet opens its files: sharing no deletion.
    win::Handle other;
    if (c.target == HeldFile)
      other.reset(CreateFileW(wide(target).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    FaultPlan plan;
    (c.step == Step::Write ? plan.failWrite : c.step == Step::Sync ? plan.failSync : plan.failRename) = 1;
    plan.error = int(c.error);
    const FileFault e = faultOf([&] { writeWhole(target, Placement::Replace, &plan); });
    EXPECT_EQ(e.number(), c.number) << e.what();
    EXPECT_EQ(e.cause(), c.cause) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Fichier « fiche.odt »"), std::string::npos) << e.what();
    other.reset();
    EXPECT_EQ(bytesAt(target), "ancien");
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"fiche.odt"});
    SetFileAttributesW(wide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // A base's commit says the same.
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  const std::string original = bytesAt(base);
  FaultPlan plan;
  plan.failWrite = 1;
  plan.error = ERROR_DISK_FULL;
  const FileFault e = faultOf([&] {
    auto s = WriteSession::open(utf8Path(base), &plan);
    appendOne(*s);
    s->commit();
  });
  EXPECT_EQ(e.cause(), Cause::DiskFull) << e.what();
  EXPECT_EQ(bytesAt(base), original);
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"testV1997.mdb"});
}

// The same causes from the system itself, where Wine plays them as Windows does.
TEST(WindowsFileLayer, RealFailuresGiveTheirCause) {
  testsupport::TempDir dir;
  const fs::path held = dir.path() / "tenu.mdb", folder = dir.path() / "dossier.csv", file = dir.path() / "fichier";
  put(held, "ancien");
  put(file, "");
  ASSERT_TRUE(CreateDirectoryW(wide(folder).c_str(), nullptr));
  {
    // Held by a program that shares no deletion: the rename cannot replace it.
    win::Handle other(CreateFileW(wide(held).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    const FileFault e = faultOf([&] { writeWhole(held, Placement::Replace, nullptr); });
    EXPECT_EQ(e.number(), kFileInUse) << e.what();
    EXPECT_EQ(e.cause(), Cause::InUse) << e.what();
  }
  EXPECT_EQ(bytesAt(held), "ancien");
  const struct {
    const char* what;
    fs::path target;
    int number;
    Cause cause;
  } cases[] = {
      {"a folder at the name", folder, kDiskIo, Cause::InTheWay},
      {"a name past 255 characters", dir.path() / (std::string(300, 'n') + ".txt"), kDiskIo, Cause::NameTooLong},
      {"a missing folder", dir.path() / "absent" / "liste.csv", kPathNotFound, Cause::Missing},
      {"a file where the folder should be", file / "liste.csv", kPathNotFound, Cause::InTheWay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FileFault e = faultOf([&] { writeWhole(c.target, Placement::Replace, nullptr); });
    EXPECT_EQ(e.number(), c.number) << e.what();
    EXPECT_EQ(e.cause(), c.cause) << e.what();
  }
  EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"dossier.csv", "fichier", "tenu.mdb"}));
  // Folders made one by one say the same.
  EXPECT_EQ(faultOf([&] { makeFolder(utf8Path(dir.path() / std::string(300, 'd')), "Dossier"); }).cause(), Cause::NameTooLong);
  EXPECT_EQ(faultOf([&] { makeFolder(utf8Path(file / "sous"), "Dossier"); }).cause(), Cause::InTheWay);
  EXPECT_EQ(faultOf([&] { makeFolder(utf8Path(file), "Dossier"); }).cause(), Cause::InTheWay);
}

TEST(WindowsFileLayer, OnlyLinksToOtherNamesAreLinks) {
  const struct {
    DWORD tag;
    bool link;
  } cases[] = {
      {IO_REPARSE_TAG_SYMLINK, true},  {IO_REPARSE_TAG_MOUNT_POINT, true},  // symbolic link, junction
      {0xA000001D, true},                                                 // a WSL link
      {0, true},                                                          // Wine's link to a folder
      {0x9000601A, false},                                                // a OneDrive placeholder
      {0x80000013, false}, {0x80000017, false}, {0x8000001B, false},      // deduplicated, compressed, app alias
  };
  for (const auto& c : cases) EXPECT_EQ(win::isLinkTag(c.tag), c.link) << std::hex << c.tag;
}

// A link planted at a pupil's folder, a file's name or a lock file's name is refused with its
// true reason, and nothing is written where it leads.
TEST(WindowsFileLayer, LinksAreRefusedNeverFollowed) {
  testsupport::TempDir dir;
  const fs::path outside = dir.path() / "dehors";
  ASSERT_TRUE(CreateDirectoryW(wide(outside).c_str(), nullptr));
  const fs::path pupil = dir.path() / fsPath("MARTIN Léa");
  UnixLinks links;
  links.toFolder(pupil, outside);
  EXPECT_EQ(entryAt(utf8Path(pupil)).type, EntryType::Link);
  EXPECT_EQ(faultOf([&] { makeFolder(utf8Path(pupil), "Dossier « MARTIN Léa »"); }).cause(), Cause::Link);
  const FileFault e = faultOf([&] { writeWhole(pupil, Placement::ReplaceUnlessLink, nullptr); });
  EXPECT_EQ(e.number(), kFileExists);
  EXPECT_EQ(e.cause(), Cause::Link);
  // The lock file of a base, and the one of a set of files.
  for (const char* lock : {"testV1997.ldb", ".quillon-ensemble.ldb"}) {
    SCOPED_TRACE(lock);
    testsupport::TempDir bases;
    const fs::path base = bases.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
    const std::string original = bytesAt(base);
    UnixLinks lockLinks;
    lockLinks.toFolder(bases.path() / lock, outside);
    const std::string baseName = lock[0] == '.' ? ".quillon-ensemble.mdb" : "testV1997.mdb";
    const FileFault refused = faultOf([&] { BaseLock held(utf8Path(bases.path() / baseName), baseName); });
    EXPECT_EQ(refused.cause(), Cause::Link) << refused.what();
    EXPECT_NE(std::string(refused.what()).find("un lien symbolique porte le nom du fichier de verrouillage « " +
                                               std::string(lock) + " » : supprimez-le, puis recommencez"),
              std::string::npos)
        << refused.what();
    EXPECT_EQ(bytesAt(base), original);
  }
  EXPECT_TRUE(names(outside).empty());
}

// Windows' own symbolic link to a file, made where the system lets this user (developer mode);
// Wine 8 answers yes and makes nothing, and hides Unix links to files from Windows programs.
TEST(WindowsFileLayer, SymbolicLinkToAFileIsRefused) {
  testsupport::TempDir dir;
  const fs::path outside = dir.path() / "dehors.txt", ldb = dir.path() / "testV1997.ldb";
  put(outside, "à garder");
  const fs::path base = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb"));
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  CreateSymbolicLinkW(wide(ldb).c_str(), outside.native().c_str(), kUnprivileged);
  if (entryAt(utf8Path(ldb)).type != EntryType::Link) GTEST_SKIP() << "this system makes no symbolic link here (Wine 8, no developer mode)";
  EXPECT_EQ(faultOf([&] { WriteSession::open(utf8Path(base)); }).cause(), Cause::Link);
  EXPECT_EQ(faultOf([&] { writeWhole(ldb, Placement::ReplaceUnlessLink, nullptr); }).cause(), Cause::Link);
  EXPECT_EQ(bytesAt(outside), "à garder");
}

// A base reached through a link the user made (Windows' own where the system lets this user,
// else a Unix link through Wine): the records go into the base it leads to, and the link stays.
TEST(WindowsFileLayer, ABaseReachedThroughALinkGetsTheRecordsAndTheLinkStays) {
  testsupport::TempDir dir;
  ASSERT_TRUE(CreateDirectoryW(wide(dir.path() / "ecole").c_str(), nullptr));
  const fs::path real = dir.path() / "ecole" / "testV1997.mdb", link = dir.path() / "raccourci.mdb";
  ASSERT_TRUE(CopyFileW(wide(testsupport::corpusFile("jet3/testV1997.mdb")).c_str(), wide(real).c_str(), TRUE));
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  CreateSymbolicLinkW(wide(link).c_str(), wide(real).c_str(), kUnprivileged);
  UnixLinks links;
  const bool windowsLink = entryAt(utf8Path(link)).type == EntryType::Link;
  if (!windowsLink) {
    if (!isWine()) GTEST_SKIP() << "this system makes no symbolic link here (no developer mode)";
    // Wine gives the final name of a file opened through the long form \\?\ as it was opened,
    // its Unix links unresolved: under Wine this is shown on the shorter run's folders.
    if (link.native().size() >= 248) GTEST_SKIP() << "Wine resolves no Unix link opened by the long form";
    links.make(link, testsupport::toolArg(real));
  }
  EXPECT_EQ(resolvedPath(utf8Path(link)), utf8Path(real));
  {
    auto s = WriteSession::open(utf8Path(link));
    appendOne(*s);
    s->commit();
  }
  auto db = Database::open(utf8Path(real));
  const auto def = db->table("Table1");
  EXPECT_EQ(db->readAll(*def).back()[size_t(def->findColumn("A"))], Value(std::string("Clé-Éloïse")));
  if (windowsLink) {
    EXPECT_EQ(entryAt(utf8Path(link)).type, EntryType::Link);
  } else {
    EXPECT_EQ(testsupport::runMdbTool("test", {"-L", testsupport::toolArg(link)}).status, 0) << "the link became a file";
  }
}

TEST(WindowsFileLayer, LockFileIsARegularFileWithOneName) {
  testsupport::TempDir dir;
  const fs::path base = dir.copy(testsupport::corpusFile("jet3/testV1997.mdb")), ldb = dir.path() / "testV1997.ldb";
  const fs::path outside = dir.path() / "dehors.txt";
  const std::string original = bytesAt(base);
  auto refusal = [&] { return faultOf([&] { WriteSession::open(utf8Path(base)); }); };
  // A folder at the name.
  ASSERT_TRUE(CreateDirectoryW(wide(ldb).c_str(), nullptr));
  FileFault e = refusal();
  EXPECT_EQ(e.cause(), Cause::InTheWay) << e.what();
  EXPECT_NE(std::string(e.what()).find("porte le nom du fichier de verrouillage « testV1997.ldb » : supprimez-le"),
            std::string::npos) << e.what();
  RemoveDirectoryW(wide(ldb).c_str());
  // A second name of another file.
  put(outside, "à garder");
  ASSERT_TRUE(CreateHardLinkW(wide(ldb).c_str(), wide(outside).c_str(), nullptr));
  e = refusal();
  EXPECT_EQ(e.cause(), Cause::HardLink) << e.what();
  EXPECT_NE(std::string(e.what()).find("liens physiques"), std::string::npos) << e.what();
  EXPECT_EQ(bytesAt(outside), "à garder");
  DeleteFileW(wide(ldb).c_str());
  // A link leading nowhere: nothing is made where it leads.
  if (isWine()) {
    const fs::path nowhere = dir.path() / "nulle-part.txt";
    UnixLinks links;
    links.make(ldb, testsupport::toolArg(nowhere));
    e = refusal();
    EXPECT_EQ(e.cause(), Cause::Link) << e.what();
    EXPECT_EQ(bytesAt(nowhere), "<absent>");
  }
  EXPECT_EQ(bytesAt(base), original);
}

// Every part of the file layer on a folder past 300 characters (Windows stops at 248 without
// the long form; Wine does not, so only the form itself is checked above).
TEST(WindowsFileLayer, PathsPastThreeHundredCharactersWork) {
  testsupport::TempDir dir;
  fs::path deep = dir.path();
  for (const char c : {'a', 'b', 'c'}) {
    deep /= std::string(100, c);
    ASSERT_TRUE(makeFolder(utf8Path(deep), "Dossier"));
  }
  ASSERT_GT(deep.native().size(), 300u);
  EXPECT_TRUE(isFolder(utf8Path(deep)));
  EXPECT_EQ(entryAt(utf8Path(deep)).type, EntryType::Folder);
  EXPECT_FALSE(makeFolder(utf8Path(deep), "Dossier"));
  // A new base, read back.
  const fs::path made = deep / fsPath("élèves.mdb");
  createDatabase(utf8Path(made), Version::Jet4, {pupils()}, {});
  EXPECT_EQ(entryAt(utf8Path(made)).type, EntryType::File);
  {
    auto db = Database::open(utf8Path(made));
    EXPECT_EQ(db->readAll(*db->table("élèves")).size(), 300u);
  }
  // A base written by a commit, its lock file present meanwhile, its leftovers swept.
  const fs::path base = deep / "testV1997.mdb";
  {
    std::vector<uint8_t> bytes;
    for (const char c : fileBytes(testsupport::corpusFile("jet3/testV1997.mdb"))) bytes.push_back(uint8_t(c));
    DurableFile copy(utf8Path(base), Placement::CreateNew, "Base", "rien", nullptr);
    copy.write(bytes);
    copy.place();
  }
  put(deep / ".testV1997.mdb.quillon-tmp-123456", "reste d'un écrivain mort");
  {
    auto s = WriteSession::open(utf8Path(base));
    EXPECT_EQ(entryAt(utf8Path(deep / "testV1997.ldb")).type, EntryType::File);
    appendOne(*s);
    s->commit();
  }
  EXPECT_EQ(names(deep), (std::vector<std::string>{"testV1997.mdb", "élèves.mdb"}));
  auto db = Database::open(utf8Path(base));
  const auto def = db->table("Table1");
  EXPECT_EQ(db->readAll(*def).back()[size_t(def->findColumn("A"))], Value(std::string("Clé-Éloïse")));
  // A failed write leaves nothing there either.
  FaultPlan plan;
  plan.failWrite = 1;
  plan.error = ERROR_DISK_FULL;
  EXPECT_EQ(faultOf([&] { writeWhole(deep / "liste.csv", Placement::ReplaceUnlessLink, &plan); }).cause(), Cause::DiskFull);
  EXPECT_EQ(names(deep).size(), 2u);
  writeWhole(deep / "liste.csv", Placement::ReplaceUnlessLink, nullptr);
  EXPECT_EQ(bytesAt(deep / "liste.csv"), std::string(5000, 'n'));
}

}  // namespace
