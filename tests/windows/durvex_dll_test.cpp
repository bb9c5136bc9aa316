// The shipped Durvex.dll as a host meets it: loaded by name from the host directory, its one
// export called with the cdecl convention, and its version resource read by the system.
#include <windows.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "component/class_ids.h"
#include "host/component.h"

namespace durvex {
namespace {

using CreateObjectFunction = host::Component*(__cdecl*)(std::uint32_t classId);

TEST(DurvexDllTest, LoadsAndMakesComponentsThroughItsOneExport) {
  HMODULE module = LoadLibraryW(L"Durvex.dll");
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  // Through void*: FARPROC is a function type of its own.
  auto createObject = reinterpret_cast<CreateObjectFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateObject")));
  ASSERT_NE(createObject, nullptr);
  EXPECT_EQ(GetProcAddress(module, "_CreateObject"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "CreateObject@4"), nullptr);

  EXPECT_EQ(createObject(20492), nullptr);
  for (const std::uint32_t classId :
       {component::kManagerClassId, component::kLauncherClassId, component::kLocatorClassId,
        component::kDirectoryDialogClassId}) {
    SCOPED_TRACE(classId);
    host::Component* component = createObject(classId);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetVersion(), 1);
    EXPECT_EQ(component->GetClassId(), static_cast<int>(classId));
    component->Release();
  }
  EXPECT_TRUE(FreeLibrary(module));
}

// One string of the version resource's English (United States), Unicode block.
std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
  // The query sets this to point into `info`, so nothing is freed here, and the text is copied
  // into the returned string. A missing entry yields "(none)", which a failed comparison then
  // prints.
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length)) return L"(none)";
  return static_cast<const wchar_t*>(value);
}

TEST(DurvexDllTest, CarriesItsVersionResource) {
  const wchar_t* file = L"Durvex.dll";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  // Zero means that the resource could not be found or read; stopping here avoids querying an
  // empty buffer.
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(file, 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first. Version 2.5.7 would give 0x00020005 here and 0x00070000
  // below: the patch sits in the high word and the unused fourth part is 0.
  const DWORD expectedMs = MAKELONG(DURVEX_VERSION_MINOR, DURVEX_VERSION_MAJOR);
  const DWORD expectedLs = MAKELONG(0, DURVEX_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, expectedMs);
  EXPECT_EQ(fixed->dwFileVersionLS, expectedLs);
  EXPECT_EQ(fixed->dwProductVersionMS, expectedMs);
  EXPECT_EQ(fixed->dwProductVersionLS, expectedLs);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  const std::wstring version = std::to_wstring(DURVEX_VERSION_MAJOR) + L"." +
                               std::to_wstring(DURVEX_VERSION_MINOR) + L"." +
                               std::to_wstring(DURVEX_VERSION_PATCH);
  EXPECT_EQ(VersionString(info, L"FileVersion"), version);
  EXPECT_EQ(VersionString(info, L"ProductVersion"), version);
  EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"Durvex.dll");
  EXPECT_THAT(VersionString(info, L"FileDescription"), ::testing::StartsWith(L"Durvex"));
}

}  // namespace
}  // namespace durvex
