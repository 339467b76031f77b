#include "language.h"

#include "program_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace ebf {

namespace {

LanguageChoice g_current = LanguageChoice::Chinese;
QPointer<QTranslator> g_windows;
QPointer<QTranslator> g_qt;

void remove(QPointer<QTranslator> &translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

LanguageChoice effectiveLanguage(LanguageChoice chosen, const QLocale &system)
{
    if (chosen != LanguageChoice::Automatic)
        return chosen;
    return system.language() == QLocale::Chinese ? LanguageChoice::Chinese : LanguageChoice::English;
}

void applyLanguage(LanguageChoice language)
{
    language = effectiveLanguage(language);
    remove(g_windows);
    remove(g_qt);
    g_current = language;
    // The windows are written in Chinese: only English needs our translator;
    // Qt's own dialogs are written in English and need theirs for Chinese.
    if (language == LanguageChoice::English) {
        g_windows = new QTranslator(QCoreApplication::instance());
        if (g_windows->load(QStringLiteral(":/i18n/ebootforge_en.qm")))
            QCoreApplication::installTranslator(g_windows);
    } else {
        g_qt = new QTranslator(QCoreApplication::instance());
        if (g_qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(g_qt);
    }
}

LanguageChoice currentLanguage()
{
    return g_current;
}

Language wordingLanguage()
{
    return currentLanguage() == LanguageChoice::English ? Language::English : Language::Chinese;
}

LanguageChoice storedLanguage()
{
    const QString stored = ProgramSettings().value(settings::LANGUAGE).toString();
    if (stored == QStringLiteral("zh"))
        return LanguageChoice::Chinese;
    if (stored == QStringLiteral("en"))
        return LanguageChoice::English;
    return LanguageChoice::Automatic;
}

void storeLanguage(LanguageChoice language)
{
    ProgramSettings().setValue(settings::LANGUAGE, language == LanguageChoice::Chinese   ? QStringLiteral("zh")
                                                   : language == LanguageChoice::English ? QStringLiteral("en")
                                                                                         : QStringLiteral("automatic"));
}

PictureLanguage windowPictureLanguage()
{
    return effectiveLanguage(currentLanguage()) == LanguageChoice::English ? PictureLanguage::English
                                                                           : PictureLanguage::Chinese;
}

} // namespace ebf
