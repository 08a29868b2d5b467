/*
 * Turns the disorder codes of listed atoms into integer keys: both constructors pass their list to
 * one template, which numbers the codes and packs two numbers into 64 bits. The keys are kept only
 * if a listed atom has the component.
 */
#include "chemistry/DisorderKeys.h"

#include <string>         // interned codes
#include <string_view>    // codes
#include <unordered_map>  // code numbers

#include "scene/atoms/AtomComponents.h"   // Scene::AtomDisorderComponent
#include "scene/Structure.h"        // the registry

namespace {

// A code may fill all eight bytes without a terminator, so the field size bounds the scan. The
// view points into the component and must not outlive it.
std::string_view code(const char (&field)[8])
{
    std::size_t n = 0;
    while (n < sizeof field && field[n] != 0)
        ++n;
    return {field, n};
}

// Numbers from 1 in order of first appearance.
class Interned {
public:
    std::uint64_t of(std::string_view text)
    {
        // The size is read before the insertion, so the first code gets 1; for a known code the
        // new number is ignored.
        const auto [it, inserted] = numbers_.try_emplace(std::string(text), numbers_.size() + 1);
        return it->second;
    }

private:
    std::unordered_map<std::string, std::uint64_t> numbers_;
};

}  // namespace

DisorderKeys::DisorderKeys(const Structure& structure, std::span<const entt::entity> atoms)
{
    read(structure, atoms);
}

DisorderKeys::DisorderKeys(const Structure& structure, std::span<const std::uint32_t> atoms)
{
    read(structure, atoms);
}

template<typename Id>
void DisorderKeys::read(const Structure& structure, std::span<const Id> atoms)
{
    const auto* pool = structure.registry.find_storage<Scene::AtomDisorderComponent>();
    if (pool == nullptr || pool->empty())
        return;
    Interned assemblies, groups;
    bool any = false;
    // Atoms without the component keep 0, so key i still belongs to atom i.
    std::vector<std::uint64_t> keys(atoms.size(), 0);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const entt::entity e{atoms[i]};
        if (!pool->contains(e))
            continue;
        // The second assembly seen with the first group seen gives (2 << 32) | 1 = 8589934593.
        const Scene::AtomDisorderComponent& d = pool->get(e);
        // Assembly numbers start at 1 as well, so that no key of a group is 0.
        keys[i] = (assemblies.of(code(d.assembly)) << 32) | (groups.of(code(d.group)) & 0xFFFFFFFFu);
        any = true;
    }
    if (any)
        keys_ = std::move(keys);
}
