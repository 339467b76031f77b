/*
 * Implements the `info` subcommand, from its registration to its output. addInfoCommand ties the
 * parsed options to runInfo, which loads the package once and hands it to printJson or printText.
 * Both printers only read the package and share the helpers for sections, tracks, ratio and
 * libcrypt, so the two forms cannot drift apart in those values. JSON keeps fixed English keys,
 * while the text form passes its labels through the catalog.
 */
#include "cli_texts.h"
#include "command.h"
#include "common/file_names.h"
#include "exit_codes.h"
#include "failure.h"
#include "libcrypt_texts.h"

#include "catalog.h"
#include "eboot/libcrypt_sidecar.h"
#include "eboot/load_eboot.h"
#include "eboot/verify_eboot.h"
#include "formats/pbp.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace ebf::cli {

namespace {

// Written by the option parser and read later by runInfo, so it has to outlive addInfoCommand.
struct InfoOptions {
    std::string package;
    bool json = false;
};

// The name points at a string literal and is not owned by the row.
struct SectionRow {
    const char *name;
    std::uint64_t offset;
    std::uint64_t length;
    bool present;
};

// Lists the sections in the order of their rows on screen. PARAM.SFO, DATA.PSP and DATA.PSAR get
// their lengths from the distance between neighbouring positions; the five optional sections take
// theirs from sectionLengths, where 0 means absent.
std::vector<SectionRow> sectionRows(const LoadedPackage &p)
{
    const PbpOffsets &o = p.offsets;
    // These two arrays and sectionLengths are read with one index, so their order must stay the
    // same: ICON0, ICON1, PIC0, PIC1, SND0.
    const std::array<std::uint32_t, 5> offsets{o.icon0, o.icon1, o.pic0, o.pic1, o.snd0};
    const std::array<const char *, 5> names{"ICON0", "ICON1", "PIC0", "PIC1", "SND0"};
    std::vector<SectionRow> rows{
        {"PARAM.SFO", PBP_PARAM_SFO_POSITION, PBP_ICON0_POSITION - PBP_PARAM_SFO_POSITION, true}};
    for (std::size_t i = 0; i < 5; ++i)
        rows.push_back({names[i], offsets[i], p.sectionLengths[i], p.sectionLengths[i] > 0});
    rows.push_back({"DATA.PSP", o.dataPsp, std::uint64_t{o.dataPsar} - o.dataPsp, true});
    // The last section has no successor, so it runs to the end of the file. The subtraction is
    // unsigned and needs dataPsar to be no larger than fileSize.
    rows.push_back({"DATA.PSAR", o.dataPsar, p.fileSize - o.dataPsar, true});
    return rows;
}

// Writes the entry's bytes as two-digit uppercase hex with single spaces between them: bytes 1,
// 160, 0 become "01 A0 00".
std::string tocHex(const TocEntry &e)
{
    std::string out;
    char digits[4];
    for (std::uint8_t b : e.toBytes()) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        // The space goes before each byte but the first, which leaves none at the end.
        if (!out.empty())
            out.push_back(' ');
        out += digits;
    }
    return out;
}

// Start and length count sectors. The type is an English word that JSON prints as it is and
// printText uses as a catalog key.
struct TrackRow {
    unsigned number;
    const char *type;
    std::uint32_t start;
    std::uint32_t length;
};

/// The disc's sectors as the TOC gives them, else every stored sector.
std::uint32_t discSectors(const LoadedDisc &d)
{
    return d.disc.sectorCount.value_or(d.header.blockCount() * SECTORS_PER_BLOCK);
}

// The TOC gives starts but no lengths, so a track ends where the next one starts and the last ends
// at discSectors(). With starts 0 and 1000 on a disc of 1500 sectors, the lengths are 1000 and
// 500.
std::vector<TrackRow> trackRows(const LoadedDisc &d)
{
    std::vector<TrackRow> rows;
    const auto &tracks = d.disc.tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        // A start that does not lie before this end gives length 0 below; the unsigned subtraction
        // would otherwise wrap to a huge number.
        const std::uint32_t end = i + 1 < tracks.size() ? tracks[i + 1].start : discSectors(d);
        rows.push_back({tracks[i].number, tracks[i].type == TrackType::Audio ? "audio" : "data", tracks[i].start,
                        end > tracks[i].start ? end - tracks[i].start : 0});
    }
    return rows;
}

// These names are the JSON values scripts compare against, so they stay untranslated; the text
// form uses tocFormWords() instead.
const char *tocFormName(TocForm form)
{
    switch (form) {
    case TocForm::SilentTail:
        return "silent-tail";
    case TocForm::Standard:
        return "standard";
    case TocForm::Empty:
        return "empty";
    case TocForm::AbsoluteLeadOut:
        return "absolute-lead-out";
    // Leaves the switch for the final return, which also answers a value outside the enumerators.
    case TocForm::Unrecognised:
        break;
    }
    return "unrecognised";
}

// Stored bytes as a fraction of the unpacked image, so 0.5 means the blocks take half their full
// size.
double ratioOf(const LoadedDisc &d)
{
    // Converting before the multiplication keeps a large image from overflowing an integer
    // product.
    const double image = double(d.header.blockCount()) * ISO_BLOCK_SIZE;
    // A disc without blocks answers 0.0 instead of dividing by zero.
    return image > 0 ? double(d.header.storedBytes()) / image : 0.0;
}

/// The key disc `n` stores, and the .sbi that emulators find beside the package.
StoredLibCrypt libCryptRow(const LoadedPackage &p, std::size_t n)
{
    return storedLibCrypt(p.path, p.discs[n].header.libCryptWord, n, p.discs.size());
}

// The four members are present whatever the disc holds; a value that does not exist is null, so a
// script need not test for a missing member.
nlohmann::ordered_json libCryptJson(const LoadedPackage &p, std::size_t n)
{
    const StoredLibCrypt row = libCryptRow(p, n);
    // The explicit conversion gives both branches of the conditional one common type, since a
    // string and nullptr have none.
    return {{"key", row.key ? nlohmann::ordered_json(libCryptKeyHex(*row.key)) : nullptr},
            {"sbi", row.sbi ? nlohmann::ordered_json(utf8Name(*row.sbi)) : nullptr},
            {"damagedWord", row.damagedWord ? nlohmann::ordered_json(libCryptKeyHex(*row.damagedWord)) : nullptr},
            {"sbiMissing", row.sbiMissing()}};
}

// Picks one sentence by precedence. A damaged word comes first because there is no key to show
// then; next an .sbi that was found, then one that is missing, and last the key alone, or "none".
std::string libCryptLine(const LoadedPackage &p, std::size_t n)
{
    const StoredLibCrypt row = libCryptRow(p, n);
    if (row.damagedWord)
        return trf("libcrypt: the word {1} holds no key: it is damaged", {libCryptKeyHex(*row.damagedWord)});
    const std::string key = row.key ? libCryptKeyHex(*row.key) : tr("none");
    if (row.sbi)
        return trf("libcrypt: {1}; for emulators: {2}", {key, utf8Name(*row.sbi)});
    if (row.sbiMissing())
        return trf("libcrypt: {1}; for emulators: none ({2} is missing beside the package)",
                   {key, utf8Name(row.sbiExpected.filename())});
    return trf("libcrypt: {1}", {key});
}

// The returned views own no text, so what tocFaultKey() refers to must outlive the vector.
std::vector<std::string_view> tocFaultKeys(const LoadedDisc &disc)
{
    std::vector<std::string_view> keys;
    for (TocFault fault : disc.disc.faults)
        keys.push_back(tocFaultKey(fault));
    return keys;
}

// The object is built completely before the single write at the end, so stdout receives it in one
// piece.
void printJson(const LoadedPackage &p)
{
    // The single-disc fields show disc 1; several discs are listed after.
    const LoadedDisc &first = p.discs.front();
    nlohmann::ordered_json j;
    j["path"] = utf8Name(p.path);
    j["fileSize"] = p.fileSize;
    j["title"] = p.title;
    j["gameCode"] = p.gameCode;
    j["systemLayout"] = p.systemLayout;
    const auto keys = keysMissingBeside(p.path);
    j["keysMissing"] = keys ? nlohmann::ordered_json(utf8Name(*keys)) : nullptr;
    // Absent sections are listed too, with "present" false, so the set of names does not depend on
    // the package.
    nlohmann::ordered_json sections;
    for (const SectionRow &row : sectionRows(p))
        sections[row.name] = {{"offset", row.offset}, {"length", row.length}, {"present", row.present}};
    j["sections"] = sections;
    j["blocks"] = {{"count", first.header.blockCount()},
                   {"storedBytes", first.header.storedBytes()},
                   {"imageBytes", std::uint64_t{first.header.blockCount()} * ISO_BLOCK_SIZE},
                   {"ratio", ratioOf(first)}};
    j["warningBytes"] = p.assets.warning.size();
    // Here "sectors" is null when the TOC does not give a count. The text form prints the stored
    // sectors in that case and says so.
    j["disc"] = {{"tocForm", tocFormName(first.disc.form)},
                 {"sectors", first.disc.sectorCount ? nlohmann::ordered_json(*first.disc.sectorCount) : nullptr},
                 {"libCrypt", libCryptJson(p, 0)}};
    // Starting from array() makes an empty list print as [] and not as null.
    j["tracks"] = nlohmann::ordered_json::array();
    for (const TrackRow &t : trackRows(first))
        j["tracks"].push_back({{"number", t.number}, {"type", t.type}, {"start", t.start}, {"length", t.length}});
    j["toc"] = nlohmann::ordered_json::array();
    for (const TocEntry &e : first.header.toc)
        j["toc"].push_back(tocHex(e));
    // Filled for a single disc as well, so a script can read this list alone and find disc 1 in
    // it.
    j["discs"] = nlohmann::ordered_json::array();
    for (std::size_t n = 0; n < p.discs.size(); ++n) {
        const LoadedDisc &d = p.discs[n];
        // The number shown counts from 1, while libCryptJson() takes the index from 0.
        j["discs"].push_back({{"number", n + 1},
                              {"gameCode", d.header.gameCode()},
                              {"section", d.section},
                              {"blocks", d.header.blockCount()},
                              {"sectors", d.disc.sectorCount ? nlohmann::ordered_json(*d.disc.sectorCount) : nullptr},
                              {"tracks", d.disc.tracks.size()},
                              {"damagedIndexEntries", d.header.damagedEntries()},
                              {"tocFaults", tocFaultKeys(d)},
                              {"libCrypt", libCryptJson(p, n)}});
    }
    std::cout << j.dump(2) << '\n';
}

void printText(const LoadedPackage &p)
{
    // The single-disc fields show disc 1; several discs are listed after.
    const LoadedDisc &first = p.discs.front();
    // The text goes through "%s" because a translated line or a title may contain a percent sign,
    // which printf would take as a format.
    auto line = [](const std::string &text) { std::printf("%s\n", text.c_str()); };
    line(trf("File:     {1} ({2} bytes)", {utf8Name(p.path), std::to_string(p.fileSize)}));
    line(trf("Title:    {1}", {p.title}));
    line(trf("Code:     {1}", {p.gameCode}));
    std::printf("\n%-10s %12s %12s\n", tr("section").c_str(), tr("offset").c_str(), tr("length").c_str());
    // An absent section still shows its offset; only the length gives way to a word.
    for (const SectionRow &row : sectionRows(p)) {
        if (row.present)
            std::printf("%-10s %12llu %12llu\n", row.name, static_cast<unsigned long long>(row.offset),
                        static_cast<unsigned long long>(row.length));
        else
            std::printf("%-10s %12llu %12s\n", row.name, static_cast<unsigned long long>(row.offset),
                        tr("absent").c_str());
    }
    char ratio[32];
    // The fraction becomes a percentage with one decimal: 0.4567 prints as 45.7%.
    std::snprintf(ratio, sizeof ratio, "%.1f%%", ratioOf(first) * 100.0);
    std::printf("\n");
    line(trf("blocks:   {1}", {std::to_string(first.header.blockCount())}));
    line(trf("stored:   {1} bytes", {std::to_string(first.header.storedBytes())}));
    line(trf("image:    {1} bytes", {std::to_string(std::uint64_t{first.header.blockCount()} * ISO_BLOCK_SIZE)}));
    line(trf("ratio:    {1}", {ratio}));
    line(trf("warning:  {1} bytes", {std::to_string(p.assets.warning.size())}));
    // Index damage, TOC faults and index disagreement are reported for each disc, with a "disc N"
    // prefix only when there are several.
    for (std::size_t n = 0; n < p.discs.size(); ++n) {
        // Said before anything is read from the blocks: extraction refuses such a disc.
        const std::string prefix = p.discs.size() > 1 ? trf("disc {1}: ", {std::to_string(n + 1)}) : "";
        const std::vector<std::uint32_t> damaged = p.discs[n].header.damagedEntries();
        if (!damaged.empty())
            line(prefix + trf("the block index is damaged: {1} entries, the first for block {2}",
                              {std::to_string(damaged.size()), std::to_string(damaged.front())}));
        for (TocFault fault : p.discs[n].disc.faults)
            line(prefix + tocFaultWords(fault, language()));
        // Gives no result when there is nothing to compare, so both the result and the
        // disagreement are tested.
        const auto index = indexAgainstToc(p.discs[n]);
        if (index && index->disagrees())
            line(prefix + indexAgainstTocWords(*index, language()));
    }
    if (const auto keys = keysMissingBeside(p.path))
        line(trf("{1} is missing beside the package", {utf8Name(*keys)}));
    if (first.disc.sectorCount)
        line(trf("sectors:  {1}", {std::to_string(*first.disc.sectorCount)}));
    else
        line(trf("sectors:  {1} (the TOC does not say; every stored sector)", {std::to_string(discSectors(first))}));
    line(libCryptLine(p, 0));
    std::printf("\n%-6s %-6s %10s %10s\n", tr("track").c_str(), tr("type").c_str(), tr("start").c_str(),
                tr("length").c_str());
    for (const TrackRow &t : trackRows(first))
        std::printf("%-6u %-6s %10u %10u\n", t.number, tr(t.type).c_str(), t.start, t.length);
    // The disc table depends on the layout and not on the number of discs, so a title layout with
    // one disc prints it too.
    if (p.titleLayout) {
        std::printf("\n");
        line(trf("discs:    {1}", {std::to_string(p.discs.size())}));
        std::printf("%-5s %-10s %12s %8s %10s %7s\n", tr("disc").c_str(), tr("code").c_str(), tr("section").c_str(),
                    tr("blocks").c_str(), tr("sectors").c_str(), tr("tracks").c_str());
        for (std::size_t n = 0; n < p.discs.size(); ++n) {
            const LoadedDisc &d = p.discs[n];
            std::printf("%-5zu %-10s %12u %8u %10u %7zu\n", n + 1, d.header.gameCode().c_str(), d.section,
                        d.header.blockCount(),
                        d.disc.sectorCount.value_or(d.header.blockCount() * (ISO_BLOCK_SIZE / RAW_SECTOR_SIZE)),
                        d.disc.tracks.size());
        }
        // Starts at index 1 because the libcrypt line of disc 1 is already printed above.
        for (std::size_t n = 1; n < p.discs.size(); ++n)
            line(trf("disc {1}: ", {std::to_string(n + 1)}) + libCryptLine(p, n));
        line(tr("(blocks, tracks and TOC below: disc 1)"));
    }
    std::printf("\n");
    line(trf("TOC:      {1} entries ({2})",
             {std::to_string(first.header.toc.size()), tocFormWords(first.disc.form, language())}));
    for (std::size_t i = 0; i < first.header.toc.size(); ++i)
        std::printf("  %3zu: %s\n", i, tocHex(first.header.toc[i]).c_str());
}

// Nothing goes to stdout before loading has succeeded, so a failure in JSON mode still prints
// exactly one object.
int runInfo(const InfoOptions &o)
{
    auto loaded = loadEboot(pathFromUtf8(o.package));
    if (!loaded)
        return o.json ? reportFailureAsJson(loaded.error()) : reportFailure(loaded.error());
    // The warnings go to stderr and leave the JSON on stdout parseable.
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
    // The parser keeps references to these fields and fills them after this function has returned.
    // The returned callback shares ownership, so the Command must be kept until parsing and
    // running are done.
    auto options = std::make_shared<InfoOptions>();
    CLI::App *cmd = app.add_subcommand("info", tr("Show what an EBOOT.PBP holds"));
    cmd->add_option("EBOOT", options->package, tr("the package"))->required();
    cmd->add_flag("--json", options->json, tr("print one JSON object"));
    return {cmd, [options] { return runInfo(*options); }};
}

} // namespace ebf::cli
