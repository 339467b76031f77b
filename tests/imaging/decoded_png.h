#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace ebf::test {

/// `png` decoded by Qt; a null image when it is no PNG.
inline QImage decodePng(const std::vector<std::uint8_t> &png)
{
    return QImage::fromData(reinterpret_cast<const uchar *>(png.data()), static_cast<int>(png.size()), "PNG");
}

} // namespace ebf::test
