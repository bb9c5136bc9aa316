// AES-128-CBC through the Windows CNG (BCrypt); this file holds only what is specific to it.
#include <windows.h>
// windows.h first: bcrypt.h relies on its types.
#include <bcrypt.h>

#include <cstring>

#include "hostsim/plavir/aes.h"

namespace hostsim {
namespace {

// NTSTATUS is signed: success and informational codes are zero or more, warnings and errors are
// negative.
bool Succeeded(NTSTATUS status) {
  return status >= 0;
}

}  // namespace

std::optional<std::vector<unsigned char>> EncryptAes128Cbc(const unsigned char* key,
                                                           std::string_view plain) {
  constexpr ULONG kBlock = 16;
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!Succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0))) {
    return std::nullopt;
  }
  std::optional<std::vector<unsigned char>> result;
  BCRYPT_KEY_HANDLE keyHandle = nullptr;
  // Room for the IV, the text and at most one block of padding: 20 bytes of text reserve 52, and
  // 48 are used.
  std::vector<unsigned char> out(kBlock + plain.size() + kBlock);
  unsigned char iv[kBlock];
  // BCryptEncrypt takes a non-const input pointer, hence the copy of the text.
  std::vector<unsigned char> in(plain.begin(), plain.end());
  ULONG produced = 0;
  // The order matters: the key takes its chaining mode from the provider when it is generated, so
  // CBC is set first. The first failure skips the rest and leaves the result empty.
  if (Succeeded(
          BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE,
                            reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                            sizeof BCRYPT_CHAIN_MODE_CBC, 0)) &&
      Succeeded(BCryptGenerateSymmetricKey(algorithm, &keyHandle, nullptr, 0,
                                           const_cast<PUCHAR>(key), kBlock, 0)) &&
      Succeeded(BCryptGenRandom(nullptr, out.data(), kBlock, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    // BCryptEncrypt advances the IV it is given: hand it a copy.
    std::memcpy(iv, out.data(), kBlock);
    if (Succeeded(BCryptEncrypt(keyHandle, in.data(), static_cast<ULONG>(in.size()), nullptr, iv,
                                kBlock, out.data() + kBlock,
                                static_cast<ULONG>(out.size() - kBlock), &produced,
                                BCRYPT_BLOCK_PADDING))) {
      out.resize(kBlock + produced);
      result = std::move(out);
    }
  }
  // The key goes before its provider, and is null when it was never generated.
  if (keyHandle != nullptr) BCryptDestroyKey(keyHandle);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  return result;
}

}  // namespace hostsim
