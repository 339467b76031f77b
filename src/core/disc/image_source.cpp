#include "disc/image_source.h"

#include <algorithm>

namespace ebf {

Result<std::unique_ptr<FileImageSource>> FileImageSource::open(const std::filesystem::path &path)
{
    auto file = File::openRead(path, ErrorCode::OpenSource);
    if (!file)
        return file.error();
    auto size = file.value().size();
    if (!size)
        return Error{ErrorCode::OpenSource, size.error().message};
    return std::unique_ptr<FileImageSource>(new FileImageSource(std::move(file).value(), size.value()));
}

Result<std::size_t> FileImageSource::read(std::span<std::uint8_t> out)
{
    // The size was taken at open; reading no further keeps the block count
    // and the bytes written in agreement even if the file grows meanwhile.
    const std::uint64_t left = m_size - std::min(m_position, m_size);
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left));
    auto got = m_file.readAt(m_position, out.first(want));
    if (!got)
        return got.error();
    if (got.value() < want)
        return Error{ErrorCode::ReadFailed, m_file.path().string() + ": the file became shorter while it was read"};
    m_position += got.value();
    return got.value();
}

} // namespace ebf
