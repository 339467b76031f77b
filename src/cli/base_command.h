#pragma once

#include "common/result.h"
#include "eboot/package_writer.h"
#include "formats/block_codec.h"
#include "templates/package_blobs.h"

#include <filesystem>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace ebf::cli {

/// The parts a build or repack uses: from `baseDir` when given (a folder
/// holding a stored base, or an official EBOOT.PBP with its KEYS.BIN), else
/// the base stored in the user's data folder, else nullopt (the built-in
/// stand-ins). A stored base that is damaged is an error, never a silent
/// fall-back.
Result<std::optional<PackageBlobs>> blobsForBuild(const std::optional<std::string> &baseDir);

/// Adds --base, the folder blobsForBuild takes the parts from, to `command`.
void addBaseOption(CLI::App &command, std::optional<std::string> &baseDir);

/// A build's -l/--level, --no-compress and -j/--jobs as given.
struct CompressionOptions {
    int level = DEFAULT_COMPRESSION_LEVEL;
    bool noCompress = false;
    bool zlib = false; ///< deflate with zlib, as earlier versions did
    unsigned jobs = 0; ///< 0: one per hardware thread
    /// Level 0 and --no-compress store every block; any other level deflates at it.
    CompressionSetting setting() const
    {
        return {!noCompress && level > 0, level > 0 ? level : DEFAULT_COMPRESSION_LEVEL,
                zlib ? DeflateEncoder::Zlib : DeflateEncoder::Libdeflate};
    }
    /// Refuses a level the chosen encoder does not have (zlib stops at 9).
    Status check() const
    {
        if (!zlib || level <= MAX_ZLIB_COMPRESSION_LEVEL)
            return {};
        Error error{ErrorCode::InvalidArgument, Reason::CompressionLevel};
        error.found = std::to_string(level);
        error.expected = std::to_string(MAX_ZLIB_COMPRESSION_LEVEL);
        return error;
    }
};

/// Adds -l/--level, --no-compress, --zlib and -j/--jobs to `command`.
void addCompressionOptions(CLI::App &command, CompressionOptions &options);

/// Prints, on stderr, a failure of blobsForBuild with how to mend it: the
/// stored parts, or the `baseDir` folder the user named.
int reportBaseFailure(const Error &error, const std::optional<std::string> &baseDir = std::nullopt);

/// Prints on stderr what the user must know about keys.bin at `path`.
void reportKeys(KeysFile keys, const std::filesystem::path &path);

} // namespace ebf::cli
