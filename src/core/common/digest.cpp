/*
 * Computes digests with libgcrypt, either over one buffer in a single call or over a stream fed in
 * pieces. Both ways pass through initialise before they use the library. Md5Sha1 keeps one handle
 * with both algorithms enabled, so each piece is written once for the two digests.
 */
#include "common/digest.h"

#include <gcrypt.h>

#include <cassert>
#include <cstring>
#include <mutex>
#include <new>

namespace ebf {

namespace {

/// The library must be told once, before any thread hashes, that nobody
/// configures it further.
void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // This call initialises the library and has to precede the others. It stands outside the
        // assert so that it still runs when asserts are compiled out.
        [[maybe_unused]] const char *version = gcry_check_version(nullptr);
        assert(version != nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

template <std::size_t N> std::array<std::uint8_t, N> hashBuffer(int algorithm, std::span<const std::uint8_t> bytes)
{
    initialise();
    // libgcrypt writes as many bytes as the algorithm yields, whatever N is, so the two must
    // agree.
    assert(gcry_md_get_algo_dlen(algorithm) == N);
    std::array<std::uint8_t, N> digest{};
    gcry_md_hash_buffer(algorithm, digest.data(), bytes.data(), bytes.size());
    return digest;
}

} // namespace

Sha1Digest sha1(std::span<const std::uint8_t> bytes)
{
    return hashBuffer<20>(GCRY_MD_SHA1, bytes);
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes)
{
    return hashBuffer<32>(GCRY_MD_SHA256, bytes);
}

struct Md5Sha1::State {
    gcry_md_hd_t handle = nullptr;
    State()
    {
        initialise();
        // MD5 is enabled by the open and SHA-1 added to the same handle. Failure of either is
        // thrown as bad_alloc.
        if (gcry_md_open(&handle, GCRY_MD_MD5, 0) != 0 || gcry_md_enable(handle, GCRY_MD_SHA1) != 0)
            throw std::bad_alloc();
    }
    ~State() { gcry_md_close(handle); }
    State(const State &) = delete;
    State &operator=(const State &) = delete;
};

Md5Sha1::Md5Sha1() : m_state(std::make_unique<State>()) {}
// The destructor and the moves are defined here because unique_ptr needs the complete State to
// delete it. A moved-from object has no State and may only be destroyed or assigned to.
Md5Sha1::~Md5Sha1() = default;
Md5Sha1::Md5Sha1(Md5Sha1 &&) noexcept = default;
Md5Sha1 &Md5Sha1::operator=(Md5Sha1 &&) noexcept = default;

void Md5Sha1::reset()
{
    // The enabled algorithms survive a reset, so the handle is ready for the next stream.
    gcry_md_reset(m_state->handle);
}

void Md5Sha1::add(std::span<const std::uint8_t> bytes)
{
    gcry_md_write(m_state->handle, bytes.data(), bytes.size());
}

Md5Digest Md5Sha1::md5()
{
    Md5Digest digest{};
    // Reading finalises the handle for both algorithms: md5 and sha1 may follow each other in
    // either order, but feeding a new stream needs reset first. The result lies in memory owned by
    // the handle, hence the copy.
    std::memcpy(digest.data(), gcry_md_read(m_state->handle, GCRY_MD_MD5), digest.size());
    return digest;
}

Sha1Digest Md5Sha1::sha1()
{
    Sha1Digest digest{};
    std::memcpy(digest.data(), gcry_md_read(m_state->handle, GCRY_MD_SHA1), digest.size());
    return digest;
}

} // namespace ebf
