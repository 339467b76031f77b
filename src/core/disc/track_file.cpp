#include "disc/track_file.h"

#include <cassert>

namespace ebf {

Result<std::shared_ptr<PlainTrackFile>> PlainTrackFile::open(const std::filesystem::path &path)
{
    auto file = File::openRead(path);
    if (!file)
        return file.error();
    auto size = file.value().size();
    if (!size)
        return size.error();
    return std::make_shared<PlainTrackFile>(std::move(file).value(), 0, size.value());
}

Status PlainTrackFile::readAt(std::uint64_t position, std::span<std::uint8_t> out) const
{
    assert(position + out.size() <= m_size);
    // The size was taken at open; a file that shrank since must not pass
    // as one with zeros at its end.
    auto got = m_file.readAt(m_start + position, out);
    if (!got)
        return got.error();
    if (got.value() < out.size())
        return Error{ErrorCode::ReadFailed, Reason::FileShrank, m_file.path()};
    return {};
}

} // namespace ebf
