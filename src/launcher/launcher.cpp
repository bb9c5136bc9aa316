#include "launcher/launcher.h"

#include <algorithm>
#include <cstring>

#include "host/host_modules.h"
#include "host/host_paths.h"
#include "host/smart_format.h"
#include "platform/decision_input.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/text.h"

namespace durvex::launcher {
namespace {

constexpr char16_t kUtilityModule[] = u"Plavir.dll";
constexpr char16_t kConfigCopyName[] = u"newgames.cfg";

// The executable's full path: `exePath` itself when fully qualified, else resolved against the
// host directory. False when there is none: it does not fit a path buffer whole (a cut path
// names another file), it is a form that the current directory would decide (drive-relative,
// a stream, or on POSIX any path with ':'), or it is not a regular file (a directory).
bool ResolveExecutable(const char16_t* exePath, char16_t (&full)[support::kPathCapacity]) {
  if (host::ResolveWholePath(exePath, full, support::kPathCapacity) == 0) return false;
  const platform::DecisionInput input(platform::kLaunchTargetInput);
  return platform::IsRegularFile(full);
}

}  // namespace

CExternalGameLauncher::CExternalGameLauncher() {
  logClient.Open(host::kLogChannel, u"CExternalGameManager");
  logClient.Trace(u"CExternalGameLauncher()");
}

CExternalGameLauncher::~CExternalGameLauncher() {
  try {
    logClient.Trace(u"~CExternalGameLauncher()");
    ReleaseServices();
    hashData_.Reset();
  } catch (...) {
  }
}

int CExternalGameLauncher::SetLogicFactory(host::LogicFactory* factory) {
  // The services go back through the factory that made them, before it is replaced.
  try {
    ReleaseServices();
  } catch (...) {
  }
  return ComponentBase::SetLogicFactory(factory);
}

void CExternalGameLauncher::SetUserInfo(std::uint32_t userNumber, const unsigned char* hashData,
                                        std::uint32_t hashLength) {
  try {
    hashData_.Reset();
    hashLength_ = 0;
    userNumber_ = userNumber;
    // Without data there is nothing to copy, whatever length came with it.
    if (hashData == nullptr) return;
    host::HostBlock copy = host::HostBlock::Allocate(this, hashLength);
    if (!copy) return;
    if (hashLength > 0) std::memcpy(copy.get(), hashData, hashLength);
    hashData_ = std::move(copy);
    hashLength_ = hashLength;
  } catch (...) {
  }
}

int CExternalGameLauncher::OnSetLogicFactory() {
  logClient.Trace(u"OnSetLogicFactory()");
  // In this order, stopping at the first service that cannot be had.
  host::ObjectFactory* storage =
      logicFactory != nullptr ? logicFactory->GetStorageFactory() : nullptr;
  fileStore_ = host::HostObject<host::FileStore>::Make(storage, this, host::kStorageModule,
                                                       host::kFileStoreId);
  host::ObjectFactory* objects = fileStore_ ? host::GetObjectFactory() : nullptr;
  textEncoder_ = host::HostObject<host::TextEncoder>::Make(objects, this, kUtilityModule,
                                                           host::kTextEncoderId);
  if (textEncoder_) {
    cipher_ = host::HostObject<host::CipherService>::Make(objects, this, kUtilityModule,
                                                          host::kCipherServiceId);
  }
  if (cipher_) return 1;
  ReleaseServices();
  return 0;
}

int CExternalGameLauncher::Launch(const char16_t* exePath, const unsigned char* configData,
                                  std::uint16_t configSize) {
  try {
    logClient.Trace(u"Launch()");
    char16_t full[support::kPathCapacity] = {};
    // Only the file whose directory receives the configuration copy is started; a path that
    // cannot be resolved starts nothing, so that neither the current directory nor the search
    // path can pick another program.
    if (!ResolveExecutable(exePath, full)) return 1;

    const std::u16string_view fullPath = support::View(full);
    const std::size_t cut = support::LastSeparator(fullPath);
    if (cut != std::u16string_view::npos && cut >= 1 && configData != nullptr && configSize >= 1 &&
        fileStore_) {
      WriteConfigCopy(fullPath.substr(0, cut), configData, configSize);
    }

    // On failure the parameters stay empty and the game starts without them.
    char16_t parameters[kParameterBufferUnits] = {};
    BuildLaunchParameters(parameterServices(), userNumber_, hashData_.get(), hashLength_,
                          parameters, kParameterCapacity);
    // Launch answers 1 all the same, as hosts expect of it: the log says what went wrong.
    if (const std::uint32_t error = platform::ShellOpen(full, parameters);
        error != platform::kShellStarted) {
      logClient.Error(u"Launch: the shell could not start %s (error %u)", fullPath, error);
    }
  } catch (...) {
  }
  return 1;
}

void CExternalGameLauncher::WriteConfigCopy(std::u16string_view directory,
                                            const unsigned char* configData,
                                            std::uint16_t configSize) {
  char16_t path[support::kPathCapacity] = {};
  const int made = directory.back() == u'\\'
                       ? host::SmartStringFormat(logClient, path, support::kPathCapacity, 0,
                                                 u"%s%s", directory, kConfigCopyName)
                       : host::SmartStringFormat(logClient, path, support::kPathCapacity, 0,
                                                 u"%s\\%s", directory, kConfigCopyName);
  if (made == 0) return;
  if (fileStore_->Open(path, host::kOpenForWriting) == 0) return;
  fileStore_->Write(configData, configSize);
  fileStore_->Close();
}

void CExternalGameLauncher::ReleaseServices() {
  // GetFactory(5) is asked once for both.
  host::ObjectFactory* objects = textEncoder_ || cipher_ ? host::GetObjectFactory() : nullptr;
  textEncoder_.GiveBack(objects);
  cipher_.GiveBack(objects);
  fileStore_.GiveBackTo([this] { return host::StorageFactoryOf(logicFactory); });
}

}  // namespace durvex::launcher
