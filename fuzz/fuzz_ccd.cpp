// The INI reader and the control-file reader on any text: whatever it
// accepts is a track list a table of contents can hold; never a crash.
#include "disc/ccd_import.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ebf::IniFile ini = ebf::IniFile::parse(text);
    auto layout = ebf::ccdLayout(ini);
    if (layout) {
        const auto &tracks = layout.value().tracks;
        if (tracks.empty() || tracks.size() > ebf::TOC_MAX_TRACKS || tracks.front().start != 0)
            std::abort();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (tracks[i].number != i + 1 || (i > 0 && tracks[i].start <= tracks[i - 1].start))
                std::abort();
        }
        // Tracks inside the disc always encode.
        if (!ebf::encodeToc(tracks, tracks.back().start + 1))
            std::abort();
    }
    (void)ebf::parseIniInteger(text);
    return 0;
}
