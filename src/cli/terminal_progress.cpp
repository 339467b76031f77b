#include "terminal_progress.h"

#include "platform.h"

#include <atomic>
#include <cstdio>

namespace ebf::cli {

namespace {

constexpr int BAR_WIDTH = 40;

} // namespace

TerminalProgress::TerminalProgress(bool quiet) : m_enabled(!quiet && stderrIsTerminal()) {}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::setRange(std::uint64_t maximum)
{
    m_maximum = maximum;
    m_lastPermille = -1;
}

void TerminalProgress::setPosition(std::uint64_t position)
{
    if (!m_enabled)
        return;
    const int permille = m_maximum == 0 ? 1000 : static_cast<int>(position * 1000 / m_maximum);
    // Redrawing for every block would cost more than the block itself on a
    // slow terminal; a tenth of a percent is as fine as the eye can see.
    if (permille == m_lastPermille)
        return;
    m_lastPermille = permille;
    const int filled = permille * BAR_WIDTH / 1000;
    char bar[BAR_WIDTH + 1];
    for (int i = 0; i < BAR_WIDTH; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[BAR_WIDTH] = '\0';
    std::fprintf(stderr, "\r[%s] %5.1f%%  %llu/%llu", bar, permille / 10.0, static_cast<unsigned long long>(position),
                 static_cast<unsigned long long>(m_maximum));
    std::fflush(stderr);
    m_drawn = true;
}

bool TerminalProgress::cancelled() const
{
    return interrupted();
}

void TerminalProgress::finish()
{
    if (m_drawn) {
        std::fputc('\n', stderr);
        m_drawn = false;
    }
}

} // namespace ebf::cli
