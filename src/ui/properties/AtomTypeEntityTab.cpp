/*
 * Builds the read-only rows about one chemical element and the combo that switches to another. The
 * rows ignore the entity they are drawn for and format their text from currentElement, so choosing
 * a list entry changes what they show without rebuilding them. Symbol, mass and radii come from
 * built-in tables, while the three instance counts walk one of the structure's atom lists whenever
 * their text is made. Element bytes are masked with 127 before they are compared with
 * currentElement or stored in it.
 */
#include "ui/properties/AtomTypeEntityTab.h"

#include <fmt/format.h>                      // row texts, list labels
#include <imgui.h>                           // widgets
#include <shared_mutex>                      // std::shared_lock

#include "scene/Structure.h"                 // Structure
#include "scene/atoms/AtomEntity.h"          // AtomEntity::getElement
#include "settings/atomic/ElementTable.h"    // the built-in element tables
#include "ui/core/Widgets.h"                      // hoverTooltip
#include "imgui_ext/TextHeadings.h"       // drawText
#include "ui/properties/TextRow.h"           // makeReadOnlyTextRow

namespace Tolmerand::UI {

std::size_t countAtomsOfElement(Structure& structure, const std::vector<entt::entity> EntityLists::*list,
                                std::uint8_t element)
{
    // The list is copied before the shared hold begins, so an atom can be gone by the time it is
    // looked up; the valid test skips such atoms.
    const EntityLists::List atoms = structure.entityLists.copyOf(list);
    std::shared_lock hold(structure.lock);
    std::size_t count = 0;
    // Bit 7 of the element byte is dropped: a stored 134 counts as 134 & 127 = 6. The element
    // argument is not masked here, so it must already lie in 0…127.
    for (entt::entity e : atoms)
        if (structure.registry.valid(e) && (AtomEntity(&structure, e).getElement() & 127u) == element)
            ++count;
    return count;
}

AtomTypeEntityTab::AtomTypeEntityTab() : EntityTab("Properties", 4, "AtomTypeEntityTab")
{
    listTitle = "List of Atom Types";
    hasList = true;
    // The text function is captured by value because the row's lambda outlives this constructor.
    // It reads currentElement through this when called, so the row must not outlive the tab.
    const auto row = [this](const char* label, const char* objectId, const char* description, const char* inputId,
                            const char* widgetId, auto text) {
        addRow(makeReadOnlyTextRow(label, objectId, description, inputId, widgetId,
                                   [this, text](Structure& s, entt::entity) { return text(s, currentElement); }));
    };
    addSection("General");
    row("Element", "objEl", "The symbol, name, and atomic number (Z) of this element", "inputEl", "##oZ",
        [](Structure&, std::uint8_t z) {
            return fmt::format("{:s} ({:s}, Z = {:d})", elementSymbol(z), elementName(z), z);
        });
    row("Atomic Mass", "objMass", "The default atomic mass of this element.", "inputMass", "##oMass",
        [](Structure&, std::uint8_t z) { return fmt::format("{:.5g} u", atomicMass(z)); });
    row("Cov. Radius", "objCovRad", "The default covalent radius of this element.", "inputCovRad", "##oCovRad",
        [](Structure&, std::uint8_t z) { return fmt::format("{:.2f} \xC3\x85", defaultCovalentRadius(z)); });
    row("VdW Radius", "objVdWRad", "The default Van der Waals radius of this element.", "inputVdWRad", "##oVdWRad",
        [](Structure&, std::uint8_t z) { return fmt::format("{:.2f} \xC3\x85", defaultVdwRadius(z)); });
    addSection("Statistics");
    row("Instances (AU)", "objInstAU", "The number of instances of this element in the asymmetric unit.", "inputAUInst",
        "##oInstAU", [](Structure& s, std::uint8_t z) {
            return fmt::format("{:d}", countAtomsOfElement(s, &EntityLists::allAsymmetricUnitAtoms, z));
        });
    row("Instances (UC)", "objInstUC", "The number of instances of this element in the unit cell.", "inputUCInst",
        "##oInstUC", [](Structure& s, std::uint8_t z) {
            return fmt::format("{:d}", countAtomsOfElement(s, &EntityLists::allUnitCellAtoms, z));
        });
    row("Instances", "objInst", "The number of generated instances of this element in the structure.", "inputInst",
        "##oInst", [](Structure& s, std::uint8_t z) {
            return fmt::format("{:d}", countAtomsOfElement(s, &EntityLists::allAtoms, z));
        });
}

void drawAtomTypeList(AtomTypeEntityTab& tab, Structure& structure)
{
    if (!tab.hasList || tab.listTitle.empty())
        return;
    drawText(tab.listTitle);
    ImGui::Indent();
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
    const EntityLists::ElementList elements = structure.entityLists.copyOf(&EntityLists::presentElements);
    // selectedLabel is matched to currentElement only during this rebuild, which runs when the
    // number of elements differs from the cached one.
    if (tab.listCache.size() != elements.size()) {
        tab.listCache.clear();
        tab.listCache.reserve(elements.size());
        for (std::size_t k = 0; k < elements.size(); ++k) {
            // ImGui hides what follows ## but uses it in the widget's id: carbon as the third
            // element becomes "C##Entry3". The entity field carries the element byte here, not a
            // registry entity.
            ListEntry entry{fmt::format("{:s}##Entry{:d}", elementSymbol(elements[k]), k + 1), elements[k]};
            if ((elements[k] & 127u) == tab.currentElement)
                tab.selectedLabel = entry.label;
            tab.listCache.push_back(std::move(entry));
        }
    }
    const int clicked = drawListCombo(tab.listTitle, tab.selectedLabel, tab.listCache, [](const ListEntry& entry) {
        ImGui::SetTooltip("%s", std::string(elementName(entry.entity)).c_str());
    });
    // A negative result means no entry was chosen; 0 is a valid choice. The byte is masked so that
    // currentElement stays in 0…127.
    if (clicked >= 0) {
        tab.currentElement = static_cast<std::uint8_t>(tab.listCache[static_cast<std::size_t>(clicked)].entity & 127u);
        tab.clearEntityListCache(0);
    }
    ImGui::PopItemWidth();
    ImGui::Unindent();
}

} // namespace Tolmerand::UI
