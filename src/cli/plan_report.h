#pragma once

#include "common/result.h"
#include "plan/build_plan.h"

#include <string>

namespace ebf::cli {

/// Prints the refusal of a plan on stderr and returns its exit status:
/// EXIT_USAGE where the command line itself asked for what cannot be
/// (a blank title, a playlist among other inputs, --ccd for several discs),
/// EXIT_FAILED otherwise.
int reportPlanFailure(const Error &error);

/// The exit status reportPlanFailure gives for `error`, without a word.
int planFailureStatus(const Error &error);

/// The text of one notice of a plan, in the chosen language.
std::string planNoticeText(const PlanNotice &notice);

/// Prints every notice of `plan` on stderr, each disc's included.
void printPlanNotices(const BuildPlan &plan);

} // namespace ebf::cli
