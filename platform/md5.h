// MD5, for the checksums that FLAC and Broadcast WAV files carry: one
// interface, one implementation per platform (libcrypto's on Linux, whose
// assembly hashes a sixth faster than plain C; the system's CNG on
// Windows). Nothing outside platform/ knows which.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace wavtwin {

using Md5Digest = std::array<std::uint8_t, 16>;

// An MD5 under way, owned: move-only. Starting one throws std::bad_alloc
// when the system cannot give it.
struct Md5State;
struct Md5Context {
  struct Free {
    void operator()(Md5State* done_with) const;
  };
  std::unique_ptr<Md5State, Free> context;
};
Md5Context md5_start();
void md5_take(Md5Context& md5, const unsigned char* bytes, std::size_t count);
// The digest of what was taken; the context is spent.
Md5Digest md5_digest(Md5Context& md5);

}  // namespace wavtwin
