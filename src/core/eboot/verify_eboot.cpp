#include "eboot/verify_eboot.h"

#include "common/file_names.h"
#include "disc/disc_probe.h"
#include "eboot/extract_cue.h"
#include "eboot/libcrypt_sidecar.h"
#include "eboot/output_folder.h"
#include "formats/psiso.h"
#include "io/file.h"

#include <algorithm>
#include <memory>

namespace ebf {

std::vector<SectorRun> sectorRuns(const std::vector<SectorFinding> &findings)
{
    std::vector<SectorRun> runs;
    for (const SectorFinding &f : findings) {
        if (!runs.empty() && runs.back().fault == f.fault && runs.back().last + 1 == f.sector)
            runs.back().last = f.sector;
        else
            runs.push_back({f.sector, f.sector, f.fault});
    }
    return runs;
}

bool DiscVerification::shorterThanVolume() const
{
    return volumeSectors && std::uint64_t{firstDataTrackSectors} + TOC_TWO_SECONDS < *volumeSectors;
}

std::optional<std::filesystem::path> keysMissingBeside(const std::filesystem::path &package)
{
    if (!isPspLayoutPackage(package))
        return std::nullopt;
    if (fileNamedInFolder(package.parent_path(), "keys.bin"))
        return std::nullopt;
    return package.parent_path() / "keys.bin";
}

Result<Verification> verifyEboot(const LoadedPackage &package, ProgressSink &progress, unsigned jobs,
                                 std::span<const std::vector<std::vector<std::uint32_t>>> splits)
{
    auto source = File::openRead(package.path);
    if (!source)
        return source.error();
    Verification result;
    result.keysMissing = keysMissingBeside(package.path);
    for (std::size_t disc = 0; disc < package.discs.size(); ++disc) {
        DiscVerification v;
        const LoadedDisc *loaded = &package.discs[disc];
        const DecodedToc &toc = loaded->disc;
        v.blocks = loaded->header.blockCount();
        v.tocForm = toc.form;
        v.index = indexAgainstToc(*loaded);
        v.tocFaults = toc.faults;
        const StoredLibCrypt stored =
            storedLibCrypt(package.path, loaded->header.libCryptWord, disc, package.discs.size());
        v.libCryptKey = stored.key;
        v.libCryptWordDamaged = stored.damagedWord;
        v.sbi = stored.sbi;
        v.sbiExpected = stored.sbiExpected;
        if (v.sbi) {
            if (auto read = libCryptFromList(*v.sbi))
                v.sbiKey = read.value().key;
            else
                v.sbiError = read.error();
        }

        const std::vector<TrackSpan> spans = trackSpans(package, disc);
        // Data sectors from each data track's INDEX 01 to the next track's pregap.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> data;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (spans[i].type != TrackType::Data)
                continue;
            const std::uint32_t from = i < toc.tracks.size() ? toc.tracks[i].start : spans[i].first;
            data.emplace_back(std::min(from, spans[i].end), spans[i].end);
        }
        v.inspection.isData = [&data](std::uint32_t sector) {
            return std::any_of(data.begin(), data.end(),
                               [sector](const auto &run) { return sector >= run.first && sector < run.second; });
        };

        const auto firstData =
            std::find_if(spans.begin(), spans.end(), [](const TrackSpan &s) { return s.type == TrackType::Data; });
        if (firstData != spans.end())
            v.firstDataTrackSectors = firstData->end - firstData->first;
        // Sector 16 of the image, caught as it streams past, for the volume's size.
        constexpr std::uint64_t PVD_AT = std::uint64_t{16} * RAW_SECTOR_SIZE;
        std::array<std::uint8_t, RAW_SECTOR_SIZE> pvd{};
        std::uint64_t streamedBytes = 0;

        std::vector<SplitDigester> others;
        if (disc < splits.size() && !spans.empty()) {
            std::vector<DiscTrack> named;
            named.reserve(spans.size());
            for (const TrackSpan &s : spans)
                named.push_back(DiscTrack{s.number, s.type, s.first, 0});
            for (const auto &starts : splits[disc])
                if (starts.size() == spans.size())
                    others.emplace_back(named, starts, spans.back().end);
        }
        TrackHasher hasher;
        std::size_t track = 0;
        std::uint64_t at = 0;
        const std::uint64_t end = spans.empty() ? 0 : std::uint64_t{spans.back().end} * RAW_SECTOR_SIZE;
        if (!spans.empty())
            hasher.start(spans.front().number, spans.front().type);
        auto streamed = streamDiscImage(
            package, source.value(), progress, jobs, disc,
            [&](std::span<const std::uint8_t> bytes) -> Status {
                if (streamedBytes < PVD_AT + RAW_SECTOR_SIZE && streamedBytes + bytes.size() > PVD_AT) {
                    const std::uint64_t from = std::max(streamedBytes, PVD_AT);
                    const std::uint64_t to = std::min(streamedBytes + bytes.size(), PVD_AT + RAW_SECTOR_SIZE);
                    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from - streamedBytes), to - from,
                                pvd.begin() + static_cast<std::ptrdiff_t>(from - PVD_AT));
                }
                streamedBytes += bytes.size();
                for (SplitDigester &other : others)
                    other.add(bytes);
                while (!bytes.empty() && at < end && track < spans.size()) {
                    const std::uint64_t trackEnd = std::uint64_t{spans[track].end} * RAW_SECTOR_SIZE;
                    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), trackEnd - at));
                    hasher.add(bytes.first(n));
                    at += n;
                    bytes = bytes.subspan(n);
                    if (at == trackEnd) {
                        v.tracks.push_back(hasher.finish());
                        if (++track < spans.size())
                            hasher.start(spans[track].number, spans[track].type);
                    }
                }
                return {};
            },
            &v.inspection);
        if (!streamed)
            return streamed.error();
        v.inspection.isData = nullptr; // it referred to this scope's runs
        for (const SplitDigester &other : others)
            v.splitTracks.push_back(other.digests());
        if (firstData == spans.begin() && streamedBytes >= PVD_AT + RAW_SECTOR_SIZE)
            v.volumeSectors = volumeSectorsOfRawPvd(pvd);
        result.discs.push_back(std::move(v));
    }
    return result;
}

} // namespace ebf
