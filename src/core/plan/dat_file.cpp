#include "plan/dat_file.h"

#include "eboot/extract_cue.h"
#include "formats/toc.h"
#include "io/file.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace ebf {

namespace {

Error bad(const std::filesystem::path &path, Reason why, std::string found = {})
{
    Error error{ErrorCode::BadDat, why, path};
    error.found = std::move(found);
    return error;
}

template <std::size_t N> std::optional<std::array<std::uint8_t, N>> hexBytes(const char *text)
{
    const std::string s(text);
    if (s.size() != 2 * N)
        return std::nullopt;
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        unsigned value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[2 * i + k])));
            if (c >= '0' && c <= '9')
                value = value * 16 + static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
            else
                return std::nullopt;
        }
        out[i] = static_cast<std::uint8_t>(value);
    }
    return out;
}

bool isBin(const std::string &name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".bin";
}

bool equal(const DatRom &rom, const TrackDigests &track)
{
    if (rom.size != track.bytes)
        return false;
    if (rom.sha1)
        return *rom.sha1 == track.sha1;
    if (rom.crc32)
        return *rom.crc32 == track.crc32;
    return rom.md5 && *rom.md5 == track.md5;
}

} // namespace

Result<DatFile> readDatFile(const std::filesystem::path &path)
{
    auto bytes = readWholeFile(path, MAX_DAT_SIZE);
    if (!bytes) {
        if (bytes.error().code == ErrorCode::InvalidArgument)
            return bad(path, Reason::DatTooLarge, std::to_string(MAX_DAT_SIZE >> 20));
        return bytes.error();
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.value().data(), bytes.value().size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return bad(path, Reason::DatNotXml, std::to_string(parsed.offset));
    DatFile dat;
    const pugi::xml_node root = document.child("datafile");
    dat.name = root.child("header").child_value("name");
    for (const pugi::xml_node game : root.children()) {
        const std::string kind = game.name();
        if (kind != "game" && kind != "machine")
            continue;
        DatGame g;
        g.name = game.attribute("name").value();
        for (const pugi::xml_node rom : game.children("rom")) {
            DatRom r;
            r.name = rom.attribute("name").value();
            r.size = rom.attribute("size").as_ullong();
            if (auto crc = hexBytes<4>(rom.attribute("crc").value()))
                r.crc32 = std::uint32_t{(*crc)[0]} << 24 | std::uint32_t{(*crc)[1]} << 16 |
                          std::uint32_t{(*crc)[2]} << 8 | (*crc)[3];
            r.md5 = hexBytes<16>(rom.attribute("md5").value());
            r.sha1 = hexBytes<20>(rom.attribute("sha1").value());
            g.roms.push_back(std::move(r));
        }
        if (!g.roms.empty())
            dat.games.push_back(std::move(g));
    }
    if (dat.games.empty())
        return bad(path, Reason::DatNoGames);
    return dat;
}

std::vector<DatSplit> datSplits(const DatFile &dat, std::span<const DiscTrack> tracks, std::uint32_t sectors)
{
    std::vector<DatSplit> splits;
    for (const DatGame &game : dat.games) {
        std::vector<std::uint32_t> starts;
        std::uint64_t at = 0;
        bool fits = true;
        for (const DatRom &rom : game.roms) {
            if (!isBin(rom.name))
                continue;
            if (rom.size % RAW_SECTOR_SIZE != 0 || starts.size() >= tracks.size()) {
                fits = false;
                break;
            }
            starts.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(at, UINT32_MAX)));
            at += rom.size / RAW_SECTOR_SIZE;
        }
        fits = fits && starts.size() == tracks.size() && at == sectors;
        for (std::size_t t = 1; fits && t < tracks.size(); ++t) {
            const std::uint64_t end = t + 1 < starts.size() ? starts[t + 1] : sectors;
            fits = starts[t] > starts[t - 1] && tracks[t].start >= starts[t] && tracks[t].start < end;
        }
        if (!fits)
            continue;
        splits.push_back({&game, std::move(starts)});
        if (splits.size() == MAX_DAT_SPLITS)
            break;
    }
    return splits;
}

std::vector<DatSplit> datSplitsOfDisc(const DatFile &dat, const LoadedPackage &package, std::size_t disc)
{
    if (disc >= package.discs.size() || package.discs[disc].disc.tracks.empty())
        return {};
    const std::vector<TrackSpan> spans = trackSpans(package, disc);
    return spans.empty() ? std::vector<DatSplit>{} : datSplits(dat, package.discs[disc].disc.tracks, spans.back().end);
}

std::optional<std::size_t> matchingSplit(std::span<const DatSplit> splits,
                                         std::span<const std::vector<TrackDigests>> digests)
{
    for (std::size_t s = 0; s < splits.size() && s < digests.size(); ++s) {
        std::vector<const DatRom *> bins;
        for (const DatRom &rom : splits[s].game->roms)
            if (isBin(rom.name))
                bins.push_back(&rom);
        if (bins.size() != digests[s].size())
            continue;
        bool all = true;
        for (std::size_t t = 0; all && t < bins.size(); ++t)
            all = equal(*bins[t], digests[s][t]);
        if (all)
            return s;
    }
    return std::nullopt;
}

Result<DatVerification> verifyAgainstDat(const LoadedPackage &package, const DatFile &dat, ProgressSink &progress,
                                         unsigned jobs)
{
    std::vector<std::vector<DatSplit>> splits;
    std::vector<std::vector<std::vector<std::uint32_t>>> starts;
    for (std::size_t d = 0; d < package.discs.size(); ++d) {
        splits.push_back(datSplitsOfDisc(dat, package, d));
        starts.emplace_back();
        for (const DatSplit &split : splits.back())
            starts.back().push_back(split.fileStarts);
    }
    auto verified = verifyEboot(package, progress, jobs, starts);
    if (!verified)
        return verified.error();
    DatVerification result{std::move(verified).value(), {}};
    for (std::size_t d = 0; d < result.verification.discs.size(); ++d) {
        DiscVerification &disc = result.verification.discs[d];
        const std::vector<DatSplit> none;
        const std::vector<DatSplit> &mine = d < splits.size() ? splits[d] : none;
        if (const auto chosen = matchingSplit(mine, disc.splitTracks)) {
            // The DAT's cut is the disc's own: its files are what the tracks are.
            disc.tracks = disc.splitTracks[*chosen];
            DatMatch match{mine[*chosen].game, {}, true};
            for (std::size_t r = 0; r < match.game->roms.size(); ++r)
                if (isBin(match.game->roms[r].name))
                    match.tracks.push_back(r);
            result.matches.push_back(std::move(match));
        } else {
            result.matches.push_back(matchDat(dat, disc.tracks));
        }
    }
    return result;
}

std::optional<DatMatch> matchDat(const DatFile &dat, const std::vector<TrackDigests> &tracks)
{
    std::optional<DatMatch> best;
    std::size_t bestCount = 0;
    for (const DatGame &game : dat.games) {
        std::vector<std::size_t> bins;
        for (std::size_t r = 0; r < game.roms.size(); ++r)
            if (isBin(game.roms[r].name))
                bins.push_back(r);
        DatMatch m{&game, std::vector<std::optional<std::size_t>>(tracks.size()), false};
        std::size_t count = 0;
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            // The track in its own place first, else any file of the game.
            if (t < bins.size() && equal(game.roms[bins[t]], tracks[t]))
                m.tracks[t] = bins[t];
            else
                for (std::size_t r : bins)
                    if (equal(game.roms[r], tracks[t]))
                        m.tracks[t] = r;
            count += m.tracks[t] ? 1u : 0u;
        }
        m.complete = count == tracks.size() && bins.size() == tracks.size();
        if (m.complete)
            return m;
        if (count > bestCount) {
            bestCount = count;
            best = std::move(m);
        }
    }
    return best;
}

} // namespace ebf
