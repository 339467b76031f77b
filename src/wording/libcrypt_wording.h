#pragma once

#include "text_language.h"

#include "disc/libcrypt.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace ebf {

/// A key as four hex digits ("A5C3"), a word of more bits as eight.
std::string libCryptKeyHex(std::uint32_t key);

/// Which key a disc has and where it came from ("LibCrypt key A5C3, from
/// the SBI file game.sbi"), the disc named when `discCount` > 1;
/// "LibCrypt: none" when it has none.
std::string libCryptWords(const LibCrypt &protection, std::size_t disc, std::size_t discCount, Language language);

/// What a package's stored key word holds: its key, none, or damage.
std::string storedLibCryptWords(std::uint32_t word, Language language);

/// What is doubtful about a key, as one line.
std::string libCryptWarningWords(const LibCryptWarning &warning, Language language);

/// A `.sbi` written beside a package for PC emulators.
std::string sbiWrittenWords(const std::filesystem::path &sbi, Language language);

/// A `.sbi` removed because the new package has no key.
std::string sbiRemovedWords(const std::filesystem::path &sbi, Language language);

} // namespace ebf
