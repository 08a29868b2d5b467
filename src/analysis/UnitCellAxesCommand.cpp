/*
 * Gives a structure its unit-cell drawing: reference axes, box, axis letters and lattice vectors,
 * each only if the defaults ask for it. Reference axes and hydrogen visibility come first because
 * they need no cell; without a valid periodic cell the command ends there. Otherwise it copies the
 * cell's matrix and longest edge under a shared lock and derives all sizes from that edge.
 * Entities are created with the lock released, while colours, sizes and positions are set under an
 * exclusive one.
 */
#include "analysis/UnitCellAxesCommand.h"

#include <algorithm>   // std::max
#include <array>       // triples
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock

#include <fmt/format.h>

#include "analysis/AddReferenceAxesCommand.h"   // addReferenceAxes
#include "kernel/crystal/LinearAlgebra.h"              // Vec3f, vec3fScale
#include "scene/PoolResortCommands.h"           // sortPoolsIfRequested
#include "scene/Components.h"                   // Scene::LineWidthComponent, Scene::WidthComponent
#include "scene/Structure.h"                    // Structure and its managers
#include "scene/contexts/StructureContexts.h"   // getSceneContext, getUnitCellContext, isValidPeriodicCell

namespace {

struct CellAxis {
    const char* name;
    Vec3f midpoint;        // fractional middle of the cell edge along the axis
    // Close to unit length, as 0.707 is about 1/√2, so labelOffset is practically the distance the
    // letter moves.
    Vec3f labelDirection;  // Cartesian direction the letter is moved off the edge
};

constexpr CellAxis kAxes[3] = {
    {"a", {0.5f, 0.0f, 0.0f}, {0.0f, -0.707f, -0.707f}},
    {"b", {0.0f, 0.5f, 0.0f}, {-0.707f, 0.0f, -0.707f}},
    {"c", {0.0f, 0.0f, 0.5f}, {-0.707f, -0.707f, 0.0f}},
};

// Matrix times column vector without a translation, so the midpoint of a becomes half of the first
// column and doubling it later gives the whole edge.
Vec3f fractionalToCartesianF(const Mat3f& a, const Vec3f& p)
{
    return {a.at(0, 0) * p.x + a.at(0, 1) * p.y + a.at(0, 2) * p.z, a.at(1, 0) * p.x + a.at(1, 1) * p.y + a.at(1, 2) * p.z,
            a.at(2, 0) * p.x + a.at(2, 1) * p.y + a.at(2, 2) * p.z};
}

void finish(Structure& structure)
{
    structure.entityLists.raiseResortLevel(ResortLevel::ResortPools);
    sortPoolsIfRequested(structure);
}

}  // namespace

bool UnitCellAxesCommand::execute(Structure& structure)
{
    const bool axesCreated = defaults.createReferenceAxes;
    if (axesCreated)
        addReferenceAxes(structure);

    {
        std::unique_lock hold(structure.lock);
        std::uint32_t& visibility = getSceneContext(structure).visibility;
        const auto bit = static_cast<std::uint32_t>(Scene::VisibilityBit::HydrogenAtoms);
        // Only this bit changes; the other visibility flags keep their state.
        visibility = defaults.showHydrogen ? (visibility | bit) : (visibility & ~bit);
    }

    if (!isValidPeriodicCell(structure)) {
        // A missing cell still counts as success, since the visibility has been set by then.
        if (!axesCreated)
            finish(structure);
        return true;
    }

    const ColorRgba color{defaults.color[0], defaults.color[1], defaults.color[2], defaults.color[3]};
    Mat3f orthogonalisation;
    float largest = 0.0f;
    {
        std::shared_lock hold(structure.lock);
        const Scene::UnitCellContext& cell = *getUnitCellContext(structure);
        orthogonalisation = cell.cellMatrices.orthogonalisationF;
        const CellParameters& p = cell.cellParameters;
        largest = std::max({static_cast<float>(p.a), static_cast<float>(p.b), static_cast<float>(p.c)});
    }
    // The lower bounds keep small cells legible. A longest edge of 10 gives a font size of 0.5, a
    // label offset of 0.83 and a line width of 0.012, raised to 0.02; the font bound takes over
    // below an edge of 6.
    const float fontSize = std::max(0.05f * largest, 0.3f);
    const auto labelOffset = static_cast<float>(static_cast<double>(largest) / 12.0);
    const float lineWidth = std::max(0.0012121212f * largest, 0.02f);

    // Stays unassigned when no box is wanted; the isNull test in the loop then leaves the labels
    // without a parent.
    BoxEntity box;
    if (defaults.createUnitCellBox) {
        box = structure.boxManager.createBox("Unit Cell");
        std::unique_lock hold(structure.lock);
        structure.registry.emplace_or_replace<Scene::LineWidthComponent>(box.entity, lineWidth);
        box.setColor(color);
    }

    for (const CellAxis& axis : kAxes) {
        const Vec3f m = fractionalToCartesianF(orthogonalisation, axis.midpoint);
        if (defaults.createUnitCellLabels) {
            LabelEntity label = structure.labelManager.createLabel(1);
            {
                std::unique_lock hold(structure.lock);
                label.setText(axis.name);
                const Vec3f p = vec3fAdd(m, vec3fScale(axis.labelDirection, labelOffset));
                label.setPosition(p.x, p.y, p.z);
                label.setColor(color);
                label.setFontSize(fontSize);
                label.requestUpdate(1);
            }
            label.setTag(fmt::format("Unit Cell Axis {:s}", axis.name));
            // Comparing the entities keeps the box from being made its own child.
            if (!box.isNull() && box.entity != label.entity)
                box.addChild(label);
        }
        if (defaults.createUnitCellVectors) {
            // Twice the edge's middle: the whole lattice vector of the axis.
            const std::array<double, 3> direction{2.0 * m.x, 2.0 * m.y, 2.0 * m.z};
            VectorEntity vector = structure.vectorManager.createVector({0.0, 0.0, 0.0}, direction);
            vector.setTag(fmt::format("Lattice Vector {:s}", axis.name));
            std::unique_lock hold(structure.lock);
            vector.setColor(color);
            vector.setWidth(2.0f * lineWidth);
        }
    }

    finish(structure);
    return true;
}
