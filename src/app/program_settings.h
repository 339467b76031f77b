#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ebf {

/// The name of the settings file that, beside the program, makes it
/// portable: a copy that runs from a memory stick keeps its settings there.
inline constexpr const char *PORTABLE_SETTINGS_FILE = "ebootforge.ini";

/// The program's remembered settings: `PORTABLE_SETTINGS_FILE` beside the
/// program when there is one (a portable copy), else one INI file in the
/// user's configuration folder (on Windows, the application data).
class ProgramSettings : public QSettings {
public:
    ProgramSettings() : QSettings(location(QCoreApplication::applicationDirPath()), QSettings::IniFormat) {}

    /// The file the settings of a program in `programFolder` are kept in,
    /// decided as the class says.
    static QString location(const QString &programFolder)
    {
        QString portable = QDir(programFolder).filePath(QString::fromLatin1(PORTABLE_SETTINGS_FILE));
        if (!programFolder.isEmpty() && QFileInfo::exists(portable))
            return portable;
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ebootforge"),
                         QStringLiteral("ebootforge"))
            .fileName();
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
