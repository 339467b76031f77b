/*
 * Turns a cue sheet into one continuous run of sectors and answers which sheets and files belong
 * together. CueSheetDisc::open works in two passes: it first resolves and opens the files and
 * counts their sectors, then lays out the tracks as segments, since a track's end can depend on
 * the size of its file. Segments refer to files by their position in the sheet, so that order is
 * kept throughout. The lookups from image to sheet and from sheet to files use the same name
 * resolution as open, so they agree with it on which file a name means.
 */
#include "disc/cue_disc.h"

#include "common/file_names.h"
#include "disc/ecm_file.h"
#include "formats/byte_order.h"

#include <algorithm>
#include <array>

namespace ebf {

namespace {

// Counts .cue files, not folder entries. In a folder with more of them, the ones examined depend
// on the order in which the system lists the folder.
constexpr std::size_t MAX_CUE_SHEETS_SCANNED = 300;
// Bounds the chunk walk: an empty chunk advances it by only 8 bytes, so a large file could
// otherwise take millions of small reads.
constexpr unsigned MAX_WAVE_CHUNKS = 1000;

bool isRegularFile(const std::filesystem::path &path)
{
    // With an error code, a missing or unreachable path gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

Result<std::string> readCueText(const std::filesystem::path &cue)
{
    auto file = File::openRead(cue);
    if (!file)
        return file.error();
    auto size = file.value().size();
    if (!size)
        return size.error();
    // The size is checked before the buffer is allocated, so a huge file under a .cue name costs
    // no memory.
    if (size.value() > MAX_CUE_SHEET_SIZE)
        return cueSheetRefusal(cue, 0, Reason::CueTooLarge, std::to_string(size.value()));
    std::string text(static_cast<std::size_t>(size.value()), '\0');
    if (Status st = file.value().readExactAt(0, std::span(reinterpret_cast<std::uint8_t *>(text.data()), text.size()));
        !st)
        return st.error();
    return text;
}

/// Where the samples of a WAVE file lie.
struct WaveData {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

/// Finds the data chunk of a 44.1 kHz 16-bit stereo PCM file; the reason
/// otherwise.
Result<WaveData> findWaveData(const File &file, std::uint64_t fileSize)
{
    auto bad = [](Reason why) { return Error{ErrorCode::BadCueSheet, why}; };
    std::array<std::uint8_t, 12> riff{};
    if (!file.readExactAt(0, riff) || !std::equal(riff.begin(), riff.begin() + 4, "RIFF") ||
        !std::equal(riff.begin() + 8, riff.end(), "WAVE"))
        return bad(Reason::WaveNotRiff);
    bool formatChecked = false;
    std::uint64_t at = riff.size();
    // A chunk needs 8 bytes of header inside the file. The position is 64-bit, so adding 32-bit
    // lengths over at most 1000 chunks cannot wrap it.
    for (unsigned chunk = 0; chunk < MAX_WAVE_CHUNKS && at + 8 <= fileSize; ++chunk) {
        std::array<std::uint8_t, 8> head{};
        if (!file.readExactAt(at, head))
            break;
        const std::uint32_t length = readU32Le(head, 4);
        const std::string id(head.begin(), head.begin() + 4);
        if (id == "fmt ") {
            std::array<std::uint8_t, 16> fmt{};
            // A longer fmt chunk is accepted and only its first 16 bytes are read, which hold all
            // the fields checked here.
            if (length < fmt.size() || !file.readExactAt(at + 8, fmt))
                return bad(Reason::WaveFormatDamaged);
            const unsigned format = readU16Le(fmt, 0);
            const unsigned channels = readU16Le(fmt, 2);
            const std::uint32_t rate = readU32Le(fmt, 4);
            const unsigned bits = readU16Le(fmt, 14);
            // Format 1 is plain PCM. The extensible format tag is refused too, even when the
            // samples it describes are 16-bit PCM.
            if (format != 1 || channels != 2 || rate != 44100 || bits != 16)
                return bad(Reason::WaveNotCdAudio);
            formatChecked = true;
        } else if (id == "data") {
            // The walk ends at the data chunk, so a fmt chunk that comes after it is not looked
            // for.
            if (!formatChecked)
                return bad(Reason::WaveNoFormat);
            const std::uint64_t offset = at + 8;
            // The declared length is cut to what the file holds. With a 1000-byte file, data at
            // offset 44 and a declared length of 5000, the size becomes 956.
            return WaveData{offset, std::min<std::uint64_t>(length, fileSize - offset)};
        }
        // A chunk of length 5 takes 8 + 5 + 1 = 14 bytes; without the pad byte the next header
        // would be read one byte early.
        at += 8 + std::uint64_t{length} + (length & 1u); // chunks are padded to even lengths
    }
    return bad(Reason::WaveNoData);
}

/// What a FILE of the sheet gives the disc.
struct OpenedFile {
    std::shared_ptr<const TrackFile> file;
    std::uint32_t sectors = 0; ///< sectors, a partial last one included
};

/// Looks `name` up as written, then in any case; fails with the reason.
Result<ResolvedCueFile> lookUp(const std::filesystem::path &folder, const std::string &name)
{
    const std::filesystem::path exact = pathWrittenIn(folder, name);
    if (isRegularFile(exact)) {
        // A folder that finds names in any case opens it, but the sheet
        // still names it wrongly for one that does not.
        std::filesystem::path spelled = spelledAsOnDisk(exact);
        // Compares the last part of the path only; a folder written in another case raises no
        // notice.
        const bool differs = spelled.filename() != exact.filename();
        return ResolvedCueFile{std::move(spelled), differs};
    }
    // A folder, a device or a FIFO under that name is named as such: the
    // user looks for a file that is there, only of the wrong kind.
    if (const auto type = fileTypeAt(exact); type && *type != FileType::Regular) {
        Error error{ErrorCode::NotRegularFile, {}, exact};
        error.fileType = *type;
        return error;
    }

    std::error_code ec;
    std::filesystem::path lookIn = exact.parent_path();
    // The sheet may carry folders from another computer. When they do not exist here, the search
    // falls back to the sheet's own folder and uses just the last part of the name.
    if (!std::filesystem::is_directory(lookIn, ec))
        lookIn = folder;
    const auto found = filesNamedInFolder(lookIn, utf8Name(exact.filename()));
    if (found.size() == 1)
        return ResolvedCueFile{found.front(), true};
    // The caller adds the sheet and the line.
    return cueSheetRefusal({}, 0, found.size() > 1 ? Reason::CueFileAmbiguous : Reason::CueFileNotFound, name, 0,
                           utf8Name(lookIn));
}

/// Opens what a FILE line names as the bytes it gives: an ECM file decoded,
/// any other whole.
Result<std::shared_ptr<const TrackFile>> openTrackFile(const std::filesystem::path &path)
{
    // The extension alone decides; the content is not probed.
    if (lowerExtension(path) == ".ecm") {
        auto ecm = EcmFile::open(path);
        if (!ecm)
            return ecm.error();
        return std::shared_ptr<const TrackFile>(std::move(ecm).value());
    }
    auto plain = PlainTrackFile::open(path);
    if (!plain)
        return plain.error();
    return std::shared_ptr<const TrackFile>(std::move(plain).value());
}

} // namespace

Result<ResolvedCueFile> resolveCueFileName(const std::filesystem::path &folder, const std::string &name)
{
    auto found = lookUp(folder, name);
    if (found || found.error().reason != Reason::CueFileNotFound)
        return found;
    // Sets are often kept with the image as "Game.bin.ecm" beside a cue
    // sheet that names "Game.bin".
    auto ecm = lookUp(folder, name + ".ecm");
    // Returns the first error, so the message names the file as the sheet writes it and not the
    // ".ecm" tried after it.
    if (!ecm)
        return found;
    ecm.value().ecmStandIn = true;
    return ecm;
}

Result<std::shared_ptr<CueSheetDisc>> CueSheetDisc::open(const std::filesystem::path &cue,
                                                         std::vector<DiscNotice> &notices)
{
    auto text = readCueText(cue);
    if (!text)
        return text.error();
    auto parsed = parseCueSheet(text.value());
    if (!parsed) {
        Error error = parsed.error();
        // The parser sees text only, so the path is filled in here.
        error.path = cue;
        return error;
    }
    const CueSheet &sheet = parsed.value();
    for (const auto &[line, command] : sheet.unknownCommands)
        notices.push_back({DiscNotice::Kind::UnknownCueCommand, cue, line, 0, command});

    // A bare "game.cue" has an empty parent path, which cannot be listed as a folder; "." stands
    // for the current one.
    const std::filesystem::path folder = cue.parent_path().empty() ? "." : cue.parent_path();
    std::error_code ec;
    std::vector<OpenedFile> files;
    for (const CueFile &f : sheet.files) {
        auto resolved = resolveCueFileName(folder, f.name);
        // A folder or a device under the name is said as such, with its path.
        if (!resolved && resolved.error().code == ErrorCode::NotRegularFile)
            return resolved.error();
        if (!resolved) {
            // The lookup knows neither the sheet nor the line, so both are added before the error
            // leaves.
            Error error = resolved.error();
            error.path = cue;
            error.line = f.line;
            return error;
        }
        const std::filesystem::path &path = resolved.value().path;
        // Compares the files themselves, not their spelling, so another path to the same sheet is
        // caught too. If the comparison fails, the result is false and opening goes on.
        if (std::filesystem::equivalent(path, cue, ec))
            return cueSheetRefusal(cue, f.line, Reason::CueNamesItself);
        if (resolved.value().caseDiffers)
            notices.push_back({DiscNotice::Kind::FileNameCaseDiffers, cue, f.line, 0, f.name, utf8Name(path)});
        if (resolved.value().ecmStandIn)
            notices.push_back({DiscNotice::Kind::EcmStandsIn, cue, f.line, 0, f.name, utf8Name(path)});
        OpenedFile opened;
        if (f.type == CueFileType::Wave) {
            auto file = File::openRead(path);
            if (!file)
                return file.error();
            auto size = file.value().size();
            if (!size)
                return size.error();
            auto data = findWaveData(file.value(), size.value());
            if (!data) {
                Error error = data.error();
                error.path = cue;
                error.line = f.line;
                error.found = utf8Name(path);
                return error;
            }
            // The track file begins at the first sample, so INDEX times count from the audio and
            // not from the RIFF header.
            opened.file =
                std::make_shared<PlainTrackFile>(std::move(file).value(), data.value().offset, data.value().size);
        } else {
            auto file = openTrackFile(path);
            if (!file)
                return file.error();
            opened.file = std::move(file).value();
            if (const std::uint64_t bytes = opened.file->size(); bytes % RAW_SECTOR_SIZE != 0)
                notices.push_back({DiscNotice::Kind::PaddedLastSector, path, 0, 0, std::to_string(bytes),
                                   std::to_string(bytes % RAW_SECTOR_SIZE)});
        }
        // Rounds up: 4,704,100 bytes are 2000 whole sectors and 100 bytes over, which makes 2001.
        const std::uint64_t sectors = (opened.file->size() + RAW_SECTOR_SIZE - 1) / RAW_SECTOR_SIZE;
        if (sectors > UINT32_MAX / 2)
            return cueSheetRefusal(cue, f.line, Reason::CueFileTooLarge, utf8Name(path));
        opened.sectors = static_cast<std::uint32_t>(sectors);
        files.push_back(std::move(opened));
    }

    std::vector<DiscSegment> segments;
    std::vector<DiscTrack> tracks;
    // Sectors laid out so far, and so the disc sector where the next run starts. It is 64-bit so
    // that the limit check after each track sees the true sum.
    std::uint64_t position = 0;
    // Appends a run at the current position and moves past it. No file means zeros, and an empty
    // run leaves no segment behind.
    auto addRun = [&](std::optional<std::size_t> file, std::uint64_t offset, std::uint32_t count, bool swap) {
        if (count == 0)
            return;
        segments.push_back(DiscSegment{static_cast<std::uint32_t>(position), count, file, offset, swap});
        position += count;
    };
    for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
        const CueTrack &t = sheet.tracks[i];
        const OpenedFile &f = files[t.file];
        const bool firstInFile = i == 0 || sheet.tracks[i - 1].file != t.file;
        const bool lastInFile = i + 1 == sheet.tracks.size() || sheet.tracks[i + 1].file != t.file;
        // An empty file with INDEX 01 at 0 is let through here, so that a lone track in it is
        // reported as empty and not as beyond the file.
        if (t.index1 >= f.sectors && !(t.index1 == 0 && f.sectors == 0))
            return cueSheetRefusal(cue, t.line, Reason::CueTrackBeyondFile, std::to_string(t.index1), t.number,
                                   std::to_string(f.sectors));
        // A next track whose index lies past the file's end can push this end too far; that
        // track's own INDEX 01 check then refuses the sheet.
        const std::uint32_t end =
            lastInFile ? f.sectors : sheet.tracks[i + 1].index0.value_or(sheet.tracks[i + 1].index1);
        // Also keeps the subtraction end - index1 below from wrapping, for instance when the next
        // INDEX 00 lies before this INDEX 01.
        if (end <= t.index1)
            return cueSheetRefusal(cue, t.line, Reason::CueTrackEmpty, {}, t.number);
        const bool swap = sheet.files[t.file].type == CueFileType::Motorola && t.mode == CueTrackMode::Audio;
        // Takes sectors of the track's file: sector 150 becomes byte offset 352,800.
        auto fileRun = [&](std::uint32_t from, std::uint32_t count) {
            addRun(t.file, std::uint64_t{from} * RAW_SECTOR_SIZE, count, swap);
        };

        std::uint32_t pregapInFile = 0;
        // INDEX 00 at 1000 and INDEX 01 at 1150 give 150 sectors. The subtraction relies on the
        // parser refusing an INDEX 01 before INDEX 00. A later track without INDEX 00 gets none,
        // as the sectors before it belong to the previous track.
        if (t.index0)
            pregapInFile = t.index1 - *t.index0;
        else if (firstInFile)
            pregapInFile = t.index1; // sectors before INDEX 01 at a file's start are its pregap
        std::uint32_t virtualPregap = t.pregap;
        if (virtualPregap > 0 && t.index0) {
            notices.push_back({DiscNotice::Kind::PregapIgnored, cue, t.line, t.number});
            virtualPregap = 0;
        }
        // Track 1's pregap lies before sector 0 of the disc: it is never
        // stored, and the round trip cannot give it back, so the user hears of it.
        if (i == 0) {
            if (pregapInFile > 0)
                notices.push_back(
                    {DiscNotice::Kind::FirstPregapLeftOut, cue, t.line, t.number, std::to_string(pregapInFile)});
            pregapInFile = 0;
            virtualPregap = 0;
        }
        // The order of these calls is the order on the disc. After 1000 sectors, a track with
        // PREGAP 150 gets zeros at 1000 to 1149 and starts at 1150.
        addRun(std::nullopt, 0, virtualPregap, false);
        fileRun(t.index1 - pregapInFile, pregapInFile);
        // Must come after both pregap runs and before the data, because position is the sector of
        // INDEX 01 only at this point.
        tracks.push_back(DiscTrack{t.number, t.mode == CueTrackMode::Audio ? TrackType::Audio : TrackType::Data,
                                   static_cast<std::uint32_t>(position), virtualPregap + pregapInFile});
        fileRun(t.index1, end - t.index1);
        addRun(std::nullopt, 0, t.postgap, false);
        if (position > UINT32_MAX / 2)
            return cueSheetRefusal(cue, t.line, Reason::CueDiscTooLarge);
    }
    std::vector<std::shared_ptr<const TrackFile>> opened;
    opened.reserve(files.size());
    // Keeps the order of the FILE lines, since the segments hold indexes into this list.
    for (OpenedFile &f : files)
        opened.push_back(std::move(f.file));
    // The byte size counts whole sectors, so a partial last sector of a file is included at full
    // length.
    return std::shared_ptr<CueSheetDisc>(
        new CueSheetDisc(cue, std::move(opened), std::move(segments), std::move(tracks), position * RAW_SECTOR_SIZE));
}

std::vector<std::filesystem::path> CueSheetDisc::filePaths() const
{
    std::vector<std::filesystem::path> paths;
    for (const auto &file : files())
        paths.push_back(file->path());
    return paths;
}

CueSheetsNaming findCueSheetsNaming(const std::filesystem::path &image)
{
    CueSheetsNaming result;
    std::error_code ec;
    const std::filesystem::path folder = image.parent_path().empty() ? "." : image.parent_path();
    const std::string imageName = lowerAscii(utf8Name(image.filename()));
    std::vector<std::filesystem::path> cues;
    // An error while listing ends the loop, and the sheets found until then are still used.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lowerExtension(it->path()) == ".cue" && isRegularFile(it->path()))
            cues.push_back(it->path());
        if (cues.size() >= MAX_CUE_SHEETS_SCANNED)
            break;
    }
    // Sorting makes the choice between several sheets independent of the order in which the folder
    // is listed.
    std::sort(cues.begin(), cues.end());
    std::vector<std::filesystem::path> describing;
    for (const auto &cue : cues) {
        auto text = readCueText(cue);
        if (!text)
            continue;
        auto sheet = parseCueSheet(text.value());
        if (!sheet)
            continue;
        bool names = false;
        for (const CueFile &f : sheet.value().files) {
            std::string portable = f.name;
            // Without this, "rips\Game.bin" would count as a single file name on systems where the
            // backslash is no separator.
            std::replace(portable.begin(), portable.end(), '\\', '/');
            // An ECM image answers to the name of the file it stands for.
            const std::string named = lowerAscii(utf8Name(pathFromUtf8(portable).filename()));
            // A cheap comparison of names that spares looking up files which cannot be the image.
            // An image "Game.bin.ecm" passes for a sheet that names "Game.bin".
            if (named != imageName && named + ".ecm" != imageName)
                continue;
            auto path = resolveCueFileName(folder, f.name);
            // A matching name is not enough: the sheet may mean a file in a subfolder, or
            // "Game.bin" itself when both it and "Game.bin.ecm" exist.
            if (path && std::filesystem::equivalent(path.value().path, image, ec))
                names = true;
        }
        if (!names)
            continue;
        // Counts FILE lines, so a sheet that names the image twice is taken as a set. The first
        // set in sorted order is kept.
        if (sheet.value().files.size() > 1) {
            if (!result.setOf)
                result.setOf = cue;
        } else {
            describing.push_back(cue);
        }
    }
    for (const auto &cue : describing) {
        if (lowerAscii(utf8Name(cue.stem())) == lowerAscii(utf8Name(image.stem())))
            result.describing = cue;
    }
    // A single candidate is taken whatever its name. With several and none named like the image,
    // describing stays empty rather than picking one.
    if (!result.describing && describing.size() == 1)
        result.describing = describing.front();
    return result;
}

// Resolves names without opening the files, so a listed file may still be refused by
// CueSheetDisc::open.
std::vector<std::filesystem::path> filesOfCueSheet(const std::filesystem::path &cue)
{
    std::vector<std::filesystem::path> files;
    auto text = readCueText(cue);
    if (!text)
        return files;
    auto sheet = parseCueSheet(text.value());
    if (!sheet)
        return files;
    const std::filesystem::path folder = cue.parent_path().empty() ? "." : cue.parent_path();
    for (const CueFile &f : sheet.value().files) {
        if (auto path = resolveCueFileName(folder, f.name))
            files.push_back(path.value().path);
    }
    return files;
}

} // namespace ebf
