#include "command.h"
#include "exit_codes.h"
#include "failure.h"

#include "common/messages.h"
#include "eboot/load_eboot.h"
#include "formats/pbp.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace ebf::cli {

namespace {

struct InfoOptions {
    std::string package;
    bool json = false;
};

struct SectionRow {
    const char *name;
    std::uint64_t offset;
    std::uint64_t length;
    bool present;
};

std::vector<SectionRow> sectionRows(const LoadedPackage &p)
{
    const LoadedEboot &o = p.offsets;
    const std::array<std::uint32_t, 5> offsets{o.Icon0Offset, o.Icon1Offset, o.Pic0Offset, o.Pic1Offset, o.Snd0Offset};
    const std::array<const char *, 5> names{"ICON0", "ICON1", "PIC0", "PIC1", "SND0"};
    std::vector<SectionRow> rows{
        {"PARAM.SFO", PBP_PARAM_SFO_POSITION, PBP_ICON0_POSITION - PBP_PARAM_SFO_POSITION, true}};
    for (std::size_t i = 0; i < 5; ++i)
        rows.push_back({names[i], offsets[i], p.sectionLengths[i], p.sectionLengths[i] > 0});
    rows.push_back({"DATA.PSP", o.DataPspOffset, std::uint64_t{o.DataPsarOffset} - o.DataPspOffset, true});
    rows.push_back({"DATA.PSAR", o.DataPsarOffset, p.fileSize - o.DataPsarOffset, true});
    return rows;
}

std::string tocHex(const TocEntry &e)
{
    std::string out;
    char digits[4];
    for (std::uint8_t b : e.toBytes()) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        if (!out.empty())
            out.push_back(' ');
        out += digits;
    }
    return out;
}

struct TrackRow {
    unsigned number;
    const char *type;
    std::uint32_t start;
    std::uint32_t length;
};

/// The disc's sectors as the TOC gives them, else every stored sector.
std::uint32_t discSectors(const LoadedPackage &p)
{
    return p.disc.sectorCount.value_or(p.blockCount * (ISO_BLOCK_SIZE / RAW_SECTOR_SIZE));
}

std::vector<TrackRow> trackRows(const LoadedPackage &p)
{
    std::vector<TrackRow> rows;
    const auto &tracks = p.disc.tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::uint32_t end = i + 1 < tracks.size() ? tracks[i + 1].start : discSectors(p);
        rows.push_back({tracks[i].number, tracks[i].type == TrackType::Audio ? "audio" : "data", tracks[i].start,
                        end > tracks[i].start ? end - tracks[i].start : 0});
    }
    return rows;
}

const char *tocFormName(TocForm form)
{
    switch (form) {
    case TocForm::Standard:
        return "standard";
    case TocForm::Empty:
        return "empty";
    case TocForm::AbsoluteLeadOut:
        return "absolute-lead-out";
    case TocForm::Unrecognised:
        break;
    }
    return "unrecognised";
}

double ratioOf(const LoadedPackage &p)
{
    const double image = double(p.blockCount) * ISO_BLOCK_SIZE;
    return image > 0 ? double(p.storedBytes) / image : 0.0;
}

void printJson(const LoadedPackage &p)
{
    nlohmann::ordered_json j;
    j["path"] = p.path.string();
    j["fileSize"] = p.fileSize;
    j["title"] = p.title;
    j["gameCode"] = p.gameCode;
    j["systemLayout"] = p.systemLayout;
    nlohmann::ordered_json sections;
    for (const SectionRow &row : sectionRows(p))
        sections[row.name] = {{"offset", row.offset}, {"length", row.length}, {"present", row.present}};
    j["sections"] = sections;
    j["blocks"] = {{"count", p.blockCount},
                   {"storedBytes", p.storedBytes},
                   {"imageBytes", std::uint64_t{p.blockCount} * ISO_BLOCK_SIZE},
                   {"ratio", ratioOf(p)}};
    j["warningBytes"] = p.assets.warning.size();
    j["disc"] = {{"tocForm", tocFormName(p.disc.form)},
                 {"sectors", p.disc.sectorCount ? nlohmann::ordered_json(*p.disc.sectorCount) : nullptr}};
    j["tracks"] = nlohmann::ordered_json::array();
    for (const TrackRow &t : trackRows(p))
        j["tracks"].push_back({{"number", t.number}, {"type", t.type}, {"start", t.start}, {"length", t.length}});
    j["toc"] = nlohmann::ordered_json::array();
    for (const TocEntry &e : p.toc)
        j["toc"].push_back(tocHex(e));
    j["discs"] = nlohmann::ordered_json::array();
    for (std::size_t n = 0; n < p.discs.size(); ++n) {
        const LoadedDisc &d = p.discs[n];
        j["discs"].push_back({{"number", n + 1},
                              {"gameCode", d.gameCode},
                              {"section", d.section},
                              {"blocks", d.blockCount},
                              {"sectors", d.disc.sectorCount ? nlohmann::ordered_json(*d.disc.sectorCount) : nullptr},
                              {"tracks", d.disc.tracks.size()}});
    }
    std::cout << j.dump(2) << '\n';
}

void printText(const LoadedPackage &p)
{
    std::printf("文件:     %s (%llu 字节)\n", p.path.c_str(), static_cast<unsigned long long>(p.fileSize));
    std::printf("游戏标题: %s\n", p.title.c_str());
    std::printf("游戏ID:   %s\n", p.gameCode.c_str());
    std::printf("\n%-10s %12s %12s\n", "section", "offset", "length");
    for (const SectionRow &row : sectionRows(p)) {
        if (row.present)
            std::printf("%-10s %12llu %12llu\n", row.name, static_cast<unsigned long long>(row.offset),
                        static_cast<unsigned long long>(row.length));
        else
            std::printf("%-10s %12llu %12s\n", row.name, static_cast<unsigned long long>(row.offset), "absent");
    }
    std::printf("\nblocks:   %u\n", p.blockCount);
    std::printf("stored:   %llu bytes\n", static_cast<unsigned long long>(p.storedBytes));
    std::printf("image:    %llu bytes\n",
                static_cast<unsigned long long>(std::uint64_t{p.blockCount} * ISO_BLOCK_SIZE));
    std::printf("ratio:    %.1f%%\n", ratioOf(p) * 100.0);
    std::printf("warning:  %zu bytes\n", p.assets.warning.size());
    if (p.disc.sectorCount)
        std::printf("sectors:  %u\n", *p.disc.sectorCount);
    else
        std::printf("sectors:  %u (the TOC does not say; every stored sector)\n", discSectors(p));
    std::printf("\n%-6s %-6s %10s %10s\n", "track", "type", "start", "length");
    for (const TrackRow &t : trackRows(p))
        std::printf("%-6u %-6s %10u %10u\n", t.number, t.type, t.start, t.length);
    if (p.titleLayout) {
        std::printf("\ndiscs:    %zu\n", p.discs.size());
        std::printf("%-5s %-10s %12s %8s %10s %7s\n", "disc", "code", "section", "blocks", "sectors", "tracks");
        for (std::size_t n = 0; n < p.discs.size(); ++n) {
            const LoadedDisc &d = p.discs[n];
            std::printf("%-5zu %-10s %12u %8u %10u %7zu\n", n + 1, d.gameCode.c_str(), d.section, d.blockCount,
                        d.disc.sectorCount.value_or(d.blockCount * (ISO_BLOCK_SIZE / RAW_SECTOR_SIZE)),
                        d.disc.tracks.size());
        }
        std::printf("(blocks, tracks and TOC below: disc 1)\n");
    }
    std::printf("\nTOC:      %zu entries (%s)\n", p.toc.size(), tocFormName(p.disc.form));
    for (std::size_t i = 0; i < p.toc.size(); ++i)
        std::printf("  %3zu: %s\n", i, tocHex(p.toc[i]).c_str());
}

int runInfo(const InfoOptions &o)
{
    auto loaded = loadEboot(o.package);
    if (!loaded)
        return reportFailure(loaded.error());
    warnAboutPictures(loaded.value());
    if (o.json)
        printJson(loaded.value());
    else
        printText(loaded.value());
    return EXIT_OK;
}

} // namespace

Command addInfoCommand(CLI::App &app)
{
    auto options = std::make_shared<InfoOptions>();
    CLI::App *cmd = app.add_subcommand("info", "Show what an EBOOT.PBP holds");
    cmd->add_option("EBOOT", options->package, "the package")->required();
    cmd->add_flag("--json", options->json, "print one JSON object");
    return {cmd, [options] { return runInfo(*options); }};
}

} // namespace ebf::cli
