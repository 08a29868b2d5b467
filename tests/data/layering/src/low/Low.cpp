// Qt is allowed here; the library above and ImGui are not.
#include <QString>
#include "high/High.h"
#include <imgui.h>
#include <vector>
#include "low/Low.h"
