#pragma once

#include <cstdint>
#include <optional>

namespace ebf {

// Times on a CD are minutes, seconds and frames (75 per second), each packed
// as binary-coded decimal in the table of contents.

inline constexpr std::uint32_t FRAMES_PER_SECOND = 75;
inline constexpr std::uint32_t FRAMES_PER_MINUTE = 60 * FRAMES_PER_SECOND;
/// The largest time BCD bytes can spell: 99:59:74.
inline constexpr std::uint32_t MAX_MSF_FRAMES = 99 * FRAMES_PER_MINUTE + 59 * FRAMES_PER_SECOND + 74;

/// 0-99 as one packed BCD byte (32 becomes 0x32).
constexpr std::uint8_t toBcd(std::uint32_t value)
{
    return static_cast<std::uint8_t>((value / 10) << 4 | (value % 10));
}

/// The value of a packed BCD byte; nullopt when a digit is above 9.
constexpr std::optional<std::uint32_t> fromBcd(std::uint8_t bcd)
{
    if ((bcd >> 4) > 9 || (bcd & 0x0F) > 9)
        return std::nullopt;
    return static_cast<std::uint32_t>((bcd >> 4) * 10 + (bcd & 0x0F));
}

/// A time as three BCD bytes.
struct Msf {
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t frame = 0;
    bool operator==(const Msf &) const = default;
};

/// `frames` (at most MAX_MSF_FRAMES) as BCD minutes, seconds and frames.
constexpr Msf framesToMsf(std::uint32_t frames)
{
    return {toBcd(frames / FRAMES_PER_MINUTE), toBcd(frames / FRAMES_PER_SECOND % 60),
            toBcd(frames % FRAMES_PER_SECOND)};
}

/// The frame count three BCD bytes spell; nullopt for a bad digit, 60 seconds
/// or more, or 75 frames or more.
constexpr std::optional<std::uint32_t> msfToFrames(Msf msf)
{
    const auto m = fromBcd(msf.minute);
    const auto s = fromBcd(msf.second);
    const auto f = fromBcd(msf.frame);
    if (!m || !s || !f || *s >= 60 || *f >= FRAMES_PER_SECOND)
        return std::nullopt;
    return *m * FRAMES_PER_MINUTE + *s * FRAMES_PER_SECOND + *f;
}

} // namespace ebf
