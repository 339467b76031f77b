/*
 * Writes small discs into a folder as cue sheets with their track files, and hands back what a
 * reader should make of each. Every set builder returns a CueSet of the sheet's path, the disc's
 * bytes as 2,352-byte sectors, and its track table. Those bytes are put together in memory beside
 * the files, not read back from them, so they still hold where the files store the disc
 * differently: swapped samples, a WAVE, an ECM, or a pregap that only the sheet mentions.
 */
#include "cue_sets.h"

#include "formats/cd_sector.h"

#include "compressed_images.h"
#include "disc_images.h"
#include "iso_maker.h"
#include "temp_dir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace ebf::test {

namespace {

// Lengths in sectors, 75 to the second: 150 are the 2 seconds of a pregap.
constexpr std::uint32_t PREGAP = 150;
constexpr std::uint32_t DATA = 40;
constexpr std::uint32_t AUDIO_2 = 100;
constexpr std::uint32_t AUDIO_3 = 80;

void append(std::vector<std::uint8_t> &to, const std::vector<std::uint8_t> &bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> zeros(std::uint32_t sectors)
{
    return std::vector<std::uint8_t>(std::size_t{sectors} * RAW_SECTOR_SIZE, 0);
}

// Appends the lowest `bytes` bytes of `value`, lowest first. At most 4, since a 32-bit value
// cannot be shifted by 32 or more.
void putLe(std::vector<std::uint8_t> &b, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// The disc of three tracks that several sets describe: data, then two
/// audio tracks each after a 2-second pregap of quiet audio.
struct ThreeTracks {
    std::vector<std::uint8_t> data = dataTrack(DATA);
    // Each part has a seed of its own, so that one part given in place of another shows.
    std::vector<std::uint8_t> pregap2 = audioSectors(PREGAP, 20);
    std::vector<std::uint8_t> audio2 = audioSectors(AUDIO_2, 2);
    std::vector<std::uint8_t> pregap3 = audioSectors(PREGAP, 30);
    std::vector<std::uint8_t> audio3 = audioSectors(AUDIO_3, 3);

    // The parts in disc order: data at sectors 0 to 39, pregap 40 to 189, track 2 from 190 to 289,
    // pregap 290 to 439, track 3 from 440 to 519. tracks() must agree with it.
    std::vector<std::uint8_t> disc() const
    {
        std::vector<std::uint8_t> d = data;
        for (const auto *part : {&pregap2, &audio2, &pregap3, &audio3})
            append(d, *part);
        return d;
    }
    // A track's start is its INDEX 01, after the pregap: 190 for track 2 and 440 for track 3.
    static std::vector<DiscTrack> tracks()
    {
        return {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, DATA + PREGAP, PREGAP},
                DiscTrack{3, TrackType::Audio, DATA + PREGAP + AUDIO_2 + PREGAP, PREGAP}};
    }
};

} // namespace

// Minutes, seconds and frames as a cue sheet writes them: 190 sectors are 2 * 75 + 40, so
// "00:02:40". The disc's own 2-second lead is not added, as cue times count from the start of a
// file.
std::string msf(std::uint32_t sectors)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 75 / 60, sectors / 75 % 60, sectors % 75);
    return text;
}

std::vector<std::uint8_t> audioSectors(std::uint32_t count, std::uint32_t seed)
{
    return randomBytes(std::size_t{count} * RAW_SECTOR_SIZE, seed);
}

std::vector<std::uint8_t> dataTrack(std::uint32_t sectors)
{
    DiscLayout layout;
    layout.volumeId = "CUE GAME";
    layout.systemCnf = "BOOT = cdrom:\\SLUS_012.34;1\r\nTCB = 4\r\n";
    layout.sectors = sectors;
    return makeDiscImage(layout);
}

namespace {

/// `count` sectors of a stereo tone with a little noise: audio as FLAC
/// compresses it, unlike random bytes.
std::vector<std::uint8_t> toneSectors(std::uint32_t count, std::uint32_t seed)
{
    // A sector holds 588 stereo samples of 4 bytes; each gets one noise byte, shared by both
    // channels.
    const std::vector<std::uint8_t> noise = randomBytes(std::size_t{count} * 588, seed);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t{count} * RAW_SECTOR_SIZE);
    for (std::size_t i = 0; i < std::size_t{count} * 588; ++i) {
        const double phase = static_cast<double>(i) * (0.03 + 0.001 * seed);
        for (int channel = 0; channel < 2; ++channel) {
            // The low four bits less 8 add -8 to 7, so the sum stays well within 16 bits. The
            // second channel runs one radian ahead of the first.
            const auto sample = static_cast<std::int16_t>(9000.0 * std::sin(phase + channel) + (noise[i] & 0x0F) - 8);
            bytes.push_back(static_cast<std::uint8_t>(sample));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
        }
    }
    return bytes;
}

} // namespace

// A data track with several kinds of sector, then two tone tracks, one file each. Sectors 100 to
// 109 are Form 2 and sector 120 is no valid sector at all. With `breakEcc`, the others each get
// one wrong parity byte.
CueSet carefulDumpSet(const std::filesystem::path &folder, bool breakEcc)
{
    constexpr std::uint32_t SECTORS = 201;
    std::vector<std::uint8_t> data = dataTrack(SECTORS);
    const std::vector<std::uint8_t> noise = randomBytes(std::size_t{SECTORS} * 2048, 77);
    for (std::uint32_t s = 0; s < SECTORS; ++s) {
        const auto sector = std::span(data).subspan(std::size_t{s} * RAW_SECTOR_SIZE, RAW_SECTOR_SIZE);
        // The first 30 sectors keep what dataTrack put there, the volume descriptor at 16 among
        // it. Offset 24 is past sync (12), header (4) and sub-header (8).
        if (s >= 30)
            std::copy_n(noise.begin() + std::ptrdiff_t{s} * 2048, 2048, sector.begin() + 24);
        // The sub-header is stored twice, so both copies of the submode byte change together.
        if (s >= 100 && s < 110)
            sector[18] = sector[22] = 0x20; // Form 2
        if (s == 120) {
            std::fill(sector.begin(), sector.end(), 0x5A); // no sync, no header
            continue;
        }
        // Comes after the changes to user data and submode, which the check fields depend on, and
        // before the parity byte is spoiled, so that the damage stays.
        completeCdSector(sector);
        if (breakEcc && (sector[18] & 0x20) == 0)
            sector[CD_ECC_Q_FIELD + 5] ^= 0xFF;
    }
    const std::uint32_t audio2 = 1001;
    const std::uint32_t audio3 = 333;
    CueSet set{folder / "Careful.cue", {}, {}};
    const std::vector<std::vector<std::uint8_t>> files{data, toneSectors(PREGAP + audio2, 41),
                                                       toneSectors(PREGAP + audio3, 42)};
    std::string cue;
    for (std::size_t t = 0; t < files.size(); ++t) {
        const std::string name = "Careful (Track " + std::to_string(t + 1) + ").bin";
        writeFile(folder / pathFromUtf8(name), files[t]);
        // Taken before the append, when the disc's end is this file's first sector: 201 for track
        // 2, which then starts at 351, and 201 + 1151 = 1352 for track 3, which starts at 1502.
        const auto start = static_cast<std::uint32_t>(set.disc.size() / RAW_SECTOR_SIZE);
        append(set.disc, files[t]);
        cue += "FILE \"" + name + "\" BINARY\n  TRACK 0" + std::to_string(t + 1) +
               (t == 0 ? " MODE2/2352\n    INDEX 01 00:00:00\n"
                       : " AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
        set.tracks.push_back(t == 0
                                 ? DiscTrack{1, TrackType::Data, 0, 0}
                                 : DiscTrack{static_cast<unsigned>(t + 1), TrackType::Audio, start + PREGAP, PREGAP});
    }
    writeText(set.cue, cue);
    return set;
}

void writeText(const std::filesystem::path &path, const std::string &text)
{
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

CueSet oneDataTrackSet(const std::filesystem::path &folder)
{
    CueSet set{folder / "game.cue", dataTrack(DATA), {DiscTrack{1, TrackType::Data, 0, 0}}};
    writeFile(folder / "game.bin", set.disc);
    writeText(set.cue, "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    return set;
}

// One file holds the whole disc, so the index times run on through it: track 3 has INDEX 00 at
// 00:03:65 (sector 290) and INDEX 01 at 00:05:65 (sector 440).
CueSet oneFileWithAudioSet(const std::filesystem::path &folder)
{
    const ThreeTracks t;
    CueSet set{folder / "game.cue", t.disc(), ThreeTracks::tracks()};
    writeFile(folder / "game.bin", set.disc);
    writeText(set.cue, "FILE \"game.bin\" BINARY\r\n"
                       "  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
                       "  TRACK 02 AUDIO\r\n    INDEX 00 " +
                           msf(DATA) + "\r\n    INDEX 01 " + msf(DATA + PREGAP) +
                           "\r\n"
                           "  TRACK 03 AUDIO\r\n    INDEX 00 " +
                           msf(DATA + PREGAP + AUDIO_2) + "\r\n    INDEX 01 " + msf(DATA + 2 * PREGAP + AUDIO_2) +
                           "\r\n");
    return set;
}

// The same disc as oneFileWithAudioSet, cut before each pregap. Index times start again at zero in
// each file, so both audio tracks have INDEX 01 at 00:02:00.
CueSet filePerTrackSet(const std::filesystem::path &folder)
{
    const ThreeTracks t;
    CueSet set{folder / "Game (Europe).cue", t.disc(), ThreeTracks::tracks()};
    writeFile(folder / "Game (Europe) (Track 1).bin", t.data);
    auto two = t.pregap2;
    append(two, t.audio2);
    writeFile(folder / "Game (Europe) (Track 2).bin", two);
    auto three = t.pregap3;
    append(three, t.audio3);
    writeFile(folder / "Game (Europe) (Track 3).bin", three);
    writeText(set.cue, "FILE \"Game (Europe) (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                       "FILE \"Game (Europe) (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n"
                       "    INDEX 01 00:02:00\n"
                       "FILE \"Game (Europe) (Track 3).bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 00 00:00:00\n"
                       "    INDEX 01 00:02:00\n");
    return set;
}

// The PREGAP line asks for silence that no file holds: game.bin has 140 sectors, the disc 290.
// INDEX 01 therefore names sector 40 of the file, while the track starts at 190 on the disc.
CueSet pregapLineSet(const std::filesystem::path &folder)
{
    const auto data = dataTrack(DATA);
    const auto audio = audioSectors(AUDIO_2, 4);
    auto file = data;
    append(file, audio);
    writeFile(folder / "game.bin", file);
    CueSet set{folder / "game.cue",
               data,
               {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, DATA + PREGAP, PREGAP}}};
    append(set.disc, zeros(PREGAP));
    append(set.disc, audio);
    writeText(set.cue, "FILE game.bin BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n"
                       " TRACK 02 AUDIO\n  PREGAP 00:02:00\n  INDEX 01 " +
                           msf(DATA) + "\n");
    return set;
}

CueSet motorolaSet(const std::filesystem::path &folder)
{
    const auto data = dataTrack(DATA);
    const auto audio = audioSectors(AUDIO_2, 5);
    auto bigEndian = audio;
    // MOTOROLA files hold each 16-bit sample high byte first; the expected disc keeps the
    // unswapped bytes.
    for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2)
        std::swap(bigEndian[i], bigEndian[i + 1]);
    writeFile(folder / "data.bin", data);
    writeFile(folder / "audio.bin", bigEndian);
    CueSet set{
        folder / "game.cue", data, {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, DATA, 0}}};
    append(set.disc, audio);
    writeText(set.cue, "FILE \"data.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n"
                       "FILE \"audio.bin\" MOTOROLA\n TRACK 02 AUDIO\n  INDEX 01 00:00:00\n");
    return set;
}

CueSet waveSet(const std::filesystem::path &folder)
{
    const auto data = dataTrack(DATA);
    auto samples = randomBytes(std::size_t{AUDIO_2} * RAW_SECTOR_SIZE + 1000, 6);
    writeFile(folder / "data.bin", data);
    writeFile(folder / "track 2.wav", waveFile(samples));
    CueSet set{
        folder / "game.cue", data, {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, DATA, 0}}};
    // The samples end 1,000 bytes into a 101st sector, which the disc fills up with 1,352 zeros.
    // The WAVE was written before this, so it holds only the real samples.
    samples.resize(std::size_t{AUDIO_2 + 1} * RAW_SECTOR_SIZE, 0);
    append(set.disc, samples);
    writeText(set.cue, "FILE \"data.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n"
                       "FILE \"track 2.wav\" WAVE\n TRACK 02 AUDIO\n  INDEX 01 00:00:00\n");
    return set;
}

CueSet ecmNamedSet(const std::filesystem::path &folder)
{
    CueSet set = oneFileWithAudioSet(folder);
    std::filesystem::remove(folder / "game.bin");
    writeFile(folder / "game.bin.ecm", ecmEncode(set.disc));
    std::ifstream in(set.cue, std::ios::binary);
    std::string sheet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the FILE line names the image, and 8 is the length of "game.bin".
    sheet.replace(sheet.find("game.bin"), 8, "game.bin.ecm");
    writeText(set.cue, sheet);
    return set;
}

// The sheet still names game.bin, but only game.bin.ecm is there: unlike in ecmNamedSet, the
// reader has to find it by itself.
CueSet ecmStandInSet(const std::filesystem::path &folder)
{
    CueSet set = oneFileWithAudioSet(folder);
    std::filesystem::remove(folder / "game.bin");
    writeFile(folder / "game.bin.ecm", ecmEncode(set.disc));
    return set;
}

std::vector<std::uint8_t> waveFile(const std::vector<std::uint8_t> &samples, unsigned channels, std::uint32_t rate,
                                   unsigned bits)
{
    std::vector<std::uint8_t> w{'R', 'I', 'F', 'F'};
    // What follows this field: "WAVE" (4), the format chunk (8 + 16), the LIST chunk (8 + 6) and
    // the data chunk (8 + samples). For 1,000 bytes of samples that is 1,050.
    putLe(w, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + 6 + 8 + samples.size()), 4);
    for (char c : std::string("WAVEfmt "))
        w.push_back(static_cast<std::uint8_t>(c));
    putLe(w, 16, 4);
    putLe(w, 1, 2); // PCM
    putLe(w, channels, 2);
    putLe(w, rate, 4);
    putLe(w, rate * channels * bits / 8, 4);
    putLe(w, channels * bits / 8, 2);
    putLe(w, bits, 2);
    // A chunk of another kind first, as many tools write one.
    for (char c : std::string("LIST"))
        w.push_back(static_cast<std::uint8_t>(c));
    // With this chunk the samples begin at byte 58, not at the usual 44, so a reader has to step
    // from chunk to chunk by size.
    putLe(w, 6, 4);
    for (char c : std::string("INFOab"))
        w.push_back(static_cast<std::uint8_t>(c));
    for (char c : std::string("data"))
        w.push_back(static_cast<std::uint8_t>(c));
    putLe(w, static_cast<std::uint32_t>(samples.size()), 4);
    append(w, samples);
    return w;
}

} // namespace ebf::test
