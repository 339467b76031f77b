#pragma once

#include "templates/template_set.h"

#include "text_language.h"

#include <QLocale>
#include <QString>

namespace ebf {

/// The language of the windows: chosen by the user, or the system's.
enum class LanguageChoice { Automatic, Chinese, English };

/// The language the windows speak for a choice: Chinese on a Chinese
/// system (any region), English elsewhere.
LanguageChoice effectiveLanguage(LanguageChoice chosen, const QLocale &system = QLocale::system());

/// Installs the translators for `language` in the running application (the
/// windows' own texts and Qt's dialogs) and removes those of the language
/// before; widgets then receive a LanguageChange event.
void applyLanguage(LanguageChoice language);

/// The language the program was last told to speak.
LanguageChoice currentLanguage();

/// The language of a new package's default pictures: the windows' own.
PictureLanguage windowPictureLanguage();

/// The language the shared wording speaks for the windows now.
Language wordingLanguage();

/// The language stored in the settings (Automatic when none is).
LanguageChoice storedLanguage();
/// Remembers `language` in the settings.
void storeLanguage(LanguageChoice language);

} // namespace ebf
