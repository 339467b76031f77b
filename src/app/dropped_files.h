#pragma once

#include <QMimeData>
#include <QStringList>

namespace ebf {

/// The local files (and folders) a drag carries, in order; links to
/// anything but a local file are left out.
inline QStringList droppedFiles(const QMimeData *mime)
{
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace ebf
