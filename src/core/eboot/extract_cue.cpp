#include "eboot/extract_cue.h"
#include "common/file_names.h"

#include "eboot/disc_stream.h"
#include "eboot/extract_eboot.h"
#include "eboot/extraction_writer.h"
#include "eboot/libcrypt_sidecar.h"
#include "eboot/track_digests.h"
#include "formats/psiso.h"
#include "io/file.h"
#include "io/write_behind.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace ebf {

namespace {

std::string msf(std::uint32_t sectors)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 75 / 60, sectors / 75 % 60, sectors % 75);
    return text;
}

const LoadedDisc *discOf(const LoadedPackage &package, std::size_t disc)
{
    return disc < package.discs.size() ? &package.discs[disc] : nullptr;
}

/// The disc's tracks; a TOC that names none stands for one data track.
DecodedToc tocOf(const LoadedPackage &package, std::size_t disc)
{
    const LoadedDisc *d = discOf(package, disc);
    DecodedToc toc = d != nullptr ? d->disc : DecodedToc{};
    if (toc.tracks.empty())
        toc.tracks.push_back(DiscTrack{});
    return toc;
}

/// Sectors the set holds: the TOC's count, else every stored sector.
std::uint32_t setSectors(const LoadedPackage &package, std::size_t disc)
{
    const LoadedDisc *d = discOf(package, disc);
    const std::uint32_t blocks = d != nullptr ? d->header.blockCount() : 0;
    const std::uint32_t stored = blocks * (ISO_BLOCK_SIZE / RAW_SECTOR_SIZE);
    const auto counted = tocOf(package, disc).sectorCount;
    return counted && *counted <= stored ? *counted : stored;
}

/// Where each track's file begins: at its pregap (track 1 at sector 0).
std::vector<std::uint32_t> fileStarts(const DecodedToc &toc)
{
    std::vector<std::uint32_t> starts;
    for (const auto &span : trackFileSpans(toc.tracks, UINT32_MAX))
        starts.push_back(span.first);
    return starts;
}

std::span<const std::uint8_t> bytesOf(const std::string &text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

/// Cuts one disc's byte stream into the files of its set.
class SetWriter {
public:
    SetWriter(const LoadedPackage &package, const CueSetFiles &files)
        : m_toc(tocOf(package, files.disc)), m_end(std::uint64_t{setSectors(package, files.disc)} * RAW_SECTOR_SIZE),
          m_modes(m_toc.tracks.size(), 2)
    {
        const std::vector<std::uint32_t> starts = files.images.size() <= 1   ? std::vector<std::uint32_t>{0}
                                                  : files.fileStarts.empty() ? fileStarts(m_toc)
                                                                             : files.fileStarts;
        assert(starts.size() == files.images.size());
        for (std::uint32_t s : starts)
            m_starts.push_back(std::uint64_t{s} * RAW_SECTOR_SIZE);
    }

    /// Creates the set's files; they stay pending in `pending`.
    Status open(const CueSetFiles &files, std::vector<PendingFile> &pending)
    {
        m_first = pending.size();
        for (const auto &image : files.images) {
            auto out = PendingFile::create(image, ErrorCode::CannotCreate);
            if (!out)
                return out.error();
            pending.push_back(std::move(out).value());
        }
        m_pending = &pending;
        return {};
    }

    Status take(std::span<const std::uint8_t> bytes)
    {
        noteModes(bytes);
        while (!bytes.empty() && m_at < m_end) {
            while (m_file + 1 < m_starts.size() && m_at >= m_starts[m_file + 1])
                nextFile();
            const std::uint64_t fileEnd = m_file + 1 < m_starts.size() ? m_starts[m_file + 1] : m_end;
            const auto piece =
                bytes.first(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), fileEnd - m_at)));
            File &out = current();
            if (!m_behind)
                m_behind.emplace(out, 0);
            if (Status st = out.writeAt(m_at - m_starts[m_file], piece); !st)
                return st;
            m_at += piece.size();
            m_behind->wroteUpTo(m_at - m_starts[m_file]);
            bytes = bytes.subspan(piece.size());
        }
        return {};
    }

    Status finish()
    {
        Status st = m_behind ? m_behind->finish() : Status{};
        m_behind.reset();
        return st;
    }

    const std::vector<int> &modes() const { return m_modes; }

private:
    File &current() { return (*m_pending)[m_first + m_file].file(); }

    void nextFile()
    {
        if (m_behind)
            (void)m_behind->finish(); // the commit's own flush reports what matters
        m_behind.reset();
        ++m_file;
    }

    /// The mode byte of each data track's first sector names its cue type;
    /// `bytes` begin at m_at.
    void noteModes(std::span<const std::uint8_t> bytes)
    {
        for (std::size_t t = 0; t < m_toc.tracks.size(); ++t) {
            const std::uint64_t at = std::uint64_t{m_toc.tracks[t].start} * RAW_SECTOR_SIZE + 15;
            if (at >= m_at && at < m_at + bytes.size())
                m_modes[t] = bytes[static_cast<std::size_t>(at - m_at)];
        }
    }

    DecodedToc m_toc;
    std::uint64_t m_end;
    std::vector<int> m_modes;
    std::vector<std::uint64_t> m_starts;
    std::vector<PendingFile> *m_pending = nullptr;
    std::size_t m_first = 0;
    std::size_t m_file = 0;
    std::uint64_t m_at = 0;
    std::optional<WriteBehind> m_behind;
};

/// A disc as a BIN/CUE set: its image or track files, its cue sheet and,
/// for a disc with a LibCrypt key, its .sbi.
class CueSetWriter final : public ExtractionWriter {
public:
    CueSetWriter(const LoadedPackage &package, CueSetFiles set)
        : m_package(package), m_set(std::move(set)), m_writer(package, m_set)
    {
    }
    std::optional<std::size_t> disc() const override { return m_set.disc; }
    std::vector<std::filesystem::path> files() const override { return cueSetPaths({m_set}); }
    Status open() override
    {
        std::error_code ec;
        if (!m_set.cue.parent_path().empty())
            std::filesystem::create_directories(m_set.cue.parent_path(), ec);
        return m_writer.open(m_set, m_files);
    }
    Status take(std::span<const std::uint8_t> bytes) override { return m_writer.take(bytes); }
    Status finish(std::uint32_t) override
    {
        if (Status st = m_writer.finish(); !st)
            return st;
        // The sheet follows the modes the disc's first sectors showed.
        auto sheet = PendingFile::holding(m_set.cue, bytesOf(cueSheetText(m_package, m_set, m_writer.modes())),
                                          ErrorCode::CannotCreate);
        if (!sheet)
            return sheet.error();
        m_sheet = std::move(sheet).value();
        if (m_set.sbi) {
            auto sbi = PendingFile::holding(*m_set.sbi, serializeSbi(libCryptRecordsOf(m_package, m_set.disc)),
                                            ErrorCode::CannotCreate);
            if (!sbi)
                return sbi.error();
            m_files.push_back(std::move(sbi).value());
        }
        return {};
    }
    void report(ExtractOutcome &) const override {}
    void release(std::vector<PendingFile> &first, std::vector<PendingFile> &last) override
    {
        for (PendingFile &f : m_files)
            first.push_back(std::move(f));
        m_files.clear();
        // The sheet names the other files: it takes its name last, so a run
        // cut off leaves no sheet naming a file that is not there yet.
        if (m_sheet)
            last.push_back(std::move(*m_sheet));
        m_sheet.reset();
    }

private:
    const LoadedPackage &m_package;
    CueSetFiles m_set;
    SetWriter m_writer;
    std::vector<PendingFile> m_files;
    std::optional<PendingFile> m_sheet;
};

} // namespace

std::vector<TrackSpan> trackSpans(const LoadedPackage &package, std::size_t disc)
{
    const DecodedToc toc = tocOf(package, disc);
    const auto files = trackFileSpans(toc.tracks, setSectors(package, disc));
    std::vector<TrackSpan> spans;
    for (std::size_t i = 0; i < files.size(); ++i)
        spans.push_back({toc.tracks[i].number, toc.tracks[i].type, files[i].first, files[i].second});
    return spans;
}

CueSetFiles cueSetFiles(const LoadedPackage &package, const std::filesystem::path &cue, bool split, std::size_t disc)
{
    CueSetFiles files;
    files.disc = disc;
    files.cue = cue;
    const std::string stem = utf8Name(cue.stem());
    if (disc < package.discs.size() && libCryptKeyOfWord(package.discs[disc].header.libCryptWord))
        files.sbi = cue.parent_path() / pathFromUtf8(stem + ".sbi");
    if (!split) {
        files.images.push_back(cue.parent_path() / pathFromUtf8(stem + ".bin"));
        return files;
    }
    const std::size_t tracks = tocOf(package, disc).tracks.size();
    for (std::size_t t = 1; t <= tracks; ++t) {
        char number[8];
        std::snprintf(number, sizeof number, "%02zu", t);
        files.images.push_back(cue.parent_path() / pathFromUtf8(stem + " (Track " + number + ").bin"));
    }
    return files;
}

Result<std::vector<CueSetFiles>> cueSets(const LoadedPackage &package, const std::filesystem::path &cue, bool split,
                                         std::optional<std::size_t> disc)
{
    auto targets = discTargets(package, cue, disc);
    if (!targets)
        return targets.error();
    std::vector<CueSetFiles> sets;
    for (const DiscTarget &t : targets.value())
        sets.push_back(cueSetFiles(package, t.path, split, t.disc));
    return sets;
}

std::string cueSheetText(const LoadedPackage &package, const CueSetFiles &files, const std::vector<int> &dataModes)
{
    const DecodedToc toc = tocOf(package, files.disc);
    const bool exact = files.fileStarts.size() == toc.tracks.size();
    const std::vector<std::uint32_t> starts = exact ? files.fileStarts : fileStarts(toc);
    const bool split = files.images.size() > 1;
    std::string text;
    for (std::size_t i = 0; i < toc.tracks.size(); ++i) {
        const DiscTrack &t = toc.tracks[i];
        if (i == 0 || split)
            text += "FILE \"" + utf8Name(files.images[split ? i : 0].filename()) + "\" BINARY\r\n";
        char number[8];
        std::snprintf(number, sizeof number, "%02u", t.number);
        const bool audio = t.type == TrackType::Audio;
        const char *mode = audio ? "AUDIO" : (i < dataModes.size() && dataModes[i] == 1 ? "MODE1/2352" : "MODE2/2352");
        text += std::string("  TRACK ") + number + " " + mode + "\r\n";
        // Times count from the start of the track's file.
        const std::uint32_t base = split ? starts[i] : 0;
        // A track's pregap runs from its file's start to its INDEX 01.
        const std::uint32_t pregap = exact ? t.start - starts[i] : t.pregap;
        if (i > 0 && pregap > 0)
            text += "    INDEX 00 " + msf(t.start - pregap - base) + "\r\n";
        text += "    INDEX 01 " + msf(t.start - base) + "\r\n";
    }
    return text;
}

std::vector<SubchannelRecord> libCryptRecordsOf(const LoadedPackage &package, std::size_t disc)
{
    if (disc >= package.discs.size())
        return {};
    const auto key = libCryptKeyOfWord(package.discs[disc].header.libCryptWord);
    if (!key)
        return {};
    LibCrypt protection;
    protection.key = *key;
    // The user's own records, Q bytes and spare copies included, when the
    // file beside the package still fits the key.
    if (auto sbi = findSbiBesidePackage(package.path, disc, package.discs.size())) {
        auto beside = libCryptFromList(*sbi);
        if (beside && beside.value().key == protection.key)
            protection = std::move(beside).value();
    }
    return libCryptRecords(protection);
}

std::vector<std::filesystem::path> cueSetPaths(const std::vector<CueSetFiles> &sets)
{
    std::vector<std::filesystem::path> outputs;
    for (const CueSetFiles &set : sets) {
        outputs.insert(outputs.end(), set.images.begin(), set.images.end());
        outputs.push_back(set.cue);
        if (set.sbi)
            outputs.push_back(*set.sbi);
    }
    return outputs;
}

std::vector<std::filesystem::path> cueExtractionPaths(const std::vector<CueSetFiles> &sets, const AssetSlots &assets,
                                                      const std::filesystem::path &assetsFolder)
{
    std::vector<std::filesystem::path> outputs = cueSetPaths(sets);
    for (auto &path : assetFilePaths(assets, assetsFolder))
        outputs.push_back(std::move(path));
    return outputs;
}

std::unique_ptr<ExtractionWriter> cueSetWriter(const LoadedPackage &package, const CueSetFiles &set)
{
    return std::make_unique<CueSetWriter>(package, set);
}

Status extractCueSets(const LoadedPackage &package, const std::vector<CueSetFiles> &sets, bool replaceExisting,
                      ProgressSink &progress, unsigned jobs)
{
    if (Status st = checkOutputs(package, cueSetPaths(sets), replaceExisting); !st)
        return st;
    std::vector<std::unique_ptr<ExtractionWriter>> writers;
    writers.reserve(sets.size());
    for (const CueSetFiles &set : sets)
        writers.push_back(cueSetWriter(package, set));
    auto outcome = runWriters(package, writers, progress, jobs);
    if (!outcome)
        return outcome.error();
    return {};
}

} // namespace ebf
