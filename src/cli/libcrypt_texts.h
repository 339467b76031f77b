#pragma once

#include "disc/libcrypt.h"
#include "eboot/libcrypt_sidecar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ebf::cli {

/// A key as four hex digits ("A5C3").
std::string libCryptKeyHex(std::uint32_t key);

/// The name of a key's source in JSON output ("sbi"), the same in every language.
std::string_view libCryptSourceKey(LibCryptSource source);

/// "LibCrypt key A5C3, from the SBI file game.sbi" (the disc named by
/// number when `discCount` > 1); "LibCrypt: none" when it has none.
std::string libCryptText(const LibCrypt &protection, std::size_t disc, std::size_t discCount);

/// The name of a warning's kind in JSON output, the same in every language.
std::string_view libCryptWarningKey(LibCryptWarning::Kind kind);

/// One line saying what is doubtful about a key.
std::string libCryptWarningText(const LibCryptWarning &warning);

/// Prints what became of the .sbi files beside a package: written on
/// stdout, failures and files left alone on stderr.
void reportSbiFiles(const SidecarOutcome &outcome);

} // namespace ebf::cli
