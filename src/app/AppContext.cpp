#include "app/AppContext.h"

#include <QApplication>  // complete type for the owning pointer

AppContext* gAppContext = nullptr;

AppContext::AppContext() = default;
AppContext::~AppContext() = default;
