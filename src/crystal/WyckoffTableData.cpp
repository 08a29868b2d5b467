// Placeholder until the generated table lands: no setting has data.
#include "crystal/WyckoffTableData.h"

namespace WyckoffTableData {
const std::span<const WyckoffPositionEntry> entries{};
const std::span<const SettingRange> settings{};
}  // namespace WyckoffTableData
