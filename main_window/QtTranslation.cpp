#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtTranslation()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The Windows program carries its copy among its resources; on Linux the
    // system's Qt has it.
    const QString name = QStringLiteral("qtbase_ru");
    if (!translator->load(name, QStringLiteral(":/translations"))
        && !translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
