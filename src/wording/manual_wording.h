#pragma once

#include "text_language.h"

#include "manual/document_dat.h"

#include <string>

namespace ebf {

/// What a manual's build says of one page: the encoding a text page was
/// read in and how it was told, or the size a picture was scaled to.
std::string pageNoteWords(const PageNote &note, Language language);

} // namespace ebf
