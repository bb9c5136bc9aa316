// The Win32 backend against the real Windows calls: each operation of the native table is run
// and its effect checked with the Windows API directly.
#include <windows.h>
// windows.h first.
#include <shlobj.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace durvex::platform {
namespace {

using ::testing::Test;

const Operations& Native() {
  return backend::Native();
}

const wchar_t* W(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
std::u16string U(const std::wstring& text) {
  return {text.begin(), text.end()};
}

// A key path of this test run, so that parallel runs do not meet.
std::wstring RunName() {
  return L"DurvexTest-" + std::to_wstring(GetCurrentProcessId());
}

std::u16string Terminated(std::u16string text) {
  text.push_back(0);
  return text;
}

// ---------------------------------------------------------------------------------- registry

struct RootCase {
  const char* name;
  RegistryRoot root;
  HKEY key;
  std::wstring parent;  // where the test may make a key under this root
};

class RegistryTest : public Test {
 protected:
  static std::vector<RootCase> Roots() {
    return {
        {"HKEY_CLASSES_ROOT", RegistryRoot::kClassesRoot, HKEY_CLASSES_ROOT, L""},
        {"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser, HKEY_CURRENT_USER, L"Software\\"},
        {"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine, HKEY_LOCAL_MACHINE, L"Software\\"},
        {"HKEY_USERS", RegistryRoot::kUsers, HKEY_USERS, L".DEFAULT\\Software\\"},
        {"HKEY_CURRENT_CONFIG", RegistryRoot::kCurrentConfig, HKEY_CURRENT_CONFIG, L"Software\\"},
    };
  }

  void TearDown() override {
    for (const RootCase& root : Roots()) {
      for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        HKEY parent = nullptr;
        if (RegOpenKeyExW(root.key, root.parent.c_str(), 0, KEY_ALL_ACCESS | view, &parent) ==
            ERROR_SUCCESS) {
          RegDeleteTreeW(parent, RunName().c_str());
          RegCloseKey(parent);
        }
      }
    }
  }

  // 64-bit Windows keeps two views of parts of the registry (HKEY_LOCAL_MACHINE\Software).
  static bool TwoViews() {
#ifdef _WIN64
    return true;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
  }

  // Writes in the 32-bit view, where a 32-bit host's installers write, unless told otherwise.
  static void Write(HKEY root, const std::wstring& subKey, const wchar_t* name, DWORD type,
                    const void* data, DWORD size, REGSAM view = KEY_WOW64_32KEY) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static void WriteText(HKEY root, const std::wstring& subKey, const wchar_t* name,
                        const std::wstring& text, REGSAM view = KEY_WOW64_32KEY) {
    Write(root, subKey, name, REG_SZ, text.c_str(),
          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), view);
  }

  // What the backend reads into a poisoned buffer of `room` bytes.
  struct Read {
    bool found;
    std::uint32_t size;
    std::u16string data;  // the units read, a terminator included when the value has one
    bool untouched;       // every byte still the poison
  };
  static Read ReadValue(RegistryRoot root, const std::wstring& subKey, const wchar_t* name,
                        std::uint32_t room) {
    char16_t buffer[600];
    std::memset(buffer, 0x5A, sizeof buffer);
    buffer[room / 2] = 0;
    std::uint32_t size = room;
    const std::u16string key = U(subKey);
    const std::u16string value = U(name);
    Read read{};
    read.found = Native().readRegistryValue(root, key.c_str(), value.c_str(), buffer, &size);
    read.size = size;
    read.untouched = true;
    for (std::uint32_t i = 0; i < room; ++i) {
      if (reinterpret_cast<const unsigned char*>(buffer)[i] != 0x5A) read.untouched = false;
    }
    if (read.found) read.data = std::u16string(buffer, size / 2);
    return read;
  }
};

TEST_F(RegistryTest, EachRootIsItsOwnPredefinedKey) {
  // Every root gets a value of its own name: a root read from the wrong key finds another text
  // or nothing.
  for (const RootCase& root : Roots()) {
    const std::wstring text(root.name, root.name + std::strlen(root.name));
    WriteText(root.key, root.parent + RunName(), L"Exe", text);
  }
  for (const RootCase& root : Roots()) {
    SCOPED_TRACE(root.name);
    const Read read = ReadValue(root.root, root.parent + RunName(), L"Exe", 518);
    EXPECT_TRUE(read.found);
    const std::string name(root.name);
    EXPECT_EQ(read.data, Terminated(std::u16string(name.begin(), name.end())));
  }
}

TEST_F(RegistryTest, ValuesAndTheirRoom) {
  const std::wstring key = L"Software\\" + RunName();
  const std::wstring chinese = L"C:\\游戏\\松\\pine.exe";
  WriteText(HKEY_CURRENT_USER, key, L"Chinese", chinese);
  WriteText(HKEY_CURRENT_USER, key, nullptr, L"C:\\Default.exe");
  WriteText(HKEY_CURRENT_USER, key, L"Long", std::wstring(259, L'a'));  // 520 bytes
  WriteText(HKEY_CURRENT_USER, key, L"Fits", std::wstring(258, L'b'));  // 518 bytes
  const DWORD number = 0x00410042;  // "BA" as UTF-16 text, without a terminator
  Write(HKEY_CURRENT_USER, key, L"Number", REG_DWORD, &number, sizeof number);

  struct Row {
    const char* what;
    std::wstring subKey;
    const wchar_t* name;
    std::uint32_t room;
    bool found;
    std::u16string data;  // when found
  } rows[] = {
      /* 0 */ {"text outside ASCII", key, L"Chinese", 518, true, Terminated(U(chinese))},
      /* 1 */
      {"empty name: the key's default value", key, L"", 518, true, Terminated(u"C:\\Default.exe")},
      /* 2 */ {"data one unit larger than the room", key, L"Long", 518, false, u""},
      /* 3 */
      {"data exactly the room", key, L"Fits", 518, true, Terminated(std::u16string(258, u'b'))},
      /* 4 */ {"a value of another type is taken as it stands", key, L"Number", 518, true, u"BA"},
      /* 5 */ {"missing value", key, L"Absent", 518, false, u""},
      /* 6 */ {"missing key", key + L"\\Absent", L"Chinese", 518, false, u""},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(testing::Message() << "row " << i << ": " << row.what);
    const Read read = ReadValue(RegistryRoot::kCurrentUser, row.subKey, row.name, row.room);
    EXPECT_EQ(read.found, row.found);
    if (row.found) {
      EXPECT_EQ(read.data, row.data);
    } else {
      EXPECT_TRUE(read.untouched);
      EXPECT_EQ(read.size, row.room);
    }
  }
}

TEST_F(RegistryTest, EveryBuildReadsThe32BitView) {
  // What a 32-bit installer recorded counts for the x64 build too; a record in the 64-bit view
  // only is not seen, as a 32-bit host does not see it.
  if (!TwoViews()) GTEST_SKIP() << "a single registry view here";
  const std::wstring key = L"Software\\" + RunName();
  WriteText(HKEY_LOCAL_MACHINE, key, L"Only32", L"C:\\Games\\Pine\\pine.exe", KEY_WOW64_32KEY);
  WriteText(HKEY_LOCAL_MACHINE, key, L"Only64", L"C:\\Games\\Elm\\elm.exe", KEY_WOW64_64KEY);
  const Read only32 = ReadValue(RegistryRoot::kLocalMachine, key, L"Only32", 518);
  EXPECT_TRUE(only32.found);
  EXPECT_EQ(only32.data, Terminated(u"C:\\Games\\Pine\\pine.exe"));
  const Read only64 = ReadValue(RegistryRoot::kLocalMachine, key, L"Only64", 518);
  EXPECT_FALSE(only64.found);
  EXPECT_TRUE(only64.untouched);
}

TEST_F(RegistryTest, AnEmptySubKeyOpensTheRootItself) {
  const std::wstring name = RunName();
  WriteText(HKEY_CURRENT_USER, L"", name.c_str(), L"C:\\AtTheRoot.exe");
  const Read read = ReadValue(RegistryRoot::kCurrentUser, L"", name.c_str(), 518);
  RegDeleteValueW(HKEY_CURRENT_USER, name.c_str());
  EXPECT_TRUE(read.found);
  EXPECT_EQ(read.data, Terminated(u"C:\\AtTheRoot.exe"));
}

// An expandable value (REG_EXPAND_SZ) answers its text with the environment's variables put
// in, terminated; the room bounds the expansion, not the stored text.
TEST_F(RegistryTest, ExpandableValuesAnswerTheirExpansion) {
  const std::wstring key = L"Software\\" + RunName();
  ASSERT_TRUE(SetEnvironmentVariableW(L"DURVEX_GAMES", L"C:\\Program Files\\松"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"DURVEX_T", L"t"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"DURVEX_NONE", nullptr));
  auto expandable = [&key](const wchar_t* name, const std::wstring& text, bool terminated) {
    Write(HKEY_CURRENT_USER, key, name, REG_EXPAND_SZ, text.c_str(),
          static_cast<DWORD>((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t)));
  };
  const std::wstring games = L"C:\\Program Files\\松";  // 19 units
  expandable(L"Exe", L"%DURVEX_GAMES%\\Pine\\pine.exe", true);
  expandable(L"Bare", L"%DURVEX_GAMES%\\pine.exe", false);
  expandable(L"Unknown", L"%DURVEX_NONE%\\pine.exe", true);
  expandable(L"Fits", L"%DURVEX_GAMES%" + std::wstring(258 - games.size(), L'f'), true);
  expandable(L"Long", L"%DURVEX_GAMES%" + std::wstring(259 - games.size(), L'l'), true);
  std::wstring shrinking;
  for (int i = 0; i < 200; ++i)
    shrinking += L"%DURVEX_T%";  // 2,000 units
  expandable(L"Shrinks", shrinking, true);
  WriteText(HKEY_CURRENT_USER, key, L"Plain", L"%DURVEX_GAMES%\\pine.exe");

  struct Row {
    const char* what;
    const wchar_t* name;
    bool found;
    std::u16string data;  // when found
  } rows[] = {
      /* 0 */ {"expanded", L"Exe", true, Terminated(u"C:\\Program Files\\松\\Pine\\pine.exe")},
      /* 1 */
      {"stored without a terminator", L"Bare", true,
       Terminated(u"C:\\Program Files\\松\\pine.exe")},
      /* 2 */
      {"an unknown variable stays", L"Unknown", true, Terminated(u"%DURVEX_NONE%\\pine.exe")},
      /* 3 */
      {"an expansion of 258 units fills the room", L"Fits", true,
       Terminated(u"C:\\Program Files\\松" + std::u16string(258 - games.size(), u'f'))},
      /* 4 */ {"an expansion of 259 units does not fit", L"Long", false, u""},
      /* 5 */
      {"stored text longer than the room", L"Shrinks", true, Terminated(std::u16string(200, u't'))},
      /* 6 */
      {"a plain string value is not expanded", L"Plain", true,
       Terminated(u"%DURVEX_GAMES%\\pine.exe")},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(testing::Message() << "row " << i << ": " << row.what);
    const Read read = ReadValue(RegistryRoot::kCurrentUser, key, row.name, 518);
    EXPECT_EQ(read.found, row.found);
    if (row.found) {
      EXPECT_EQ(read.data, row.data);
      EXPECT_EQ(read.size, row.data.size() * 2);
    } else {
      EXPECT_TRUE(read.untouched);
      EXPECT_EQ(read.size, 518u);
    }
  }
}

// ------------------------------------------------------------------------- files and profiles

// A scratch directory with a name outside ASCII, removed at the end.
class FilesTest : public Test {
 protected:
  FilesTest() {
    dir_ = std::filesystem::temp_directory_path() / (L"durvex-文件-" + RunName());
    std::filesystem::create_directories(dir_);
  }
  ~FilesTest() override {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(dir_, ignored);
  }
  std::u16string Path(const std::wstring& name) const { return (dir_ / name).u16string(); }
  void Write(const std::wstring& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;
};

TEST_F(FilesTest, ExistenceDirectoriesAttributesAndDeletion) {
  const std::u16string file = Path(L"配置.cfg");
  const std::u16string sub = Path(L"Temp");
  const std::u16string deep = Path(L"Missing\\Temp");
  Write(L"配置.cfg", "x");

  EXPECT_TRUE(Native().pathExists(file.c_str()));
  EXPECT_TRUE(Native().pathExists(U(dir_.wstring()).c_str()));
  EXPECT_FALSE(Native().pathExists(sub.c_str()));

  EXPECT_TRUE(Native().makeDirectory(sub.c_str()));
  EXPECT_TRUE(Native().pathExists(sub.c_str()));
  EXPECT_FALSE(Native().makeDirectory(sub.c_str())) << "it exists already";
  EXPECT_FALSE(Native().makeDirectory(deep.c_str())) << "one level at a time";

  // A read-only file cannot be deleted until its attributes are normal again.
  ASSERT_TRUE(SetFileAttributesW(W(file.c_str()), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(Native().removeFile(file.c_str()));
  EXPECT_TRUE(Native().setAttributes(file.c_str(), kNormalAttributes));
  EXPECT_EQ(GetFileAttributesW(W(file.c_str())) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_TRUE(Native().removeFile(file.c_str()));
  EXPECT_FALSE(Native().pathExists(file.c_str()));

  EXPECT_FALSE(Native().removeFile(file.c_str())) << "nothing left to delete";
  EXPECT_FALSE(Native().setAttributes(file.c_str(), kNormalAttributes));
}

// A file with a second name is no file of its own: neither name is made writable or deleted.
// A directory is neither. A regular file is one under either separator after the drive.
TEST_F(FilesTest, OnlyARegularFileWithOneNameIsMadeWritableOrDeleted) {
  Write(L"victim.doc", "victim");
  const std::u16string victim = Path(L"victim.doc");
  const std::u16string second = Path(L"setup.exe");
  ASSERT_TRUE(CreateHardLinkW(W(second.c_str()), W(victim.c_str()), nullptr));
  ASSERT_TRUE(SetFileAttributesW(W(victim.c_str()), FILE_ATTRIBUTE_READONLY));
  const std::u16string folder = Path(L"Folder");
  ASSERT_TRUE(Native().makeDirectory(folder.c_str()));
  for (const std::u16string& path : {second, victim, folder}) {
    SCOPED_TRACE(std::filesystem::path(path).string());
    EXPECT_FALSE(Native().setAttributes(path.c_str(), kNormalAttributes));
    EXPECT_FALSE(Native().removeFile(path.c_str()));
    EXPECT_TRUE(Native().pathExists(path.c_str()));
  }
  EXPECT_NE(GetFileAttributesW(W(victim.c_str())) & FILE_ATTRIBUTE_READONLY, 0u);

  Write(L"own.exe", "own");
  std::u16string forward = Path(L"own.exe");
  std::replace(forward.begin(), forward.end(), u'\\', u'/');
  EXPECT_TRUE(Native().isRegularFile(forward.c_str()));
  EXPECT_FALSE(Native().isRegularFile(folder.c_str()));
}

// A device name opens the device in whatever folder it stands: no program file there.
TEST_F(FilesTest, DeviceNamesAreNoRegularFiles) {
  for (const wchar_t* name : {L"NUL", L"nul.txt", L"aux.exe", L"CON", L"COM1", L"LPT1.exe"}) {
    const std::u16string path = Path(name);
    SCOPED_TRACE(std::filesystem::path(path).string());
    EXPECT_FALSE(Native().isRegularFile(path.c_str()));
  }
  Write(L"auxiliary.exe", "own");
  EXPECT_TRUE(Native().isRegularFile(Path(L"auxiliary.exe").c_str()));
}

// The backend hands every argument of the profile functions through: section, key, default,
// capacity and file, text outside ASCII included.
TEST_F(FilesTest, ProfileReadsReachTheProfileFunctions) {
  Write(
      L"游戏.cfg", std::string("\xFF\xFE", 2) + [] {
        const std::u16string text = u"[Public]\r\nTopKey=Software\\松\r\nIfDown=12abc\r\n";
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
      }());
  const std::u16string path = Path(L"游戏.cfg");

  char16_t out[16];
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(Native().readProfileString(u"public", u"topkey", u"", out, 16, path.c_str()), 10u);
  EXPECT_EQ(std::u16string(out), u"Software\\松");

  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(Native().readProfileString(u"Public", u"TopKey", u"", out, 4, path.c_str()), 3u);
  EXPECT_EQ(std::u16string(out, 5), std::u16string(u"Sof\0#", 5));

  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(Native().readProfileString(u"Public", u"ExeKey", u"默认", out, 16, path.c_str()), 2u);
  EXPECT_EQ(std::u16string(out), u"默认");

  EXPECT_EQ(Native().readProfileInt(u"Public", u"IfDown", 7, path.c_str()), 12u);
  EXPECT_EQ(Native().readProfileInt(u"Public", u"RootKeyIndex", 7, path.c_str()), 7u);
  const std::u16string missing = Path(L"missing.cfg");
  EXPECT_EQ(Native().readProfileInt(u"Public", u"IfDown", 3, missing.c_str()), 3u);
}

// -------------------------------------------------------------------------------- the process

TEST(ProcessTest, HostExecutableIsThisProgram) {
  wchar_t expected[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, expected, MAX_PATH);
  EXPECT_EQ(Native().hostExecutablePath(), U(expected));
  EXPECT_THAT(std::filesystem::path(W(Native().hostExecutablePath().c_str())).filename(),
              std::filesystem::path(L"win32_backend_test.exe"));
}

TEST(ProcessTest, ExportsAreFoundOnlyInModulesAlreadyLoaded) {
  EXPECT_EQ(
      Native().findLoadedExport(u"kernel32.dll", "GetTickCount"),
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount")));
  EXPECT_EQ(Native().findLoadedExport(u"kernel32.dll", "NoSuchExport"), nullptr);

  // A system DLL that this program does not load: it is not found, and still not loaded.
  ASSERT_EQ(GetModuleHandleW(L"msi.dll"), nullptr);
  EXPECT_EQ(Native().findLoadedExport(u"msi.dll", "MsiOpenPackageW"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"msi.dll"), nullptr);
  EXPECT_EQ(Native().findLoadedExport(u"Zemdra.dll", "GetFactory"), nullptr);
}

TEST(ProcessTest, TickCountIsTheSystemsMilliseconds) {
  const DWORD before = GetTickCount();
  const std::uint32_t ticks = Native().tickCount();
  const DWORD after = GetTickCount();
  EXPECT_LE(ticks - before, after - before);
}

// The debugger output arrives as the exception that the system raises for a debugger: the
// wide form, or (on older systems) the ANSI form that the wide call falls back to.
std::wstring caughtDebugText;
LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (record.ExceptionCode == 0x4001000A /* DBG_PRINTEXCEPTION_WIDE_C */) {
    caughtDebugText = reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (record.ExceptionCode == DBG_PRINTEXCEPTION_C) {
    const char* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    caughtDebugText.assign(text, text + std::strlen(text));
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST(ProcessTest, DebugOutputGoesToTheSystemDebugger) {
  void* handler = AddVectoredExceptionHandler(1, CatchDebugOutput);
  ASSERT_NE(handler, nullptr);
  caughtDebugText.clear();
  Native().debugOutput(u"DataToHexString ERROR: lpszHex lenght isn't enough!\n");
  RemoveVectoredExceptionHandler(handler);
  EXPECT_EQ(caughtDebugText, L"DataToHexString ERROR: lpszHex lenght isn't enough!\n");
}

// ------------------------------------------------------------------------------------ desktop

// A top-level window of this thread with the given caption, destroyed at the end.
class Window {
 public:
  explicit Window(const wchar_t* caption)
      : handle_(CreateWindowExW(0, L"STATIC", caption, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr)) {}
  ~Window() { DestroyWindow(handle_); }
  HWND get() const { return handle_; }
  WindowHandle handle() const { return reinterpret_cast<WindowHandle>(handle_); }

 private:
  HWND handle_;
};

// Whether `upper` stands above `lower` in the z-order of top-level windows. Other programs'
// windows may stand between them.
bool IsAbove(HWND upper, HWND lower) {
  for (HWND window = GetWindow(upper, GW_HWNDNEXT); window != nullptr;
       window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == lower) return true;
  }
  return false;
}

TEST(DesktopTest, WindowsAreFoundByCaptionShownHiddenAndRaised) {
  // Captions of this run only: top-level windows of the tests running beside it are found too.
  const std::wstring noticeCaption = L"提示信息-" + RunName();
  const std::wstring pickerCaption = L"浏览文件夹-" + RunName();
  Window notice(noticeCaption.c_str());
  Window picker(pickerCaption.c_str());
  ASSERT_NE(notice.get(), nullptr);
  ASSERT_NE(picker.get(), nullptr);

  EXPECT_EQ(Native().findWindowByCaption(U(noticeCaption).c_str()), notice.handle());
  EXPECT_EQ(Native().findWindowByCaption(U(pickerCaption).c_str()), picker.handle());
  const std::wstring prefix = noticeCaption.substr(0, noticeCaption.size() - 1);
  EXPECT_EQ(Native().findWindowByCaption(U(prefix).c_str()), 0u)
      << "the whole caption, not a prefix";

  Native().showWindow(notice.handle(), kShowRestore);
  EXPECT_TRUE(IsWindowVisible(notice.get()));
  Native().showWindow(notice.handle(), kShowHide);
  EXPECT_FALSE(IsWindowVisible(notice.get()));
  Native().showWindow(notice.handle(), kShowRestore);
  EXPECT_TRUE(IsWindowVisible(notice.get()));

  Native().showWindow(picker.handle(), kShowRestore);
  Native().bringWindowToTop(notice.handle());
  EXPECT_TRUE(IsAbove(notice.get(), picker.get()));
  Native().bringWindowToTop(picker.handle());
  EXPECT_TRUE(IsAbove(picker.get(), notice.get()));
}

TEST(DesktopTest, FontsAreMadeWithTheirAttributesAndDeleted) {
  const FontAttributes label{16, 0, 0, 0, 400, 0, 0, 0, 1, 2, 0, 2, 0x22, u"宋体"};
  const FontAttributes noFace{-12, 5, 0, 0, 700, 1, 1, 0, 1, 2, 0, 2, 0x22, u""};
  for (const FontAttributes& attributes : {label, noFace}) {
    const GdiHandle font = Native().makeFont(attributes);
    ASSERT_NE(font, 0u);
    LOGFONTW made{};
    ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(font), sizeof made, &made),
              static_cast<int>(sizeof made));
    EXPECT_EQ(made.lfHeight, attributes.height);
    EXPECT_EQ(made.lfWidth, attributes.width);
    EXPECT_EQ(made.lfWeight, attributes.weight);
    EXPECT_EQ(made.lfItalic, attributes.italic);
    EXPECT_EQ(made.lfUnderline, attributes.underline);
    EXPECT_EQ(made.lfStrikeOut, attributes.strikeOut);
    EXPECT_EQ(made.lfCharSet, attributes.charSet);
    EXPECT_EQ(made.lfOutPrecision, attributes.outPrecision);
    EXPECT_EQ(made.lfClipPrecision, attributes.clipPrecision);
    EXPECT_EQ(made.lfQuality, attributes.quality);
    EXPECT_EQ(made.lfPitchAndFamily, attributes.pitchAndFamily);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(made.lfFaceName)),
              attributes.faceName);

    Native().deleteGdiObject(font);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(font)), 0u) << "deleted";
  }
}

// The folder picker is modal: a helper thread waits for its dialog, checks it and answers it.
class FolderPickerTest : public Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }

  // Runs the picker owned by `owner` while another thread presses `button` in it; `title`
  // receives the text shown above the folder tree (the picker's static text that is not
  // empty).
  FolderItem Pick(HWND owner, int button, char16_t* displayName, std::wstring* title) {
    std::atomic<bool> answered{false};
    std::thread answer([&] {
      for (int i = 0; i < 200 && !answered; ++i) {
        Sleep(50);
        // Dialogs of the tests running beside this one are found too: ours has our owner.
        HWND dialog = nullptr;
        while ((dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr)) != nullptr &&
               GetWindow(dialog, GW_OWNER) != owner) {
        }
        if (dialog == nullptr) continue;
        Sleep(200);  // let the picker fill its tree and its texts
        for (HWND child = nullptr; (child = FindWindowExW(dialog, child, L"Static", nullptr));) {
          wchar_t text[100] = {};
          GetWindowTextW(child, text, 100);
          if (text[0] != 0) *title = text;
        }
        PostMessageW(dialog, WM_COMMAND, button, 0);
        answered = true;
      }
    });
    FolderItem item = Native().browseForFolder(reinterpret_cast<WindowHandle>(owner),
                                               u"下载路径选择", displayName);
    answered = true;
    answer.join();
    return item;
  }
};

TEST_F(FolderPickerTest, CancelReturnsNoItem) {
  Window owner(L"保存文件");
  char16_t displayName[260] = {};
  std::wstring title;
  EXPECT_EQ(Pick(owner.get(), IDCANCEL, displayName, &title), nullptr);
  EXPECT_EQ(title, L"下载路径选择");
  EXPECT_EQ(std::u16string(displayName), u"");
}

TEST_F(FolderPickerTest, ThePickedFolderHasItsFileSystemPath) {
  Window owner(L"保存文件");
  char16_t displayName[260] = {};
  std::wstring title;
  FolderItem item = Pick(owner.get(), IDOK, displayName, &title);
  ASSERT_NE(item, nullptr) << "the picker starts on a folder that can be chosen";
  char16_t path[260];
  std::fill(std::begin(path), std::end(path), u'#');
  EXPECT_TRUE(Native().pathFromFolderItem(item, path));
  EXPECT_TRUE(std::filesystem::is_directory(reinterpret_cast<const wchar_t*>(path)))
      << std::filesystem::path(reinterpret_cast<const wchar_t*>(path)).string();
  EXPECT_NE(displayName[0], 0);
  Native().freeFolderItem(item);
}

// ---------------------------------------------------------------------------------- the shell

// shell_open_probe.exe writes its command line and working directory to the file named by its
// first argument.
TEST_F(FilesTest, ShellOpenStartsTheFileWithItsParametersWithoutWaiting) {
  const std::filesystem::path probe =
      std::filesystem::path(reinterpret_cast<const wchar_t*>(Native().hostExecutablePath().c_str()))
          .parent_path() /
      L"shell_open_probe.exe";
  const std::filesystem::path report = dir_ / L"报告.txt";
  const std::u16string parameters = u"\"" + report.u16string() + u"\" 0aff\"x\" 参数";
  EXPECT_EQ(Native().shellOpen(probe.u16string().c_str(), parameters.c_str()), kShellStarted);

  std::wstring line;
  for (int i = 0; i < 200 && line.empty(); ++i) {
    Sleep(50);
    std::ifstream in(report, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    line.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  }
  ASSERT_FALSE(line.empty()) << "the probe did not start";
  wchar_t here[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, here);
  EXPECT_THAT(line, ::testing::EndsWith(std::wstring(W(parameters.c_str())) + L"\n" + here));
}

// What the shell answers for a file that it cannot start comes back as its code.
TEST_F(FilesTest, ShellOpenAnswersTheShellsCodeForAFileThatCannotStart) {
  const std::filesystem::path missing = dir_ / L"missing.exe";
  EXPECT_EQ(Native().shellOpen(missing.u16string().c_str(), u""), kShellFileNotFound);
  const std::filesystem::path garbage = dir_ / L"garbage.exe";
  std::ofstream(garbage, std::ios::binary) << "not a program";
  const std::uint32_t code = Native().shellOpen(garbage.u16string().c_str(), u"");
  EXPECT_NE(code, kShellStarted);
  EXPECT_LE(code, 32u);
}

}  // namespace
}  // namespace durvex::platform
