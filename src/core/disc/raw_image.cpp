#include "disc/raw_image.h"

#include <algorithm>

namespace ebf {

Result<std::shared_ptr<RawImageDisc>> RawImageDisc::open(const std::filesystem::path &path,
                                                         std::vector<DiscTrack> tracks, bool cooked)
{
    auto file = File::openRead(path);
    if (!file)
        return file.error();
    return adopt(std::move(file).value(), std::move(tracks), cooked);
}

Result<std::shared_ptr<RawImageDisc>> RawImageDisc::adopt(File file, std::vector<DiscTrack> tracks, bool cooked)
{
    auto size = file.size();
    if (!size)
        return size.error();
    if (tracks.empty())
        tracks.push_back(DiscTrack{1, TrackType::Data, 0, 0});
    return std::shared_ptr<RawImageDisc>(new RawImageDisc(std::move(file), size.value(), std::move(tracks), cooked));
}

Status RawImageDisc::readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const
{
    const std::uint64_t want = std::uint64_t{count} * RAW_SECTOR_SIZE;
    if (Status st = checkSectorRange(lba, count, out); !st)
        return st;
    // The size was taken at open; reading no further keeps the block count
    // and the bytes written in agreement even if the file grows meanwhile.
    const std::uint64_t at = std::uint64_t{lba} * RAW_SECTOR_SIZE;
    const auto onFile = static_cast<std::size_t>(std::min(want, m_size - at));
    auto got = m_file.readAt(at, out.first(onFile));
    if (!got)
        return got.error();
    if (got.value() < onFile)
        return Error{ErrorCode::ReadFailed, Reason::FileShrank, path()};
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(onFile), out.begin() + static_cast<std::ptrdiff_t>(want), 0);
    return {};
}

} // namespace ebf
