/*
 * Keeps the last pair of toolkit translators it installed in guarded pointers. Each call deletes
 * that pair, sets the default locale, installs the entry-kind translator and then loads and
 * installs the qtbase catalogue for the locale. The entry-kind translator stays installed even
 * when the catalogue cannot be loaded.
 */
#include "platform/toolkittranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace lintora::platform {

namespace {

// The kinds of entry the file system model names itself, which the toolkit's catalogues here
// leave untranslated.
class EntryKindTranslator : public QTranslator {
public:
    EntryKindTranslator(QObject* parent, QLocale::Language language)
        : QTranslator(parent)
        , m_language(language)
    {
    }

    // Answers not empty although it loads no catalogue; its words come from translate() alone.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // Any other context, or any language but Russian or Bulgarian, gets a null string, which
        // counts as no translation.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0
            || (m_language != QLocale::Russian && m_language != QLocale::Bulgarian))
            return {};
        // The same words in both languages.
        if (qstrcmp(sourceText, "Folder") == 0)
            return QString::fromUtf8("Папка");
        if (qstrcmp(sourceText, "File") == 0)
            return QString::fromUtf8("Файл");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QString::fromUtf8("Диск");
        return {};
    }

private:
    QLocale::Language m_language;
};

}

QTranslator* installToolkitTranslations(const QLocale& locale)
{
    // Guarded pointers read null once a translator has been deleted elsewhere, so the deletes
    // below then do nothing.
    static QPointer<QTranslator> installed;
    static QPointer<QTranslator> kinds;
    delete installed.data(); // a deleted translator removes itself from the application
    delete kinds.data();
    QLocale::setDefault(locale);
    // Installed before the catalogue, and later translators are searched first, so qtbase is asked
    // before this one.
    kinds = new EntryKindTranslator(QCoreApplication::instance(), locale.language());
    QCoreApplication::installTranslator(kinds);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // A catalogue that fails to load or install is dropped, and installed stays null until a
        // later call succeeds.
        delete translator;
        return nullptr;
    }
    installed = translator;
    return translator;
}

}
