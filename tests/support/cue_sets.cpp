#include "cue_sets.h"

#include "disc_images.h"
#include "iso_maker.h"
#include "temp_dir.h"

#include <cstdio>

namespace ebf::test {

namespace {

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

void putLe(std::vector<std::uint8_t> &b, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// The disc of three tracks that several sets describe: data, then two
/// audio tracks each after a 2-second pregap of quiet audio.
struct ThreeTracks {
    std::vector<std::uint8_t> data = dataTrack(DATA);
    std::vector<std::uint8_t> pregap2 = audioSectors(PREGAP, 20);
    std::vector<std::uint8_t> audio2 = audioSectors(AUDIO_2, 2);
    std::vector<std::uint8_t> pregap3 = audioSectors(PREGAP, 30);
    std::vector<std::uint8_t> audio3 = audioSectors(AUDIO_3, 3);

    std::vector<std::uint8_t> disc() const
    {
        std::vector<std::uint8_t> d = data;
        for (const auto *part : {&pregap2, &audio2, &pregap3, &audio3})
            append(d, *part);
        return d;
    }
    static std::vector<DiscTrack> tracks()
    {
        return {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, DATA + PREGAP, PREGAP},
                DiscTrack{3, TrackType::Audio, DATA + PREGAP + AUDIO_2 + PREGAP, PREGAP}};
    }
};

} // namespace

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
    samples.resize(std::size_t{AUDIO_2 + 1} * RAW_SECTOR_SIZE, 0);
    append(set.disc, samples);
    writeText(set.cue, "FILE \"data.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n"
                       "FILE \"track 2.wav\" WAVE\n TRACK 02 AUDIO\n  INDEX 01 00:00:00\n");
    return set;
}

std::vector<std::uint8_t> waveFile(const std::vector<std::uint8_t> &samples, unsigned channels, std::uint32_t rate,
                                   unsigned bits)
{
    std::vector<std::uint8_t> w{'R', 'I', 'F', 'F'};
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
