// AES-128-CBC through the Windows CNG (BCrypt); this file holds only what is specific to it.
#include <windows.h>
// windows.h first: bcrypt.h relies on its types.
#include <bcrypt.h>

#include "crypto/aes_cbc.h"

namespace crypto {
namespace {

// Encrypts, decrypts and draws random IVs through BCrypt, turning each failed status into an empty
// optional. Both cipher functions build a CbcKey for the one call, check its handle before use,
// and hand BCrypt a scratch copy of the IV. Encryption puts the IV in front of its output, while
// decryption expects the IV separately and the cipher text without it. No handle outlives a call,
// so calls share no state.
bool Succeeded(NTSTATUS status) {
  return status >= 0;
}

// An AES key in CBC mode; null members when the provider failed.
class CbcKey {
 public:
  explicit CbcKey(const Key& key) {
    if (!Succeeded(BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_AES_ALGORITHM, nullptr, 0))) {
      algorithm_ = nullptr;
      return;
    }
    auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC));
    // The chaining mode is set before the key is generated, since the key takes its mode from the
    // provider handle. The size is in bytes and counts the string's terminating null.
    if (!Succeeded(BCryptSetProperty(algorithm_, BCRYPT_CHAINING_MODE, mode,
                                     sizeof BCRYPT_CHAIN_MODE_CBC, 0)) ||
        !Succeeded(BCryptGenerateSymmetricKey(algorithm_, &key_, nullptr, 0,
                                              const_cast<PUCHAR>(key.data()),
                                              static_cast<ULONG>(key.size()), 0))) {
      // A null key is the one failure sign callers test; an opened provider stays in algorithm_
      // for the destructor to close.
      key_ = nullptr;
    }
  }
  ~CbcKey() {
    // The key goes before the provider it was generated from.
    if (key_ != nullptr) BCryptDestroyKey(key_);
    if (algorithm_ != nullptr) BCryptCloseAlgorithmProvider(algorithm_, 0);
  }
  // A copy would close the same two handles twice.
  CbcKey(const CbcKey&) = delete;
  CbcKey& operator=(const CbcKey&) = delete;

  BCRYPT_KEY_HANDLE get() const { return key_; }

 private:
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  BCRYPT_KEY_HANDLE key_ = nullptr;
};

}  // namespace

std::optional<std::vector<unsigned char>> EncryptCbc(const Key& key, const Iv& iv,
                                                     std::string_view plain) {
  CbcKey cbc(key);
  if (cbc.get() == nullptr) return std::nullopt;
  Iv chain = iv;  // BCrypt advances the IV it is given
  std::vector<unsigned char> in(plain.begin(), plain.end());
  // Padding adds 1 to 16 bytes, so 16 spare bytes always suffice: 20 plain bytes get 16 + 20 + 16
  // = 52, of which 16 + 32 = 48 are kept.
  std::vector<unsigned char> out(iv.size() + plain.size() + 16);
  std::copy(iv.begin(), iv.end(), out.begin());
  ULONG produced = 0;
  if (!Succeeded(BCryptEncrypt(cbc.get(), in.data(), static_cast<ULONG>(in.size()), nullptr,
                               chain.data(), static_cast<ULONG>(chain.size()),
                               out.data() + iv.size(), static_cast<ULONG>(out.size() - iv.size()),
                               &produced, BCRYPT_BLOCK_PADDING))) {
    return std::nullopt;
  }
  out.resize(iv.size() + produced);
  return out;
}

std::optional<std::string> DecryptCbc(const Key& key, const Iv& iv,
                                      const std::vector<unsigned char>& cipherText) {
  CbcKey cbc(key);
  if (cbc.get() == nullptr) return std::nullopt;
  Iv chain = iv;
  std::vector<unsigned char> in = cipherText;
  std::string out(cipherText.size(), '\0');
  ULONG produced = 0;
  if (!Succeeded(BCryptDecrypt(cbc.get(), in.data(), static_cast<ULONG>(in.size()), nullptr,
                               chain.data(), static_cast<ULONG>(chain.size()),
                               reinterpret_cast<PUCHAR>(out.data()), static_cast<ULONG>(out.size()),
                               &produced, BCRYPT_BLOCK_PADDING))) {
    return std::nullopt;
  }
  // Drops the padding's room: 32 cipher bytes holding 20 plain ones leave 20.
  out.resize(produced);
  return out;
}

std::optional<Iv> RandomIv() {
  Iv iv{};
  // The null algorithm handle is valid only together with the system-preferred flag.
  if (!Succeeded(BCryptGenRandom(nullptr, iv.data(), static_cast<ULONG>(iv.size()),
                                 BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    return std::nullopt;
  }
  return iv;
}

}  // namespace crypto
