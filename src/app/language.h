#pragma once

#include "templates/template_set.h"

#include <QLocale>
#include <QString>

namespace ebf {

/// The language of the windows: chosen by the user, or the system's.
enum class Language { Automatic, Chinese, English };

/// The language the windows speak for a choice: Chinese on a Chinese
/// system (any region), English elsewhere.
Language effectiveLanguage(Language chosen, const QLocale &system = QLocale::system());

/// Installs the translators for `language` in the running application (the
/// windows' own texts and Qt's dialogs) and removes those of the language
/// before; widgets then receive a LanguageChange event.
void applyLanguage(Language language);

/// The language the program was last told to speak.
Language currentLanguage();

/// The language of a new package's default pictures: the windows' own.
PictureLanguage windowPictureLanguage();

/// The language stored in the settings (Automatic when none is).
Language storedLanguage();
/// Remembers `language` in the settings.
void storeLanguage(Language language);

} // namespace ebf
