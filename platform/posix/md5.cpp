// MD5 on Linux: libcrypto's.

#include "platform/md5.h"

#include <openssl/evp.h>

#include <new>

namespace wavtwin {

// Completes the type the header only declares, so that libcrypto's types stay in here.
struct Md5State {
  EVP_MD_CTX* context = nullptr;
};

void Md5Context::Free::operator()(Md5State* done_with) const {
  // EVP_MD_CTX_free accepts null, so a state whose context was never made can be freed too.
  EVP_MD_CTX_free(done_with->context);
  delete done_with;
}

Md5Context md5_start() {
  // The owner exists before the context does, so the throw below frees whatever was made.
  Md5Context md5{std::unique_ptr<Md5State, Md5Context::Free>(new Md5State)};
  md5.context->context = EVP_MD_CTX_new();
  if (md5.context->context == nullptr ||
      EVP_DigestInit_ex(md5.context->context, EVP_md5(), nullptr) != 1) {
    throw std::bad_alloc();
  }
  return md5;
}

void md5_take(Md5Context& md5, const unsigned char* bytes, std::size_t count) {
  EVP_DigestUpdate(md5.context->context, bytes, count);
}

Md5Digest md5_digest(Md5Context& md5) {
  Md5Digest digest{};
  EVP_DigestFinal_ex(md5.context->context, digest.data(), nullptr);
  return digest;
}

}  // namespace wavtwin
