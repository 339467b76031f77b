#include "error_print.h"

#include "error_wording.h"

namespace ebf {

std::ostream &operator<<(std::ostream &out, const Error &error)
{
    return out << errorWords(error, Language::English);
}

} // namespace ebf
