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

/// One part of a longer operation reported as a stretch of an outer sink:
/// positions are shifted by `offset`, the part's own range is ignored (the
/// outer range counts every part).
class ProgressPart final : public ProgressSink {
public:
    ProgressPart(ProgressSink &outer, std::uint64_t offset) : m_outer(outer), m_offset(offset) {}
    void setRange(std::uint64_t) override {}
    void setPosition(std::uint64_t position) override { m_outer.setPosition(m_offset + position); }
    bool cancelled() const override { return m_outer.cancelled(); }

private:
    ProgressSink &m_outer;
    std::uint64_t m_offset;
};

} // namespace ebf
