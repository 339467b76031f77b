#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ebf {

/// The text of a manual page file as UTF-8: the bytes as they are when they
/// are valid UTF-8 (a leading byte-order mark dropped), otherwise read as
/// GB18030, the superset of code page 936 that older Chinese text files
/// use. Bytes that fit neither become U+FFFD.
std::string decodePageText(std::span<const std::uint8_t> bytes);

} // namespace ebf
