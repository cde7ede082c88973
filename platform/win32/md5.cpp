// MD5 on Windows: the system's own, through CNG (bcrypt.dll).

#include "platform/md5.h"

#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <new>

namespace wavtwin {

namespace {

// The provider is opened once for the process and kept: opening one costs
// more than hashing a small file.
BCRYPT_ALG_HANDLE md5_provider() {
  static const BCRYPT_ALG_HANDLE provider = []() -> BCRYPT_ALG_HANDLE {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (BCryptOpenAlgorithmProvider(&opened, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0) return nullptr;
    return opened;
  }();
  return provider;
}

// CNG takes at most 4 GiB a call.
constexpr std::size_t largest_piece = std::size_t{1} << 30;

}  // namespace

struct Md5State {
  BCRYPT_HASH_HANDLE hash = nullptr;
};

void Md5Context::Free::operator()(Md5State* done_with) const {
  if (done_with->hash != nullptr) BCryptDestroyHash(done_with->hash);
  delete done_with;
}

Md5Context md5_start() {
  Md5Context md5{std::unique_ptr<Md5State, Md5Context::Free>(new Md5State)};
  const BCRYPT_ALG_HANDLE provider = md5_provider();
  // The system keeps the hash object's memory itself (Windows 7 on).
  if (provider == nullptr ||
      BCryptCreateHash(provider, &md5.context->hash, nullptr, 0, nullptr, 0, 0) < 0) {
    md5.context->hash = nullptr;
    throw std::bad_alloc();
  }
  return md5;
}

void md5_take(Md5Context& md5, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const std::size_t piece = count < largest_piece ? count : largest_piece;
    BCryptHashData(md5.context->hash, const_cast<PUCHAR>(bytes), static_cast<ULONG>(piece), 0);
    bytes += piece;
    count -= piece;
  }
}

Md5Digest md5_digest(Md5Context& md5) {
  Md5Digest digest{};
  BCryptFinishHash(md5.context->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  return digest;
}

}  // namespace wavtwin
