/*
 * Puts the option parser's English into the chosen language, both its error messages and its type
 * names. Messages are recognised by their wording alone, so one that the parser phrases
 * differently passes through unchanged.
 */
#include "parse_errors.h"

#include "catalog.h"

#include <regex>

namespace ebf::cli {

namespace {

/// The parser's English and the catalog's text it stands for, its values
/// as the pattern's groups.
struct ParserWords {
    const char *pattern;
    const char *text;
};

} // namespace

std::string parseErrorText(const CLI::Error &error)
{
    std::string said = error.what();
    // The first match wins, so the subcommand pattern must stay ahead of the general "is required"
    // one, which would match it too and keep "A subcommand" in English.
    static const ParserWords WORDS[] = {
        {R"(^A subcommand is required$)", "A subcommand is required"},
        {R"(^(.+) is required$)", "{1} is required"},
        {R"(^The following arguments? (?:was|were) not expected: (.+)$)",
         "The following arguments were not expected: {1}"},
        {R"(^Could not convert: (.+) = (.+)$)", "{1}: \"{2}\" is no number"},
        {R"(^(.+): Value (.+) not in range (.+) to (.+)$)", "{1}: {2} lies outside {3} to {4}"},
    };
    for (const ParserWords &words : WORDS) {
        std::smatch match;
        if (!std::regex_match(said, match, std::regex(words.pattern)))
            continue;
        // Group 0 is the whole message, so values start at group 1; those without a group stay
        // empty.
        std::string values[4];
        for (std::size_t i = 1; i < match.size() && i <= 4; ++i)
            values[i - 1] = match[i].str();
        return trf(words.text, {values[0], values[1], values[2], values[3]});
    }
    return said;
}

std::string parseFailureMessage(const CLI::App *app, const CLI::Error &error)
{
    std::string message = parseErrorText(error) + "\n";
    if (app->get_help_ptr() != nullptr)
        message += tr("Run with --help or --help-all for more information.") + "\n";
    return message;
}

void translateTypeNames(CLI::App &app)
{
    for (CLI::Option *option : app.get_options()) {
        // A copy, so a translated name is not compared again.
        const std::string name = option->get_type_name();
        for (const char *type : {"TEXT", "FILE", "DIR", "UINT", "INT"})
            if (name == type)
                option->type_name(tr(type));
    }
    // An empty filter returns all subcommands; the overload without arguments returns only those
    // parsed.
    for (CLI::App *command : app.get_subcommands({}))
        translateTypeNames(*command);
}

} // namespace ebf::cli
