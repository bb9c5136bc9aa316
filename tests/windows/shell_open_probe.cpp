// Started by the shell-open test: writes its whole command line, a line feed and its working
// directory, as UTF-16, to the file named by its first argument. The file appears at once
// (written beside and then renamed), so the test never reads half of it.
#include <windows.h>
// windows.h first.
#include <shellapi.h>

#include <string>

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count < 2) return 1;
  wchar_t here[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, here);
  const std::wstring text = std::wstring(GetCommandLineW()) + L"\n" + here;
  const std::wstring report = arguments[1];
  const std::wstring partial = report + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
            nullptr);
  CloseHandle(file);
  return MoveFileW(partial.c_str(), report.c_str()) ? 0 : 1;
}
