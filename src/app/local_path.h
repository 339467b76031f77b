#pragma once

#include <QString>

#include <filesystem>

namespace ebf {

/// The path a Qt file name stands for, in the encoding the system's file
/// functions take (UTF-8 on the systems the program runs on).
inline std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(path.toStdString());
}

} // namespace ebf
