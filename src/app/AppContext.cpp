#include "app/AppContext.h"

#include <QApplication>  // complete type for the owning pointer

#include <fmt/format.h>

AppContext* gAppContext = nullptr;

AppContext::AppContext() = default;
AppContext::~AppContext() = default;

std::string versionString()
{
    return "2026.11.1";
}

std::string versionText()
{
    return fmt::format("Quorvin v{:d}.{:d}.{:d}", 2026, 11, 1);
}
