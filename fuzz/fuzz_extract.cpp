// The extractor's index walk and block reading on any package the loader
// accepts: the image it writes is never larger than the index allows, and
// a failure leaves no image behind.
#include "eboot/extract_eboot.h"
#include "fuzz_file.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ebf::fuzz::MemoryFile file(data, size);
    auto loaded = ebf::loadEboot(file.path());
    if (!loaded)
        return 0;
    static const std::filesystem::path folder = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() / ("ebf-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    const auto image = folder / "image.bin";
    ebf::NullProgress progress;
    // No asset files: the slots go empty, only the image is written.
    ebf::AssetSlots none;
    auto outcome = ebf::extractDiscImage(loaded.value(), none, image, folder, progress, 2);
    std::error_code ec;
    if (outcome) {
        const auto written = std::filesystem::file_size(image, ec);
        // Every block inflates to at most what 37,631 deflated bytes can give.
        if (written > std::uint64_t{outcome.value().blockCount} * 40u * 1024 * 1024)
            std::abort();
    } else if (std::filesystem::exists(image, ec)) {
        std::abort();
    }
    std::filesystem::remove(image, ec);
    return 0;
}
