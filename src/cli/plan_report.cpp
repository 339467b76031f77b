#include "plan_report.h"
#include "common/file_names.h"

#include "catalog.h"
#include "cli_texts.h"
#include "exit_codes.h"
#include "failure.h"
#include "libcrypt_texts.h"

#include <iostream>

namespace ebf::cli {

namespace {

std::string codeDefaultedText(const PlanNotice &notice)
{
    if (notice.disc > 1) {
        if (notice.bootFile)
            return trf("Warning: disc {1} boots \"{2}\", which holds no valid game code; it is stored under the "
                       "game's code {3}.",
                       {std::to_string(notice.disc), printableText(*notice.bootFile), notice.code});
        return trf("Warning: disc {1} gives no game code; it is stored under the game's code {2}.",
                   {std::to_string(notice.disc), notice.code});
    }
    if (notice.bootFile)
        return invalidDiscCodeWarning(notice.bootFile, notice.found) + ' ' +
               tr("Please give the right game code with -c.");
    return trf("Warning: the disc gives no game code (it has no SYSTEM.CNF); the default code {1} is used.",
               {notice.code}) +
           ' ' + tr("Please give the right game code with -c.");
}

} // namespace

int reportPlanFailure(const Error &error)
{
    const int status = reportFailure(error);
    switch (error.code) {
    case ErrorCode::EmptyTitle:
    case ErrorCode::PlaylistNotAlone:
    case ErrorCode::ControlFileForSeveralDiscs:
        return EXIT_USAGE;
    default:
        return status;
    }
}

std::string planNoticeText(const PlanNotice &notice)
{
    switch (notice.kind) {
    case PlanNotice::Kind::Disc: {
        const std::string text = noticeText(*notice.discNotice);
        return notice.disc > 1 ? trf("Disc {1}: {2}", {std::to_string(notice.disc), text}) : text;
    }
    case PlanNotice::Kind::CodeDefaulted:
        return codeDefaultedText(notice);
    case PlanNotice::Kind::CookedSectors:
        return tr("Warning: this is an ISO image of 2,048-byte sectors; the PSP cannot boot an EBOOT.PBP made "
                  "from it (it needs a raw image of 2,352-byte sectors).");
    case PlanNotice::Kind::ShorterThanVolume:
        return trf("Warning: the data track holds {1} sectors, but its file system spans {2}: the image is cut short.",
                   {notice.found, notice.expected});
    case PlanNotice::Kind::LibCryptDoubt:
        return trf("Warning: the LibCrypt file {1}: {2}",
                   {utf8Name(notice.path), notice.libCryptWarning ? libCryptWarningText(*notice.libCryptWarning) : ""});
    case PlanNotice::Kind::PastPspLimit:
        return trf("Warning: the disc needs {1} blocks; the PSP reads no more than {2} (80 minutes), so only "
                   "emulators will play the package to its end.",
                   {notice.found, notice.expected});
    case PlanNotice::Kind::PartialSector:
        return trf("Warning: the image ends in a partial sector of {1} bytes; it may be cut short.", {notice.found});
    case PlanNotice::Kind::Ps2Disc:
        return tr("Warning: this is a PS2 disc; the PSP cannot play it.");
    case PlanNotice::Kind::DatMatch:
        return trf("DAT: the dump matches \"{1}\"", {notice.found});
    case PlanNotice::Kind::DatNoMatch:
        return trf("DAT: no game in {1} matches this dump", {utf8Name(notice.path)});
    case PlanNotice::Kind::TitleControls:
        return tr("Warning: control characters in the game title were replaced by spaces.");
    case PlanNotice::Kind::TitleCut:
        return trf("Note: the title is longer than the 127 bytes a package stores; it was cut to \"{1}\".",
                   {notice.found});
    case PlanNotice::Kind::DifferentGames:
        return trf("Note: disc {1} has the code {2}, disc 1 {3}: they may be discs of different games.",
                   {std::to_string(notice.disc), notice.found, notice.code});
    }
    return {};
}

void printPlanNotices(const BuildPlan &plan)
{
    for (const PlanNotice &notice : plan.notices) {
        // Matches are results, the rest are warnings.
        std::ostream &out = notice.kind == PlanNotice::Kind::DatMatch ? std::cout : std::cerr;
        out << planNoticeText(notice) << '\n';
    }
}

std::string tracksReadText(const PlannedDisc &disc, std::size_t discCount)
{
    const std::string count = std::to_string(disc.opened.disc->tracks().size());
    std::string text;
    switch (disc.trackSource) {
    case TrackSource::CueSheet:
        text = trf("Tracks: {1}, from the cue sheet {2}", {count, utf8Name(disc.trackFile)});
        break;
    case TrackSource::ControlFile:
        text = trf("Tracks: {1}, from the CCD file {2}", {count, utf8Name(disc.trackFile)});
        break;
    case TrackSource::Container:
        text = trf("Tracks: {1}, from the CHD file", {count});
        break;
    case TrackSource::None:
        text = tr("Tracks: none read (no .cue or .ccd): one data track");
        break;
    }
    return discCount > 1 ? trf("Disc {1}: {2}", {std::to_string(disc.number), text}) : text;
}

} // namespace ebf::cli
