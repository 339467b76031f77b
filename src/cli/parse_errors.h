#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace ebf::cli {

/// What the option parser's `error` says, in the chosen language: the
/// parser words its refusals in English, and these are the ones a user
/// meets (a missing argument or subcommand, one not expected, a value out
/// of range or no number). Any other stays as the parser has it.
std::string parseErrorText(const CLI::Error &error);

/// The parser's failure message: parseErrorText, then where to find help.
std::string parseFailureMessage(const CLI::App *app, const CLI::Error &error);

/// Gives every option of `app` and its subcommands the chosen language's
/// name for the parser's value types ("TEXT", "UINT"...).
void translateTypeNames(CLI::App &app);

} // namespace ebf::cli
