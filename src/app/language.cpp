#include "language.h"

#include "program_settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace ebf {

namespace {

Language g_current = Language::Chinese;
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

Language effectiveLanguage(Language chosen, const QLocale &system)
{
    if (chosen != Language::Automatic)
        return chosen;
    return system.language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

void applyLanguage(Language language)
{
    language = effectiveLanguage(language);
    remove(g_windows);
    remove(g_qt);
    g_current = language;
    // The windows are written in Chinese: only English needs our translator;
    // Qt's own dialogs are written in English and need theirs for Chinese.
    if (language == Language::English) {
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

Language currentLanguage()
{
    return g_current;
}

Language storedLanguage()
{
    const QString stored = ProgramSettings().value(settings::LANGUAGE).toString();
    if (stored == QStringLiteral("zh"))
        return Language::Chinese;
    if (stored == QStringLiteral("en"))
        return Language::English;
    return Language::Automatic;
}

void storeLanguage(Language language)
{
    ProgramSettings().setValue(settings::LANGUAGE, language == Language::Chinese   ? QStringLiteral("zh")
                                                   : language == Language::English ? QStringLiteral("en")
                                                                                   : QStringLiteral("automatic"));
}

PictureLanguage windowPictureLanguage()
{
    return effectiveLanguage(currentLanguage()) == Language::English ? PictureLanguage::English
                                                                     : PictureLanguage::Chinese;
}

} // namespace ebf
