#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ebf {

/// One named value of a text: "{name}" in the text stands for `value`.
struct Field {
    std::string_view name;
    std::string value;
};

/// `text` with every "{name}" of `fields` replaced by its value. A
/// placeholder no field names stays as written, so a test can find it;
/// braces around anything but a name are text.
std::string fillFields(std::string_view text, std::initializer_list<Field> fields);

/// `text` with "{1}", "{2}"... replaced by `values` in order: the fields
/// named by their places.
std::string fillValues(std::string_view text, std::initializer_list<std::string> values);

/// The names of the placeholders "{name}" in `text`, in order, repeats
/// included.
std::vector<std::string_view> placeholdersOf(std::string_view text);

} // namespace ebf
