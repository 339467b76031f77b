#pragma once

#include "disc/libcrypt.h"
#include "eboot/libcrypt_sidecar.h"
#include "json_keys.h"
#include "libcrypt_wording.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ebf::cli {

/// Prints what became of the .sbi files beside a package: written on
/// stdout, failures and files left alone on stderr.
void reportSbiFiles(const SidecarOutcome &outcome);

} // namespace ebf::cli
