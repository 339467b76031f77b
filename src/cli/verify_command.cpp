#include "catalog.h"
#include "cli_texts.h"
#include "command.h"
#include "common/file_names.h"
#include "error_wording.h"
#include "exit_codes.h"
#include "failure.h"
#include "libcrypt_texts.h"
#include "terminal_progress.h"

#include "eboot/verify_eboot.h"
#include "plan/dat_file.h"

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
                                {"fault", sectorFaultKey(run.fault)}});
    }
    return findings;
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
            return o.json ? reportFailureAsJson(read.error(), {{"sound", false}}) : reportFailure(read.error());
        dat = std::move(read).value();
    }
    installInterruptHandler();
    TerminalProgress progress(o.quiet || o.json);
    Result<DatVerification> verified = Error{ErrorCode::Internal};
    if (dat) {
        verified = verifyAgainstDat(loaded.value(), *dat, progress, o.jobs);
    } else if (auto plain = verifyEboot(loaded.value(), progress, o.jobs)) {
        verified = DatVerification{std::move(plain).value(), {}};
    } else {
        verified = plain.error();
    }
    progress.finish();
    if (!verified)
        return o.json ? reportFailureAsJson(verified.error(), {{"sound", false}}) : reportFailure(verified.error());
    const Verification &v = verified.value().verification;
    const std::vector<std::string> problems = verificationProblems(v, language());
    const std::vector<std::optional<DatMatch>> &matches = verified.value().matches;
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
            std::cout << checksumsUnrecordedWords(language()) << '\n';
        for (const TrackDigests &t : disc.tracks)
            std::cout << trf("Track {1}  {2}  {3} bytes  crc32 {4}  md5 {5}  sha1 {6}",
                             {(t.number < 10 ? "0" : "") + std::to_string(t.number),
                              t.type == TrackType::Audio ? tr("audio") : tr("data "), std::to_string(t.bytes),
                              crcHex(t.crc32), hex(t.md5), hex(t.sha1)})
                      << '\n';
        if (dat)
            for (const std::string &line : datMatchLines(matches[d], disc.tracks, language()))
                std::cout << line << '\n';
    }
    std::size_t blocks = 0;
    for (const DiscVerification &d : v.discs)
        blocks += d.blocks;
    std::cout << verificationVerdictWords(problems.size(), blocks, language()) << '\n';
    // A sound package fails only the DAT: the last line says which verdict failed.
    if (problems.empty() && !datAgrees)
        std::cout << datDisagreesWords(language()) << '\n';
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
