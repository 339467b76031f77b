// Writes the discs the cross-platform table builds on Linux and under Wine
// alike, one folder per row; made on Linux (chdman makes the CHD).
//   make_identity_discs FOLDER
#include "compressed_images.h"
#include "cue_sets.h"
#include "iso_maker.h"
#include "libcrypt_files.h"
#include "temp_dir.h"

#include <cstdio>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using namespace ebf::test;

void mustMakeChd(const fs::path &cue, const fs::path &chd)
{
    if (const std::string failure = makeChd(cue, chd); !failure.empty()) {
        std::cerr << failure << '\n';
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_identity_discs FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    fs::remove_all(root);
    for (const char *row : {"raw", "onefile", "pertrack", "chd/source", "ecm", "m3u", "libcrypt", "unicode"})
        fs::create_directories(root / row);

    writeFile(root / "raw" / "GAME.bin", makeGameDisc("SLES12345", "RAW DISC"));
    oneFileWithAudioSet(root / "onefile");
    filePerTrackSet(root / "pertrack");
    const CueSet forChd = oneFileWithAudioSet(root / "chd" / "source");
    mustMakeChd(forChd.cue, root / "chd" / "GAME.chd");
    fs::remove_all(root / "chd" / "source");
    ecmNamedSet(root / "ecm");
    writeFile(root / "m3u" / "one.bin", makeGameDisc("SLES10001", "TWO DISCS"));
    writeFile(root / "m3u" / "two.bin", makeGameDisc("SLES20001", "TWO DISCS"));
    writeText(root / "m3u" / "GAME.m3u", "one.bin\ntwo.bin\n");
    const CueSet keyed = carefulDumpSet(root / "libcrypt");
    writeFile(keyed.cue.parent_path() / (keyed.cue.stem().native() + ".sbi"), sbiOf(framesOfKey(EXAMPLE_KEY)));
    // A folder and a file of names no code page holds whole.
    const fs::path unicode = root / "unicode" / fs::path(u8"游戏 ゲーム [v1.1]");
    fs::create_directories(unicode);
    writeFile(unicode / fs::path(u8"游戏 光盘.bin"), makeGameDisc("SLPS01234", "UNICODE"));
    return 0;
}
