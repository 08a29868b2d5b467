#include "settings/UserConfigFile.h"

#include <QStandardPaths>  // GenericConfigLocation

std::string userConfigFilePath(std::string_view name)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return {};
    return base.toStdString() + "/Quorvin/Config/" + std::string(name);
}
