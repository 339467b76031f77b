// The cue sheet reader on any text: whatever it accepts is a track list a
// PS1 disc can have; never a crash.
#include "disc/cue_sheet.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    auto sheet = ebf::parseCueSheet(text);
    if (!sheet)
        return 0;
    const auto &s = sheet.value();
    if (s.tracks.empty() || s.tracks.size() > 99 || s.tracks.front().mode == ebf::CueTrackMode::Audio)
        std::abort();
    for (std::size_t i = 0; i < s.tracks.size(); ++i) {
        const ebf::CueTrack &t = s.tracks[i];
        if (t.number != i + 1 || t.file >= s.files.size() || (t.index0 && *t.index0 > t.index1))
            std::abort();
        if (i > 0 && t.file == s.tracks[i - 1].file && t.index1 <= s.tracks[i - 1].index1)
            std::abort();
    }
    return 0;
}
