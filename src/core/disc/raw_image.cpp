#include "disc/raw_image.h"

namespace ebf {

namespace {

/// One run over the whole file; a partial last sector counts as one.
std::vector<DiscSegment> wholeFile(std::uint64_t bytes)
{
    const std::uint64_t sectors = (bytes + RAW_SECTOR_SIZE - 1) / RAW_SECTOR_SIZE;
    if (sectors == 0)
        return {};
    return {DiscSegment{0, static_cast<std::uint32_t>(sectors), 0, 0, false}};
}

} // namespace

RawImageDisc::RawImageDisc(const std::shared_ptr<const TrackFile> &file, std::vector<DiscTrack> tracks, bool cooked)
    : SegmentedDisc(file->path(), {file}, wholeFile(file->size()), std::move(tracks), file->size()), m_cooked(cooked)
{
}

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
    // The size is taken once: reading no further keeps the block count and
    // the bytes written in agreement even if the file grows meanwhile.
    auto size = file.size();
    if (!size)
        return size.error();
    return over(std::make_shared<PlainTrackFile>(std::move(file), 0, size.value()), std::move(tracks), cooked);
}

std::shared_ptr<RawImageDisc> RawImageDisc::over(const std::shared_ptr<const TrackFile> &file,
                                                 std::vector<DiscTrack> tracks, bool cooked)
{
    return std::shared_ptr<RawImageDisc>(new RawImageDisc(file, std::move(tracks), cooked));
}

} // namespace ebf
