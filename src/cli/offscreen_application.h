#pragma once

#include <QGuiApplication>

namespace ebf::cli {

/// The GUI application object that drawing text with fonts needs, for a
/// command line that has no window: it draws off screen unless the user
/// chose a platform. One at a time, on the main thread.
class OffscreenApplication {
public:
    OffscreenApplication();

private:
    int m_argc = 1;
    char m_name[15] = "ebootforge-cli";
    char *m_argv[2] = {m_name, nullptr};
    QGuiApplication m_app;
};

} // namespace ebf::cli
