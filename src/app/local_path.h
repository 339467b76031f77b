#pragma once

#include "common/file_names.h"

#include <QString>

#include <filesystem>

namespace ebf {

/// The path a Qt file name stands for, in the encoding the system's file
/// functions take (UTF-8 on the systems the program runs on).
inline std::filesystem::path toPath(const QString &path)
{
    return pathFromUtf8(path.toStdString());
}

} // namespace ebf
