#pragma once

#include <cstdint>

namespace ebf {

/// Receives the progress of a long operation (a build, an extraction).
/// setRange comes first, then setPosition for each step and once more with
/// the maximum at the end. cancelled() is polled between steps; once it says
/// yes the operation stops with ErrorCode::Cancelled and cleans up.
/// Implementations may be called from a worker thread.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setRange(std::uint64_t maximum) = 0;
    virtual void setPosition(std::uint64_t position) = 0;
    virtual bool cancelled() const { return false; }
};

/// A sink that ignores everything; for callers that want no progress.
class NullProgress final : public ProgressSink {
public:
    void setRange(std::uint64_t) override {}
    void setPosition(std::uint64_t) override {}
};

} // namespace ebf
