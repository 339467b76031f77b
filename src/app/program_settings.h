#pragma once

#include <QSettings>

namespace ebf {

/// The program's remembered settings: one INI file in the user's
/// configuration folder.
class ProgramSettings : public QSettings {
public:
    ProgramSettings()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ebootforge"),
                    QStringLiteral("ebootforge"))
    {
    }
};

/// Keys of the remembered settings.
namespace settings {
inline constexpr const char *LANGUAGE = "language";       ///< "automatic", "zh" or "en"
inline constexpr const char *COMPRESS = "build/compress"; ///< bool
inline constexpr const char *LEVEL = "build/level";       ///< 1..9
inline constexpr const char *FIT = "pictures/fit";        ///< "ask", "always" or "never"
inline constexpr const char *MAIN_GEOMETRY = "windows/main";
inline constexpr const char *MANUAL_GEOMETRY = "windows/manual";
inline constexpr const char *OUTPUT_FOLDER = "output/folder"; ///< empty: beside the program, or the documents
inline constexpr const char *OUTPUT_LAYOUT = "output/layout"; ///< "psp" or "flat"
/// The batch window's own, as the main window's.
inline constexpr const char *BATCH_OUTPUT_FOLDER = "batch/folder";
inline constexpr const char *BATCH_OUTPUT_LAYOUT = "batch/layout";
} // namespace settings

} // namespace ebf
