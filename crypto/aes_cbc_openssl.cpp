// AES-128-CBC through OpenSSL's libcrypto; this file holds only what is specific to it.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "crypto/aes_cbc.h"

namespace crypto {
namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Encrypts, decrypts and draws random IVs through OpenSSL, giving an empty optional when a call
// does not return 1. Each cipher function makes its own context, then runs init, update and final
// in that order, and the smart pointer frees the context on every return. Encryption puts the IV
// in front of its output; decryption takes the IV separately.
Context NewContext() {
  return Context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
}

}  // namespace

std::optional<std::vector<unsigned char>> EncryptCbc(const Key& key, const Iv& iv,
                                                     std::string_view plain) {
  Context context = NewContext();
  if (context == nullptr ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1) {
    return std::nullopt;
  }
  std::vector<unsigned char> out(iv.size() + plain.size() + 16);
  std::copy(iv.begin(), iv.end(), out.begin());
  int body = 0;
  int tail = 0;
  unsigned char* cipher = out.data() + iv.size();
  // Update writes whole blocks only and final adds the padded last one, right after them: 20 plain
  // bytes give body 16 and tail 16, so 48 bytes with the IV.
  if (EVP_EncryptUpdate(context.get(), cipher, &body,
                        reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), cipher + body, &tail) != 1) {
    return std::nullopt;
  }
  out.resize(iv.size() + static_cast<std::size_t>(body + tail));
  return out;
}

std::optional<std::string> DecryptCbc(const Key& key, const Iv& iv,
                                      const std::vector<unsigned char>& cipherText) {
  Context context = NewContext();
  if (context == nullptr ||
      EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1) {
    return std::nullopt;
  }
  // OpenSSL asks for a block of room beyond the input when decrypting.
  std::string out(cipherText.size() + 16, '\0');
  auto* plain = reinterpret_cast<unsigned char*>(out.data());
  int body = 0;
  int tail = 0;
  // Update holds back the last block until final has checked and removed its padding: 32 cipher
  // bytes holding 20 plain ones give body 16 and tail 4.
  if (EVP_DecryptUpdate(context.get(), plain, &body, cipherText.data(),
                        static_cast<int>(cipherText.size())) != 1 ||
      EVP_DecryptFinal_ex(context.get(), plain + body, &tail) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(body) + static_cast<std::size_t>(tail));
  return out;
}

std::optional<Iv> RandomIv() {
  Iv iv{};
  if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) return std::nullopt;
  return iv;
}

}  // namespace crypto
