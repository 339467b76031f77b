#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace ebf {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha1Digest = std::array<std::uint8_t, 20>;
using Sha256Digest = std::array<std::uint8_t, 32>;

/// The SHA-1 of `bytes`.
Sha1Digest sha1(std::span<const std::uint8_t> bytes);
/// The SHA-256 of `bytes`.
Sha256Digest sha256(std::span<const std::uint8_t> bytes);

/// MD5 and SHA-1 of one stream of bytes together, fed front to back.
/// Owns its hashing state; move-only, not shared between threads.
class Md5Sha1 {
public:
    Md5Sha1();
    ~Md5Sha1();
    Md5Sha1(Md5Sha1 &&) noexcept;
    Md5Sha1 &operator=(Md5Sha1 &&) noexcept;
    Md5Sha1(const Md5Sha1 &) = delete;
    Md5Sha1 &operator=(const Md5Sha1 &) = delete;

    /// Forgets what was fed and starts a new stream.
    void reset();
    void add(std::span<const std::uint8_t> bytes);
    /// The digests of what was fed since the last reset.
    Md5Digest md5();
    Sha1Digest sha1();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ebf
