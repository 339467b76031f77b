#include "plan/dat_file.h"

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
