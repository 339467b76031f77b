#pragma once

#include "formats/toc.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ebf::test {

/// A disc written as a cue sheet and its files, with what a reader must
/// make of it.
struct CueSet {
    std::filesystem::path cue;
    std::vector<std::uint8_t> disc; ///< the disc's sectors, in order
    std::vector<DiscTrack> tracks;  ///< where its tracks start, with their stored pregaps
};

/// "mm:ss:ff" for a count of sectors.
std::string msf(std::uint32_t sectors);

/// `count` sectors of pseudo-random audio.
std::vector<std::uint8_t> audioSectors(std::uint32_t count, std::uint32_t seed);

/// A data track of `sectors` raw Mode 2 sectors that opens as a PS1 disc
/// (an ISO 9660 volume named "CUE GAME", SYSTEM.CNF booting SLUS_012.34).
std::vector<std::uint8_t> dataTrack(std::uint32_t sectors = 40);

/// The layouts met in the wild, written into `folder` (see each):
CueSet oneDataTrackSet(const std::filesystem::path &folder);
/// Data and two audio tracks in one file, each audio track with its
/// 2-second pregap between INDEX 00 and INDEX 01.
CueSet oneFileWithAudioSet(const std::filesystem::path &folder);
/// The same disc as one file per track, as preservation sets name them:
/// "Game (Track 1).bin" ..., each audio file starting with its pregap.
CueSet filePerTrackSet(const std::filesystem::path &folder);
/// One file; the audio track's pregap is a PREGAP line (in no file).
CueSet pregapLineSet(const std::filesystem::path &folder);
/// The audio track in a MOTOROLA (big-endian) file.
CueSet motorolaSet(const std::filesystem::path &folder);
/// The audio track as a WAVE file whose data is no whole number of sectors.
CueSet waveSet(const std::filesystem::path &folder);
/// oneFileWithAudioSet's disc kept as "game.bin.ecm", the cue sheet naming
/// that file.
CueSet ecmNamedSet(const std::filesystem::path &folder);
/// The same, the cue sheet naming "game.bin", which is missing: only its
/// ".ecm" lies beside it, as sets are often kept.
CueSet ecmStandInSet(const std::filesystem::path &folder);

/// A disc as a careful dump has it, one file per track: a data track whose
/// sectors carry right EDC and ECC (so compressors that drop them can), with
/// random user data in most, a few Form 2 sectors and one that is no
/// sector at all; then two audio tracks with their pregaps, of lengths that
/// are no multiple of 4. `breakEcc` spoils the ECC of every Form 1 sector.
CueSet carefulDumpSet(const std::filesystem::path &folder, bool breakEcc = false);

/// A RIFF WAVE file holding `samples` as its data chunk.
std::vector<std::uint8_t> waveFile(const std::vector<std::uint8_t> &samples, unsigned channels = 2,
                                   std::uint32_t rate = 44100, unsigned bits = 16);

/// Writes `text` to `path`.
void writeText(const std::filesystem::path &path, const std::string &text);

} // namespace ebf::test
