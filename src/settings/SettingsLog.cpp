// Qt logging categories are looked up by name, so these objects share their filter
// rules with every other "Quorvin.APP" / "Quorvin.UIH" category of the program.
#include "settings/SettingsLog.h"

#include <QLoggingCategory>  // QLoggingCategory, qCWarning, qCCritical
#include <QString>

namespace {

const QLoggingCategory& appCategory()
{
    static const QLoggingCategory category("Quorvin.APP");
    return category;
}

const QLoggingCategory& uiCategory()
{
    static const QLoggingCategory category("Quorvin.UIH");
    return category;
}

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void logAppInfo(std::string_view text)
{
    qCInfo(appCategory()).noquote() << toQString(text);
}

void logAppWarning(std::string_view text)
{
    qCWarning(appCategory()).noquote() << toQString(text);
}

void logAppCritical(std::string_view text)
{
    qCCritical(appCategory()).noquote() << toQString(text);
}

void logUiWarning(std::string_view text)
{
    qCWarning(uiCategory()).noquote() << toQString(text);
}
