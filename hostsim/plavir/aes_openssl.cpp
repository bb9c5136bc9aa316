// AES-128-CBC through OpenSSL's libcrypto; this file holds only what is specific to it.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "hostsim/plavir/aes.h"

namespace hostsim {

std::optional<std::vector<unsigned char>> EncryptAes128Cbc(const unsigned char* key,
                                                           std::string_view plain) {
  constexpr int kBlock = 16;
  // The IV is written straight to the front, and the last block leaves room for the padding, which
  // is at most 16 bytes.
  std::vector<unsigned char> out(kBlock + plain.size() + kBlock);
  if (RAND_bytes(out.data(), kBlock) != 1) return std::nullopt;

  // The deleter frees the context on each return below, failed or not.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          EVP_CIPHER_CTX_free);
  if (context == nullptr) return std::nullopt;
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, out.data()) != 1) {
    return std::nullopt;
  }
  int body = 0;
  int tail = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(plain.data());
  if (EVP_EncryptUpdate(context.get(), out.data() + kBlock, &body, in,
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), out.data() + kBlock + body, &tail) != 1) {
    return std::nullopt;
  }
  // For 20 bytes of text the update writes 16 and the final step 16 more, so the 52 reserved bytes
  // shrink to 48.
  out.resize(static_cast<std::size_t>(kBlock + body + tail));
  return out;
}

}  // namespace hostsim
