#include "failure.h"

#include "exit_codes.h"

#include "common/messages.h"

#include <iostream>

namespace ebf::cli {

int reportFailure(const Error &error)
{
    std::cerr << errorText(error) << '\n';
    return error.code == ErrorCode::Cancelled ? EXIT_INTERRUPTED : EXIT_FAILED;
}

} // namespace ebf::cli
