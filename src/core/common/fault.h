#pragma once

#include "common/result.h"

#include <exception>
#include <new>

namespace ebf {

/// The Error for the exception being handled: OutOfMemory for an allocation
/// that failed, UnexpectedFault (with the exception's description in
/// `found`) for anything else. Call only inside a catch block.
inline Error currentFault()
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return Error{ErrorCode::Internal, Reason::OutOfMemory};
    } catch (const std::exception &e) {
        Error error{ErrorCode::Internal, Reason::UnexpectedFault};
        error.found = e.what();
        return error;
    } catch (...) {
        return Error{ErrorCode::Internal, Reason::UnexpectedFault};
    }
}

/// Runs `stage` and answers an exception it throws as its Error, so a
/// fault on a worker thread is reported like any failure instead of
/// ending the process.
template <class Stage> Status guarded(Stage &&stage)
{
    try {
        return stage();
    } catch (...) {
        return currentFault();
    }
}

} // namespace ebf
