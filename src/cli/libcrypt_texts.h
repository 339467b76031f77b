#pragma once

#include "disc/libcrypt.h"
#include "eboot/libcrypt_sidecar.h"
#include "json_keys.h"
#include "libcrypt_wording.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ebf::cli {

/// Adds --libcrypt-key (four hex digits or none, once per disc) to
/// `command`, gathering the texts in `keys`.
void addLibCryptKeyOption(CLI::App &command, std::vector<std::string> &keys);

/// The keys the option gathered, for the plan (none: "none").
std::vector<std::optional<std::uint16_t>> libCryptKeysOf(const std::vector<std::string> &keys);

/// Prints what became of the .sbi files beside a package: written on
/// stdout, failures and files left alone on stderr.
void reportSbiFiles(const SidecarOutcome &outcome);

} // namespace ebf::cli
