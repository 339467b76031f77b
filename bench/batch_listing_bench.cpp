// How long listing a collection takes as it grows: N cue sets (a data
// track and an audio track each) in one folder, listed as the batch lists
// them. Twice the sets should take about twice the time.
#include "plan/batch.h"

#include "common/file_names.h"
#include "cue_sets.h"
#include "iso_maker.h"
#include "temp_dir.h"

#include <chrono>
#include <cstdio>
#include <string>

int main()
{
    using namespace ebf;
    const auto disc = test::makeGameDisc("SLUS00001", "BENCH");
    const auto audio = test::audioSectors(20, 1);
    std::printf("| cue sets | listing |\n|---|---|\n");
    for (int count : {200, 400, 800}) {
        test::TempDir dir;
        for (int n = 0; n < count; ++n) {
            const std::string name = "Game " + std::to_string(n);
            test::writeFile(dir / pathFromUtf8(name + " (Track 1).bin"), disc);
            test::writeFile(dir / pathFromUtf8(name + " (Track 2).bin"), audio);
            test::writeText(dir / pathFromUtf8(name + ".cue"),
                            "FILE \"" + name +
                                " (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                                "FILE \"" +
                                name + " (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
        }
        NullProgress silent;
        const auto start = std::chrono::steady_clock::now();
        const auto games = listGames({dir.path()}, false, silent);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("| %d (%zu games) | %.2f s |\n", count, games.size(), took.count());
    }
    return 0;
}
