// The log category of the Vulkan platform and the scene renderer ("Quorvin.VLK").
// Layering: vulkan/ uses neither render/ nor ui/ (it calls them through the interfaces the
// context holds); render/ may use vulkan/, never the reverse.
#pragma once
#include <QLoggingCategory> // QLoggingCategory, qCWarning and friends

namespace Tolmerand::Vulkan {

// Created on first use; Qt filters categories by name, so this and the shell's own
// category object of the same name share one switch.
const QLoggingCategory& logCategoryVulkan();

} // namespace Tolmerand::Vulkan
