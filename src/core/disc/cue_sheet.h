#pragma once

#include "common/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ebf {

/// How a FILE of a cue sheet holds its sectors.
enum class CueFileType {
    Binary,   ///< raw sectors; audio as little-endian samples
    Motorola, ///< raw sectors; audio as big-endian samples
    Wave,     ///< a RIFF WAVE file whose data chunk holds the audio
};

/// The kinds of track a PS1 package can hold: raw 2,352-byte sectors.
enum class CueTrackMode {
    Mode2Raw, ///< MODE2/2352, every PS1 data track
    Mode1Raw, ///< MODE1/2352, written by hand for PS1 discs too
    Audio,    ///< AUDIO
};

/// One FILE line.
struct CueFile {
    std::string name; ///< as written, quotes removed
    CueFileType type = CueFileType::Binary;
    unsigned line = 0;
};

/// One TRACK with what follows it. Times are sectors (frames) counted from
/// the start of the track's file.
struct CueTrack {
    unsigned number = 0;
    CueTrackMode mode = CueTrackMode::Mode2Raw;
    std::size_t file = 0;                ///< index into CueSheet::files
    std::optional<std::uint32_t> index0; ///< INDEX 00: the pregap stored in the file
    std::uint32_t index1 = 0;            ///< INDEX 01: the track's start
    std::uint32_t pregap = 0;            ///< PREGAP: zero sectors no file holds
    std::uint32_t postgap = 0;           ///< POSTGAP: zero sectors no file holds
    unsigned line = 0;                   ///< the TRACK line
};

/// A cue sheet as written, checked for what a PS1 disc can be.
struct CueSheet {
    std::vector<CueFile> files;
    std::vector<CueTrack> tracks;
    /// Commands this reader does not know, with their lines; they are skipped.
    std::vector<std::pair<unsigned, std::string>> unknownCommands;
};

/// Largest cue sheet read; real ones are a few kilobytes.
inline constexpr std::size_t MAX_CUE_SHEET_SIZE = 1u << 20;

/// Parses the text of a cue sheet. Keywords are case-insensitive; CR LF,
/// LF or CR end lines; a UTF-8 byte-order mark is skipped; names may be in
/// double or single quotes or bare. REM, CATALOG, TITLE, PERFORMER,
/// SONGWRITER, FLAGS, ISRC and CDTEXTFILE are skipped, and INDEX 02 to 99.
///
/// Fails with BadCueSheet, its `reason` and `line` set (the path left to
/// the caller), for: text with NUL
/// bytes or no TRACK (not a cue sheet); a second session (REM SESSION 02);
/// a file type other than BINARY, MOTOROLA and WAVE; a track mode other
/// than MODE2/2352, MODE1/2352 and AUDIO (the reason names what the mode
/// lacks); TRACK before FILE; INDEX, PREGAP or POSTGAP outside a track;
/// track numbers that do not run 1, 2, 3, ... up to at most 99; a first
/// track that is audio; a track without INDEX 01; a repeated index; INDEX
/// 01 before INDEX 00, or before the previous track's in the same file; a
/// time that is no mm:ss:ff with ss < 60 and ff < 75.
Result<CueSheet> parseCueSheet(std::string_view text);

/// A refusal of the cue sheet `cue` (empty: the caller names it) at `line`
/// (0: the sheet as a whole), with its reason and the values it names.
Error cueSheetRefusal(const std::filesystem::path &cue, unsigned line, Reason reason, std::string found = {},
                      unsigned track = 0, std::string expected = {});

} // namespace ebf
