#include "plan_report.h"
#include "common/file_names.h"

#include "catalog.h"
#include "cli_texts.h"
#include "exit_codes.h"
#include "failure.h"
#include "libcrypt_texts.h"
#include "plan_wording.h"

#include <iostream>

namespace ebf::cli {

int reportPlanFailure(const Error &error)
{
    reportFailure(error);
    if (error.reason == Reason::PastPspIndex)
        std::cerr << tr("--force builds it anyway; only emulators will play it to its end.") << '\n';
    if (error.reason == Reason::TrackInsideFileSystem)
        std::cerr << (error.code == ErrorCode::BadControlFile
                          ? tr("--no-ccd builds from the image alone; --force takes the file's tracks as they are.")
                          : tr("Mend the sheet's INDEX lines, or build the image without it (choose the image, "
                               "with --no-ccd); --force takes the sheet's tracks as they are."))
                  << '\n';
    return planFailureStatus(error);
}

int planFailureStatus(const Error &error)
{
    switch (error.code) {
    case ErrorCode::EmptyTitle:
    case ErrorCode::PlaylistNotAlone:
    case ErrorCode::ControlFileForSeveralDiscs:
        return EXIT_USAGE;
    case ErrorCode::InvalidArgument:
        return error.reason == Reason::TitleNotUtf8 || error.reason == Reason::LibCryptKeysPastDiscs ? EXIT_USAGE
                                                                                                     : EXIT_FAILED;
    default:
        return error.code == ErrorCode::Cancelled ? EXIT_INTERRUPTED : EXIT_FAILED;
    }
}

std::string planNoticeText(const PlanNotice &notice)
{
    std::string text = planNoticeWords(notice, language());
    if (codeHintFollows(notice))
        text += ' ' + tr("Please give the right game code with -c.");
    return text;
}

void printPlanNotices(const BuildPlan &plan)
{
    for (const PlanNotice &notice : plan.notices) {
        // Matches are results, the rest are warnings.
        std::ostream &out = notice.kind == PlanNotice::Kind::DatMatch ? std::cout : std::cerr;
        out << planNoticeText(notice) << '\n';
    }
}

} // namespace ebf::cli
