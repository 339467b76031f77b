#include "catalog.h"
#include "cli_texts.h"
#include "error_wording.h"
#include "command.h"
#include "common/file_names.h"
#include "exit_codes.h"
#include "failure.h"
#include "libcrypt_texts.h"
#include "terminal_progress.h"

#include "eboot/dat_file.h"
#include "eboot/verify_eboot.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

namespace ebf::cli {

namespace {

struct VerifyOptions {
    std::string package;
    std::optional<std::string> dat;
    bool json = false;
    unsigned jobs = 0;
    bool quiet = false;
};

template <std::size_t N> std::string hex(const std::array<std::uint8_t, N> &bytes)
{
    std::string out;
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

std::string crcHex(std::uint32_t crc)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", crc);
    return digits;
}

std::string faultName(SectorFault fault)
{
    switch (fault) {
    case SectorFault::Sync:
        return tr("sync pattern wrong");
    case SectorFault::Address:
        return tr("header address wrong");
    case SectorFault::Mode:
        return tr("mode neither 1 nor 2");
    case SectorFault::Edc:
        return tr("EDC wrong");
    case SectorFault::Ecc:
        return tr("ECC wrong");
    case SectorFault::None:
        break;
    }
    return tr("sound");
}

/// The error a block that does not inflate stands for.
Error inflateFailure(const BlockFinding &b)
{
    Error error{ErrorCode::Decompression, b.reason};
    error.codecError = b.codecError;
    return error;
}

/// The name of a sector fault in JSON output: stable in every language.
std::string_view faultKey(SectorFault fault)
{
    switch (fault) {
    case SectorFault::Sync:
        return "sync";
    case SectorFault::Address:
        return "address";
    case SectorFault::Mode:
        return "mode";
    case SectorFault::Edc:
        return "edc";
    case SectorFault::Ecc:
        return "ecc";
    case SectorFault::None:
        break;
    }
    return "none";
}

/// Every problem as fields, for programs: what, on which disc, where.
nlohmann::ordered_json findingsJson(const Verification &v)
{
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    if (v.keysMissing)
        findings.push_back({{"kind", "keysMissing"}, {"keys", utf8Name(*v.keysMissing)}});
    for (std::size_t d = 0; d < v.discs.size(); ++d) {
        const DiscVerification &disc = v.discs[d];
        if (disc.tocDisagrees()) {
            const IndexAgainstToc &index = *disc.index;
            nlohmann::ordered_json f{{"kind", index.lacksBlocks() ? "indexLacksBlocks" : "blocksPastToc"},
                                     {"disc", d + 1},
                                     {"storedBlocks", index.storedBlocks},
                                     {"neededBlocks", index.neededBlocks},
                                     {"discSectors", index.discSectors}};
            if (index.lacksBlocks())
                f["discSectorsMissing"] = index.discSectorsMissing();
            findings.push_back(f);
        }
        if (disc.libCryptWordDamaged)
            findings.push_back({{"kind", "libCryptWordDamaged"},
                                {"disc", d + 1},
                                {"word", libCryptKeyHex(*disc.libCryptWordDamaged)}});
        if (disc.sbiMissing())
            findings.push_back({{"kind", "sbiMissing"},
                                {"disc", d + 1},
                                {"packageKey", libCryptKeyHex(*disc.libCryptKey)},
                                {"sbi", utf8Name(disc.sbiExpected)}});
        for (TocFault fault : disc.tocFaults)
            findings.push_back({{"kind", "tocFault"}, {"disc", d + 1}, {"fault", tocFaultKey(fault)}});
        if (disc.shorterThanVolume())
            findings.push_back({{"kind", "shorterThanVolume"},
                                {"disc", d + 1},
                                {"dataSectors", disc.firstDataTrackSectors},
                                {"volumeSectors", disc.volumeSectors.value_or(0)}});
        if (disc.sbiDisagrees()) {
            nlohmann::ordered_json f{{"kind", "sbiDisagrees"}, {"disc", d + 1}, {"sbi", utf8Name(*disc.sbi)}};
            f["packageKey"] = disc.libCryptKey ? nlohmann::ordered_json(libCryptKeyHex(*disc.libCryptKey)) : nullptr;
            f["sbiKey"] = disc.sbiKey ? nlohmann::ordered_json(libCryptKeyHex(*disc.sbiKey)) : nullptr;
            if (disc.sbiError)
                f["reason"] = reasonKey(disc.sbiError->reason);
            findings.push_back(f);
        }
        for (const BlockFinding &b : disc.inspection.blocks) {
            const char *kind = b.code == ErrorCode::BlockDamaged       ? "blockChecksum"
                               : b.reason == Reason::IndexEntryDamaged ? "indexEntry"
                                                                       : "blockInflate";
            nlohmann::ordered_json f{{"kind", kind}, {"disc", d + 1}, {"block", b.block}};
            if (b.code == ErrorCode::Decompression)
                f["reason"] = reasonKey(b.reason);
            if (b.reason == Reason::Codec)
                f["codecError"] = b.codecError;
            findings.push_back(f);
        }
        for (const SectorRun &run : sectorRuns(disc.inspection.sectors))
            findings.push_back({{"kind", "sectorFault"},
                                {"disc", d + 1},
                                {"sectors", {run.first, run.last}},
                                {"fault", faultKey(run.fault)}});
    }
    return findings;
}

/// One line per problem, as `prefix` + what and where.
std::vector<std::string> problemLines(const Verification &v)
{
    std::vector<std::string> lines;
    if (v.keysMissing)
        lines.push_back(trf("{1} is missing beside the package", {utf8Name(*v.keysMissing)}));
    for (std::size_t d = 0; d < v.discs.size(); ++d) {
        const DiscVerification &disc = v.discs[d];
        const std::string prefix = v.discs.size() > 1 ? trf("disc {1}: ", {std::to_string(d + 1)}) : "";
        if (disc.tocDisagrees())
            lines.push_back(prefix + indexAgainstTocText(*disc.index));
        if (disc.libCryptWordDamaged)
            lines.push_back(prefix + trf("the header's LibCrypt word {1} holds no key: it is damaged",
                                         {libCryptKeyHex(*disc.libCryptWordDamaged)}));
        if (disc.sbiMissing())
            lines.push_back(prefix + trf("the package has the LibCrypt key {1}, but no {2} lies beside it: PC "
                                         "emulators would run the game unprotected",
                                         {libCryptKeyHex(*disc.libCryptKey), utf8Name(disc.sbiExpected.filename())}));
        for (TocFault fault : disc.tocFaults)
            lines.push_back(prefix + tocFaultText(fault));
        if (disc.shorterThanVolume())
            lines.push_back(prefix + trf("the data track holds {1} sectors, its file system spans {2}: the image "
                                         "was cut short before it was packed",
                                         {std::to_string(disc.firstDataTrackSectors),
                                          std::to_string(disc.volumeSectors.value_or(0))}));
        if (disc.sbiDisagrees()) {
            if (disc.sbiError)
                lines.push_back(prefix + trf("{1} beside the package cannot be read: {2}",
                                             {utf8Name(*disc.sbi), reasonText(*disc.sbiError)}));
            else
                lines.push_back(prefix + trf("{1} beside the package gives the LibCrypt key {2}, the package {3}",
                                             {utf8Name(*disc.sbi), libCryptKeyHex(disc.sbiKey.value_or(0)),
                                              disc.libCryptKey ? libCryptKeyHex(*disc.libCryptKey) : tr("none")}));
        }
        for (const BlockFinding &b : disc.inspection.blocks) {
            if (b.code == ErrorCode::BlockDamaged)
                lines.push_back(prefix +
                                trf("block {1} is damaged (its checksum does not match)", {std::to_string(b.block)}));
            else if (b.reason == Reason::IndexEntryDamaged)
                lines.push_back(prefix + trf("block {1}: its index entry is damaged", {std::to_string(b.block)}));
            else
                lines.push_back(prefix + trf("block {1} does not inflate ({2})",
                                             {std::to_string(b.block), reasonText(inflateFailure(b))}));
        }
        for (const SectorRun &run : sectorRuns(disc.inspection.sectors)) {
            const std::string where =
                run.first == run.last ? trf("sector {1}", {std::to_string(run.first)})
                                      : trf("sectors {1}-{2}", {std::to_string(run.first), std::to_string(run.last)});
            lines.push_back(prefix + where + ": " + faultName(run.fault));
        }
    }
    return lines;
}

/// How each disc's tracks compare with the DAT's games.
std::vector<std::optional<DatMatch>> datMatches(const DatFile &dat, const Verification &v)
{
    std::vector<std::optional<DatMatch>> matches;
    for (const DiscVerification &d : v.discs)
        matches.push_back(matchDat(dat, d.tracks));
    return matches;
}

std::vector<std::string> datLines(const std::optional<DatMatch> &m, const std::vector<TrackDigests> &tracks)
{
    if (!m)
        return {tr("DAT: no game in it has any of these tracks")};
    if (m->complete)
        return {trf("DAT: \"{1}\", all {2} tracks match", {m->game->name, std::to_string(tracks.size())})};
    std::vector<std::string> lines{trf("DAT: no game matches every track; nearest \"{1}\":", {m->game->name})};
    for (std::size_t t = 0; t < tracks.size(); ++t)
        lines.push_back(m->tracks[t] ? trf("  track {1}: matches \"{2}\"",
                                           {std::to_string(tracks[t].number), m->game->roms[*m->tracks[t]].name})
                                     : trf("  track {1}: matches no file of it", {std::to_string(tracks[t].number)}));
    return lines;
}

int runVerify(const VerifyOptions &o)
{
    auto loaded = loadEboot(pathFromUtf8(o.package));
    if (!loaded)
        return o.json ? reportFailureAsJson(loaded.error(), {{"sound", false}}) : reportFailure(loaded.error());
    std::optional<DatFile> dat;
    if (o.dat) {
        auto read = readDatFile(pathFromUtf8(*o.dat));
        if (!read)
            return reportFailure(read.error());
        dat = std::move(read).value();
    }
    installInterruptHandler();
    TerminalProgress progress(o.quiet || o.json);
    auto verified = verifyEboot(loaded.value(), progress, o.jobs);
    progress.finish();
    if (!verified)
        return reportFailure(verified.error());
    const Verification &v = verified.value();
    const std::vector<std::string> problems = problemLines(v);
    const auto matches = dat ? datMatches(*dat, v) : std::vector<std::optional<DatMatch>>{};
    const bool datAgrees = std::all_of(matches.begin(), matches.end(), [](const auto &m) { return m && m->complete; });
    const int status = v.sound() && datAgrees ? EXIT_OK : EXIT_FAILED;

    if (o.json) {
        nlohmann::ordered_json j;
        j["sound"] = v.sound();
        j["findings"] = findingsJson(v);
        j["discs"] = nlohmann::ordered_json::array();
        for (const DiscVerification &d : v.discs) {
            nlohmann::ordered_json disc{{"blocks", d.blocks},
                                        {"checksumsRecorded", d.inspection.blocksWithChecksum},
                                        {"tracks", nlohmann::ordered_json::array()}};
            for (const TrackDigests &t : d.tracks)
                disc["tracks"].push_back({{"number", t.number},
                                          {"type", t.type == TrackType::Audio ? "audio" : "data"},
                                          {"size", t.bytes},
                                          {"crc32", crcHex(t.crc32)},
                                          {"md5", hex(t.md5)},
                                          {"sha1", hex(t.sha1)}});
            if (dat) {
                const auto &m = matches[j["discs"].size()];
                nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
                for (std::size_t t = 0; m && t < m->tracks.size(); ++t)
                    tracks.push_back(m->tracks[t] ? nlohmann::ordered_json(m->game->roms[*m->tracks[t]].name)
                                                  : nullptr);
                disc["dat"] = {{"game", m ? nlohmann::ordered_json(m->game->name) : nullptr},
                               {"complete", m && m->complete},
                               {"tracks", tracks}};
            }
            j["discs"].push_back(disc);
        }
        std::cout << j.dump(2) << '\n';
        return status;
    }

    for (const std::string &line : problems)
        std::cout << line << '\n';
    for (std::size_t d = 0; d < v.discs.size(); ++d) {
        const DiscVerification &disc = v.discs[d];
        if (v.discs.size() > 1)
            std::cout << trf("Disc {1}:", {std::to_string(d + 1)}) << '\n';
        if (disc.inspection.blocksWithChecksum == 0 && disc.blocks > 0)
            std::cout << tr("Block checksums are not recorded in this package; the blocks were checked by inflating "
                            "them only.")
                      << '\n';
        for (const TrackDigests &t : disc.tracks)
            std::cout << trf("Track {1}  {2}  {3} bytes  crc32 {4}  md5 {5}  sha1 {6}",
                             {(t.number < 10 ? "0" : "") + std::to_string(t.number),
                              t.type == TrackType::Audio ? tr("audio") : tr("data "), std::to_string(t.bytes),
                              crcHex(t.crc32), hex(t.md5), hex(t.sha1)})
                      << '\n';
        if (dat)
            for (const std::string &line : datLines(matches[d], disc.tracks))
                std::cout << line << '\n';
    }
    std::size_t blocks = 0;
    for (const DiscVerification &d : v.discs)
        blocks += d.blocks;
    if (problems.empty())
        std::cout << trf("Verified: {1} blocks, every one inflates and every data sector is whole.",
                         {std::to_string(blocks)})
                  << '\n';
    else
        std::cout << trf(problems.size() == 1 ? "{1} problem found in {2} blocks."
                                              : "{1} problems found in {2} blocks.",
                         {std::to_string(problems.size()), std::to_string(blocks)})
                  << '\n';
    return status;
}

} // namespace

Command addVerifyCommand(CLI::App &app)
{
    auto options = std::make_shared<VerifyOptions>();
    CLI::App *cmd = app.add_subcommand(
        "verify", tr("Check an EBOOT.PBP: every block, its checksum, the TOC and every data sector; track checksums"));
    cmd->add_option("EBOOT", options->package, tr("the package"))->required();
    cmd->add_flag("--json", options->json, tr("print one JSON object"));
    cmd->add_option("--dat", options->dat,
                    tr("Logiqx XML DAT file to match the tracks against (size and SHA-1, else CRC-32); exit 1 unless "
                       "a game matches every track"))
        ->type_name("FILE");
    cmd->add_option("-j,--jobs", options->jobs, tr("worker threads (0: one per core)"))->capture_default_str();
    cmd->add_flag("-q,--quiet", options->quiet, tr("no progress bar"));
    return {cmd, [options] { return runVerify(*options); }};
}

} // namespace ebf::cli
