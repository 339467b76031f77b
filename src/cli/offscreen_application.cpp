#include "offscreen_application.h"

#include "platform.h"

namespace ebf::cli {

namespace {

/// Chooses the off-screen platform before the application object reads it.
int &offscreenFirst(int &argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", drawingPlatform());
    return argc;
}

} // namespace

OffscreenApplication::OffscreenApplication() : m_app(offscreenFirst(m_argc), m_argv) {}

} // namespace ebf::cli
