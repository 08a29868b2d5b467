/*
 * Turns a choice of axis directions into one stored 3×3 matrix per arrow and writes the same set
 * to the chosen reference-axes entities. execute gathers the entities, picks three target
 * directions, gets a rotation from each Cartesian axis to its target from rotationBetweenVectorsF,
 * and combines the first two with a fixed arrow-model table. The matrices are stored column by
 * column throughout, so the index arithmetic in the helper and in execute must change together.
 */
#include "crystal/ReferenceAxesCommand.h"

#include <cmath>       // std::abs, std::sqrt
#include <vector>      // the entities

#include "scene/Components.h"         // Scene::UpdateRequestComponent
#include "scene/KindComponents.h"     // Scene::AxesTypeComponent, Scene::AxesRotationsComponent
#include "scene/Structure.h"          // Structure
#include "scene/contexts/StructureContexts.h" // getUnitCellContext

std::array<float, 9> rotationBetweenVectorsF(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    std::array<float, 9> r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Nearly parallel vectors give the identity. This test and the next keep 1 + c well above zero
    // for the division further down.
    if (c > 0.999999f)
        return r;
    if (c < -0.999999f) {
        // Either choice is perpendicular to a, and comparing x with z keeps it from being zero for
        // a unit vector: a = (0, 1, 0) gives u = (0, 0, 1).
        std::array<float, 3> u =
            std::abs(a[0]) > std::abs(a[2]) ? std::array<float, 3>{-a[1], a[0], 0} : std::array<float, 3>{0, -a[2], a[1]};
        const float squared = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        if (squared >= 1e-8f) {
            const float length = std::sqrt(squared);
            for (float& x : u)
                x /= length;
        }
        // A half turn about the unit vector u is 2·u·uᵀ − I. It is symmetric, so row and column
        // order do not matter here.
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
                r[3 * col + row] = 2.0f * u[row] * u[col] - (row == col ? 1.0f : 0.0f);
        return r;
    }
    const float v[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // Rodrigues' formula without angles: R = c·I + [v]× + v·vᵀ / (1 + c), with v = a × b.
    const float h = 1.0f / (1.0f + c);
    const float skew[3][3] = {{0, -v[2], v[1]}, {v[2], 0, -v[0]}, {-v[1], v[0], 0}};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            r[3 * col + row] = (row == col ? c : 0.0f) + skew[row][col] + h * v[row] * v[col];
    return r;
}

bool ReferenceAxesCommand::execute(Structure& structure)
{
    std::vector<entt::entity> entities;
    // With allAxes set, the single entity in axes is ignored.
    if (allAxes != 0)
        entities = structure.entityLists.copyOf(&EntityLists::allAxes);
    else if (!structure.axesManager.isAxes(axes))
        return false;
    else
        entities.push_back(axes);

    std::array<float, 3> d[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (axesType == 1 || axesType == 2) {
        const CellMatrices& m = getUnitCellContext(structure)->cellMatrices;
        const Mat3d& unit = axesType == 1 ? m.latticeDirections : m.reciprocalDirections;   // unit axes as columns
        for (int i = 0; i < 3; ++i)
            d[i] = {static_cast<float>(unit.at(0, i)), static_cast<float>(unit.at(1, i)), static_cast<float>(unit.at(2, i))};
    }
    const std::array<float, 9> s[3] = {rotationBetweenVectorsF({1, 0, 0}, d[0]),
                                       rotationBetweenVectorsF({0, 1, 0}, d[1]),
                                       rotationBetweenVectorsF({0, 0, 1}, d[2])};
    // Arrow models of the first two axes are laid along z and y; these tables bring them to x and y.
    const float t[2][3][3] = {{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
    Scene::AxesRotationsComponent rotations;
    for (int block = 0; block < 3; ++block)
        for (int group = 0; group < 3; ++group)
            for (int k = 0; k < 3; ++k) {
                float value = 0.0f;
                if (block == 2) {
                    value = s[2][3 * group + k];
                } else {
                    // Column `group` of S·T: the rotation applied to where the table sends that
                    // model axis. With Cartesian axes S is the identity, so block 0, group 2 gives
                    // (1, 0, 0), and model z lands on x.
                    for (int m = 0; m < 3; ++m)
                        value += t[block][group][m] * s[block][3 * m + k];
                }
                rotations.m[9 * block + 3 * group + k] = value;
            }
    // No lock here: the caller owns an unshared structure or holds the structure lock.
    for (const entt::entity e : entities) {
        // Null or dead handles are skipped without failing the command.
        if (e == entt::null || !structure.registry.valid(e))
            continue;
        structure.registry.get_or_emplace<Scene::AxesTypeComponent>(e).type = axesType;
        structure.registry.emplace_or_replace<Scene::AxesRotationsComponent>(e, rotations);
        structure.registry.emplace_or_replace<Scene::UpdateRequestComponent>(e, 1);
    }
    return true;
}
