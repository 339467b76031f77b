/*
 * Fills placeholders such as {1} or {found} in message templates. fillFields looks values up by
 * name and fillValues by position, both through fillWith, while placeholdersOf lists the names by
 * the same scanning rule. A placeholder without a value stays in the text as it stands.
 */
#include "fill.h"

#include <algorithm>

namespace ebf {

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// The length of the name in the placeholder that starts at `at` (a '{'),
/// or 0 when none starts there.
std::size_t nameLengthAt(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size() && isNameCharacter(text[end]))
        ++end;
    return end > at + 1 && end < text.size() && text[end] == '}' ? end - at - 1 : 0;
}

// Goes over the template once and never scans inserted values, so a file named "{2}" is shown as
// it is. lookup returns null for an unknown name.
template <class Lookup> std::string fillWith(std::string_view text, Lookup lookup)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            if (const std::size_t length = nameLengthAt(text, i); length > 0) {
                if (const std::string *value = lookup(text.substr(i + 1, length))) {
                    out += *value;
                    // Moves to the closing brace; the loop's own step passes it.
                    i += length + 1;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::string fillFields(std::string_view text, std::initializer_list<Field> fields)
{
    return fillWith(text, [&](std::string_view name) -> const std::string * {
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const Field &f) { return f.name == name; });
        return found == fields.end() ? nullptr : &found->value;
    });
}

std::string fillValues(std::string_view text, std::initializer_list<std::string> values)
{
    return fillWith(text, [&](std::string_view name) -> const std::string * {
        // Only {1} to {9} count: {0} and {10} stay as text, as does {3} when two values are given.
        if (name.size() != 1 || name[0] < '1' || name[0] > '9')
            return nullptr;
        const auto place = static_cast<std::size_t>(name[0] - '1');
        return place < values.size() ? values.begin() + place : nullptr;
    });
}

// Names come in text order, repeats included. The views point into `text`, which must outlive
// them.
std::vector<std::string_view> placeholdersOf(std::string_view text)
{
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{')
            continue;
        if (const std::size_t length = nameLengthAt(text, i); length > 0) {
            names.push_back(text.substr(i + 1, length));
            i += length + 1;
        }
    }
    return names;
}

} // namespace ebf
