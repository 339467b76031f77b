#pragma once

#include "eboot/verify_eboot.h"

#include <QString>

namespace ebf {

/// What the window says of a verification: the problems one per line (at
/// most twenty, then how many more), or that the package is sound, then the
/// tracks' CRC-32 and SHA-1.
QString verificationText(const Verification &verification);

} // namespace ebf
