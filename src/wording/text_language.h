#pragma once

namespace ebf {

/// The languages every text of the program is written in. Both front ends
/// speak in one of these; the window's "automatic" choice resolves to one.
enum class Language { English, Chinese };

} // namespace ebf
