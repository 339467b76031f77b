#pragma once

#include "common/progress.h"
#include "platform.h"

#include <cstdint>

namespace ebf::cli {

/// Draws a progress bar on stderr when stderr is a terminal and the user
/// did not ask for quiet; otherwise draws nothing. Reports cancelled() once
/// Ctrl-C was pressed (see installInterruptHandler).
class TerminalProgress final : public ProgressSink {
public:
    explicit TerminalProgress(bool quiet);
    ~TerminalProgress() override;
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void setRange(std::uint64_t maximum) override;
    void setPosition(std::uint64_t position) override;
    bool cancelled() const override;

    /// Ends the bar's line, if one was drawn.
    void finish();

private:
    bool m_enabled;
    bool m_drawn = false;
    std::uint64_t m_maximum = 0;
    int m_lastPermille = -1;
};

} // namespace ebf::cli
