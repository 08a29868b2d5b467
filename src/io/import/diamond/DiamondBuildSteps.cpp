// The Diamond build steps after the atoms: bonds, polyhedra and the radius factor of their vertex
// atoms, the unit-cell outline, lines and planes, atom, bond and free labels, the camera and the
// reference axes. None of them refuses the build: items naming missing objects are skipped.
//
// Index: bonds · polyhedra · unit-cell outline · lines and planes · labels · camera and axes.
#include "io/import/diamond/DiamondBuildSteps.h"

#include <algorithm>      // std::min, std::clamp
#include <cmath>          // std::fabs, std::sqrt
#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <string>         // label texts
#include <unordered_map>  // first-match maps
#include <unordered_set>  // vertex atoms

#include <fmt/format.h>   // label texts and tags

#include "chemistry/BondManager.h"               // BondManager, BondEntity
#include "kernel/crystal/LinearAlgebra.h"        // Mat3f
#include "kernel/crystal/PlausibleValues.h"      // isPlausibleCartesian, boundedAtomRadius
#include "scene/PoolResortCommands.h"     // sortPoolsIfRequested
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/JsonEncoding.h"           // unpackRgba8
#include "io/import/diamond/DiamondReader.h"      // windows1252ToUtf8
#include "io/import/FormatReader.h"       // FormatReader::setFlag
#include "io/import/TextParsing.h"        // toUpperCopy
#include "scene/atoms/AtomEntity.h"       // atoms
#include "scene/Components.h"             // Scene::OriginComponent, line components
#include "scene/polyhedra/ConvexHull.h"   // buildPolyhedronHull
#include "scene/Structure.h"              // Structure and its managers
#include "scene/contexts/StructureContexts.h" // getSceneContext, getUnitCellContext
#include "scene/camera/CameraMath.h"      // updateViewVector
#include "scene/camera/CameraEntity.h" // CameraEntity
#include "settings/atomic/ElementTable.h"        // elementSymbol

namespace {

// Reads three consecutive 4-byte floats, so a triple takes 12 bytes: one at offset 14 covers bytes
// 14 to 25, and the next can start at 26, as the line and plane blocks do.
template<std::size_t N>
std::array<float, 3> floats3At(const DiamondItem<N>& item, std::size_t offset)
{
    return {diamondField<float>(item, offset), diamondField<float>(item, offset + 4), diamondField<float>(item, offset + 8)};
}

// A point or offset of the drawing, in Å, by the bound every position keeps: a line to 1e30 Å
// is as unusable as one to infinity.
bool plausible3(const std::array<float, 3>& v)
{
    return isPlausibleCartesian(v[0], v[1], v[2]);
}

// The null test comes first, so the manager is asked about real handles only. A recorded handle
// alone is not enough here: the entity must still be an atom of this structure.
bool isLiveAtom(Structure& s, entt::entity e)
{
    return e != entt::null && s.atomManager.isAtom(e);
}

}  // namespace

// =====================================================================================================
// Bonds
// =====================================================================================================

void buildDiamondBonds(DiamondBuild& b)
{
    DiamondSceneData& d = b.data;
    // The step runs once, and only after a bond list was read. A second call returns before it
    // could clear the entities that the bond labels look up.
    if (!d.bondsSeen || d.bondsBuilt)
        return;
    Structure& s = b.structure;
    const std::size_t atoms = d.sceneAtomEntities.size();
    // This list stays parallel to the bond items: entry j belongs to item j, and an item without a
    // bond gets a null entry. The bond labels find their bond by that position, so skipping a push
    // would shift each later label to another bond.
    d.bondEntities.clear();
    d.bondEntities.reserve(d.bonds.size());
    for (const DiamondItem<32>& item : d.bonds) {
        const std::uint32_t first = diamondField<std::uint32_t>(item, 0);
        const std::uint32_t second = diamondField<std::uint32_t>(item, 4);
        // Only items with zero in both words join two scene atoms; the value 129 at byte 28, for
        // one, marks the item that styles the unit-cell outline. The indices are unsigned, so a
        // stored -1 reads as 4294967295 and fails the range test.
        if (diamondField<std::uint16_t>(item, 28) != 0 || diamondField<std::uint16_t>(item, 30) != 0 || first >= atoms
            || second >= atoms) {
            d.bondEntities.push_back(entt::null);
            continue;
        }
        BondEntity bond = s.bondManager->createBond(d.sceneAtomEntities[first], d.sceneAtomEntities[second], 1,
                                                    BondCreationMode::UnlessBonded);
        const std::int32_t designIndex = diamondField<std::int32_t>(item, 20);
        // The design index is signed, and a negative or too large one leaves the bond with the
        // look it was created with. The bond itself stays.
        if (!bond.isNull() && designIndex >= 0 && static_cast<std::size_t>(designIndex) < d.bondDesigns.size()) {
            const DiamondItem<50>& design = d.bondDesigns[static_cast<std::size_t>(designIndex)];
            const float designRadius = diamondField<float>(design, 0);
            const std::uint8_t kind = design[16];
            bool hidden = false;
            {
                // The lock covers the component changes only. The block ends before setVisible
                // below, and this file makes its create, setVisible, setTag and addChild calls
                // with the lock released; keep that order when moving code.
                std::unique_lock hold(s.lock);
                // The segment count is stored minus one; 255 segments at most.
                bond.setFragments(static_cast<std::uint8_t>(std::min(design[17] + 1, 255)));
                s.bondManager->setColor(bond.entity, b.color(diamondField<std::uint32_t>(design, 4),
                                                             diamondField<float>(design, 44)));
                // The radius is set while style 1 is in force, and the final style follows it. For
                // kinds 3 and 4, which end with style 0, the radius is therefore still set under
                // style 1.
                bond.setStyle(1);
                float radius = designRadius;
                int style = 1;
                // The kind overrides the design's own radius and style. With a design radius of
                // 0.15, kind 1 gives 0.02 in style 1, kind 3 gives 0.02 in style 0, kind 4 gives
                // 0.15 in style 0, and other kinds give 0.15 in style 1. Kind 0 builds the bond as
                // well but hides it.
                switch (kind) {
                case 0: hidden = true; break;
                case 1: radius = 0.02f; break;
                case 3: radius = 0.02f; style = 0; break;
                case 4: style = 0; break;
                default: break;
                }
                // A radius that is no finite number is dropped, and the bond keeps the one it
                // already has. The fixed 0.02 of kinds 1 and 3 passes in each case.
                if (std::isfinite(radius))
                    bond.setRadius(radius);
                bond.setStyle(style);
            }
            if (hidden)
                bond.setVisible(false);
        }
        // Pushed whether or not a bond was made, so that the list keeps one entry per item.
        d.bondEntities.push_back(bond.entity);
    }
    b.reader.setFlag(ImportFlag::Bonds);
    d.bondsBuilt = true;
    sortPoolsIfRequested(s);
}

// =====================================================================================================
// Polyhedra
// =====================================================================================================

namespace {

// Coordination polyhedra have a few dozen vertices; the hull's cost grows with the cube of the
// count, so a polyhedron naming more atoms than this is not built.
constexpr std::size_t kMaxPolyhedronVertices = 64;

}  // namespace

// Works in two passes: each polyhedron gets its distinct vertex atoms, centre, hull and colours,
// and then the radius factor is applied to the vertex atoms of the polyhedra built. The scaling
// waits until the end because an atom shared by several polyhedra must be scaled once.
void buildDiamondPolyhedra(DiamondBuild& b)
{
    DiamondSceneData& d = b.data;
    if (!d.polyhedraSeen || d.polyhedraBuilt)
        return;
    Structure& s = b.structure;
    std::vector<entt::entity> vertexAtoms;          // V, in first-seen order
    std::unordered_set<std::uint32_t> inV;
    const std::size_t atoms = d.sceneAtomEntities.size();
    // Group list p belongs to polyhedron p, so with unequal counts the pairing is unknown and none
    // is built. The step still counts as done afterwards.
    if (d.vertexGroups.size() == d.polyhedra.size() && !d.polyhedra.empty()) {
        for (std::size_t p = 0; p < d.polyhedra.size(); ++p) {
            const DiamondItem<92>& item = d.polyhedra[p];
            std::vector<entt::entity> vertices;
            std::unordered_set<std::uint32_t> seen;
            // Each group holds eight 4-byte atom indices at bytes 0 to 28. Indices out of range or
            // naming an atom that was not created are passed over, and an atom named twice becomes
            // one vertex, so the limit below counts distinct atoms.
            for (const DiamondItem<44>& group : d.vertexGroups[p])
                for (std::size_t k = 0; k < 8; ++k) {
                    const std::uint32_t at = diamondField<std::uint32_t>(group, 4 * k);
                    if (at >= atoms || d.sceneAtomEntities[at] == entt::null)
                        continue;
                    const entt::entity e = d.sceneAtomEntities[at];
                    if (seen.insert(entt::to_integral(e)).second)
                        vertices.push_back(e);
                }
            // 64 vertices are still built, 65 are not. Leaving here, before the loop below, also
            // keeps the atoms of a skipped polyhedron out of the radius scaling, unless another
            // polyhedron names them.
            if (vertices.size() > kMaxPolyhedronVertices)
                continue;
            for (const entt::entity e : vertices)
                if (inV.insert(entt::to_integral(e)).second)
                    vertexAtoms.push_back(e);

            PolyhedronEntity polyhedron = s.polyhedronManager.createPolyhedron();
            std::vector<std::array<float, 3>> points;
            // The extra place is for the centroid, which goes in front of the vertices when no
            // centre atom is named.
            points.reserve(vertices.size() + 1);
            {
                std::shared_lock hold(s.lock);
                for (const entt::entity e : vertices)
                    points.push_back(AtomEntity(&s, e).getCoordinateF());
            }
            const std::uint32_t centre = diamondField<std::uint32_t>(item, 4);
            // Three outcomes: a live centre atom gives the polyhedron its centre, position and
            // tag; an index in range without a live atom leaves all three unset; an index out of
            // range uses the centroid. In the first two cases the hull gets the vertices alone.
            if (centre < atoms) {
                const entt::entity atom = d.sceneAtomEntities[centre];
                if (isLiveAtom(s, atom)) {
                    polyhedron.setCenterAtom(atom);
                    const AtomEntity centreAtom(&s, atom);
                    std::array<float, 3> position{};
                    {
                        std::shared_lock hold(s.lock);
                        position = centreAtom.getCoordinateF();
                    }
                    // The tag is read and formatted between two locked blocks, so the shared lock
                    // on the position has been released before the exclusive one is taken. Holding
                    // both in one thread would block.
                    const std::string tag = fmt::format("Polyhedron {:s}", centreAtom.getTag());
                    {
                        std::unique_lock hold(s.lock);
                        polyhedron.setPosition(position);
                    }
                    polyhedron.setTag(tag);
                }
            } else {
                std::array<float, 3> centroid{};
                for (const auto& q : points)
                    for (int k = 0; k < 3; ++k)
                        centroid[k] += q[k];
                // Without vertices there is nothing to divide by, and the centroid stays at the
                // origin as the only point. Otherwise it is the mean: (0,0,0), (2,0,0) and (1,3,0)
                // give (1,1,0).
                if (!points.empty())
                    for (float& c : centroid)
                        c /= static_cast<float>(points.size());
                // This lock ends with the else branch. It must, because the same lock is taken
                // again right after it.
                std::unique_lock hold(s.lock);
                polyhedron.setPosition(centroid);
                points.insert(points.begin(), centroid);
            }
            // Held to the end of the pass, so hull, colours and line components change under one
            // lock. It is released before the next pass creates its polyhedron.
            std::unique_lock hold(s.lock);
            buildPolyhedronHull(polyhedron, points);
            ColorRgba face = b.color(diamondField<std::uint32_t>(item, 34), diamondField<float>(item, 86));
            // A zero word at byte 12 turns the faces off by making them fully transparent. The
            // line colour is set separately below and is not affected.
            if (diamondField<std::uint16_t>(item, 12) == 0)
                face.a = 0.0f;
            polyhedron.setColor(face);
            s.registry.emplace_or_replace<Scene::LineColorComponent>(polyhedron.entity,
                b.color(diamondField<std::uint32_t>(item, 26), 1.0f));
            // Only a stored width of exactly zero is carried over. Other widths are not used, and
            // the polyhedron then keeps the line width it has.
            if (diamondField<float>(item, 16) == 0.0f)
                s.registry.emplace_or_replace<Scene::LineWidthComponent>(polyhedron.entity, 0.0f);
        }
        sortPoolsIfRequested(s);
    }
    d.polyhedraBuilt = true;

    const float factor = b.settingF(148);
    // The radii stay as they are without settings, with a factor that is no finite number, or with
    // one within 1e-8 of 1, where scaling would change nothing.
    if (!b.settingsPresent || !std::isfinite(factor) || std::fabs(factor - 1.0f) < 1e-8f)
        return;
    std::unique_lock hold(s.lock);
    // The list holds each atom once, even if several polyhedra share it. With a factor of 0.5, a
    // radius of 1.0 becomes 0.5 and not 0.25.
    for (const entt::entity e : vertexAtoms) {
        AtomEntity atom(&s, e);
        atom.setRadius(boundedAtomRadius(atom.getRadius() * factor));
        // Follows the radius change so that the matrix is rebuilt from the new radius; in the
        // other order it would keep the old size.
        atom.updateModelMatrix();
    }
}

// =====================================================================================================
// Unit-cell outline
// =====================================================================================================

namespace {

// Diamond outlines a few cells; the box count is the product of the marker extents, which signed
// bytes let reach 255³, so larger outlines are not drawn.
constexpr long kMaxOutlineBoxes = 1000;

}  // namespace

// Marker items among the scene atoms span a block of cells, and one unit box is drawn per cell.
// The step also leaves the outline colour in the build state, where the reference axes pick it up,
// so it has to run before the camera and axes step.
void buildDiamondUnitCellOutline(DiamondBuild& b)
{
    DiamondSceneData& d = b.data;
    if (!d.sceneAtomsSeen || d.unitCellOutlineBuilt)
        return;
    d.unitCellOutlineBuilt = true;
    // The limits start at the opposite ends of the signed byte range, so the first marker replaces
    // both. With no marker they would stay inverted, which is why that case is tracked by a flag.
    int lo[3] = {127, 127, 127}, hi[3] = {-128, -128, -128};
    bool anyMarker = false;
    for (const DiamondItem<20>& item : d.sceneAtoms) {
        if (diamondField<std::uint16_t>(item, 16) != 129)
            continue;
        if (b.kind == DiamondFileKind::Document) {
            // The unsigned index is widened to 64 bits and so stays positive even at 4294967295.
            // Only a valid design can hide a marker; one with an invalid design index still
            // counts.
            const std::int64_t design = diamondField<std::uint32_t>(item, 8);
            if (b.validDesign(design) && b.designs[static_cast<std::size_t>(design)].visibility == 0)
                continue;
        }
        anyMarker = true;
        for (int k = 0; k < 3; ++k) {
            // The cell translation is a signed byte: 255 in the file means -1. Without the cast, a
            // cell on the negative side would stretch the block by up to 255 cells.
            const int t = static_cast<std::int8_t>(item[4 + static_cast<std::size_t>(k)]);
            lo[k] = std::min(lo[k], t);
            hi[k] = std::max(hi[k], t);
        }
    }
    if (!anyMarker)
        return;
    float width = 0.05f;
    for (const DiamondItem<32>& bond : d.bonds) {
        // The first bond item marked 129 with a valid design decides both colour and width; later
        // ones are not looked at. Without such an item the width is 0.05 and the colour is the
        // build's default.
        const std::int32_t index = diamondField<std::int32_t>(bond, 20);
        if (diamondField<std::uint16_t>(bond, 28) != 129 || index < 0 || static_cast<std::size_t>(index) >= d.bondDesigns.size())
            continue;
        const DiamondItem<50>& design = d.bondDesigns[static_cast<std::size_t>(index)];
        b.outlineColor = diamondField<std::uint32_t>(design, 4);
        width = design[16] == 1 ? 0.02f : finiteOr(diamondField<float>(design, 0), 0.05f);
        break;
    }
    const long ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];
    // Markers that all lie at one point give no outline. Extents of 10, 10 and 10 make 1000 boxes
    // and are drawn; 11, 10 and 10 are not. Even the largest product, 255 × 255 × 255 = 16581375,
    // fits a 32-bit long.
    if (ex * ex + ey * ey + ez * ez < 1 || ex * ey * ez > kMaxOutlineBoxes)
        return;
    Structure& s = b.structure;
    // The highest byte is set to 255 whatever the file stored there. The default colour is used as
    // it is.
    const ColorRgba color = unpackRgba8(b.outlineColor ? (*b.outlineColor | 0xFF000000u) : b.defaultColor);
    // The upper limits are exclusive, since a marker stands for a corner and not for a cell.
    // Markers at 0 and 2 along the first axis give boxes 0 and 1, and an extent of zero along one
    // axis gives no box.
    for (int i = lo[0]; i < hi[0]; ++i)
        for (int j = lo[1]; j < hi[1]; ++j)
            for (int k = lo[2]; k < hi[2]; ++k) {
                BoxEntity box = s.boxManager.createBox("Unit Cell");
                std::unique_lock hold(s.lock);
                box.setCoordinateSystem(0);
                // The origin is the cell number and the box has length 1 along each axis, so box
                // (i, j, k) ends where its neighbours begin.
                s.registry.emplace_or_replace<Scene::OriginComponent>(box.entity, double(i), double(j), double(k));
                box.setLength(1, 1, 1);
                s.registry.emplace_or_replace<Scene::LineWidthComponent>(box.entity, width);
                box.setColor(color);
            }
    sortPoolsIfRequested(s);
}

// =====================================================================================================
// Lines and planes
// =====================================================================================================

void buildDiamondLinesAndPlanes(DiamondBuild& b)
{
    DiamondSceneData& d = b.data;
    Structure& s = b.structure;
    DiamondLineList& lines = d.lines;
    // Heads, blocks and names describe the same lines by position, so all three must have the same
    // length. If they differ, nothing is built and the list is not marked as built.
    if (lines.seen && !lines.built && lines.heads.size() == lines.blocks.size() && lines.names.size() == lines.blocks.size()) {
        for (std::size_t i = 0; i < lines.blocks.size(); ++i) {
            const DiamondItem<110>& block = lines.blocks[i];
            const std::array<float, 3> start = floats3At(block, 14), end = floats3At(block, 26);
            if (!plausible3(start) || !plausible3(end)) {
                // The null entry keeps the entities parallel to the blocks, so block i and entity
                // i still belong together after a refused line.
                lines.entities.push_back(entt::null);
                continue;
            }
            LineEntity line = s.lineManager.createLine({start[0], start[1], start[2]}, {end[0], end[1], end[2]},
                b.color(diamondField<std::uint32_t>(block, 0), diamondField<float>(block, 4)), 0.02f);
            // A zero at byte 13 hides the line, but it is still created and keeps its place in the
            // list. The planes use the same byte in the same way.
            if (block[13] == 0)
                line.setVisible(false);
            if (!lines.names[i].empty())
                line.setTag(lines.names[i]);
            lines.entities.push_back(line.entity);
        }
        lines.built = true;
        sortPoolsIfRequested(s);
    }
    DiamondLineList& planes = d.planes;
    if (planes.seen && !planes.built && planes.heads.size() == planes.blocks.size()
        && planes.names.size() == planes.blocks.size()) {
        for (std::size_t i = 0; i < planes.blocks.size(); ++i) {
            const DiamondItem<110>& block = planes.blocks[i];
            const std::vector<std::array<float, 3>> corners{floats3At(block, 14), floats3At(block, 26), floats3At(block, 38),
                floats3At(block, 50)};
            // One implausible corner refuses the whole plane: a hull or a centre made from it
            // would be just as unusable.
            if (!std::all_of(corners.begin(), corners.end(), plausible3)) {
                planes.entities.push_back(entt::null);
                continue;
            }
            std::array<float, 3> centre{};
            for (const auto& c : corners)
                for (int k = 0; k < 3; ++k)
                    centre[k] += c[k];
            // The mean of the four corners: (0,0,0), (4,0,0), (4,2,0) and (0,2,0) give a centre of
            // (2,1,0).
            for (float& c : centre)
                c *= 0.25f;
            // A plane is a polyhedron whose hull is made from just its four corners. Line width 0
            // below takes the place of the edge width it would otherwise have.
            PolyhedronEntity plane = s.polyhedronManager.createPolyhedron();
            {
                std::unique_lock hold(s.lock);
                plane.setPosition(centre);
                buildPolyhedronHull(plane, corners);
                plane.setColor(b.color(diamondField<std::uint32_t>(block, 0), diamondField<float>(block, 4)));
                s.registry.emplace_or_replace<Scene::LineWidthComponent>(plane.entity, 0.0f);
            }
            if (block[13] == 0)
                plane.setVisible(false);
            if (!planes.names[i].empty())
                plane.setTag(planes.names[i]);
            planes.entities.push_back(plane.entity);
        }
        planes.built = true;
        sortPoolsIfRequested(s);
    }
}

// =====================================================================================================
// Labels
// =====================================================================================================

namespace {

// Colour, font and size of a label from its item; the caller holds the structure lock exclusively.
template<std::size_t N>
void setUpLabel(const DiamondBuild& b, LabelEntity& label, const DiamondItem<N>& item, std::size_t colorAt,
    std::size_t fontAt, std::size_t sizeAt)
{
    label.setColor(b.color(diamondField<std::uint32_t>(item, colorAt), 1.0f));
    std::string_view font(reinterpret_cast<const char*>(item.data() + fontAt), 32);
    // The font field is 32 bytes long and may fill them without a terminator, so it is never read
    // as a C string. If no zero byte is found, the whole field is the name.
    font = font.substr(0, font.find('\0'));
    b.structure.setLabelFont(label.entity, windows1252ToUtf8(font));
    const float size = diamondField<float>(item, sizeAt);
    // The stored size is scaled by 48 to pixels: 0.25 gives 12. A value that is no finite number
    // leaves the label's size unchanged.
    if (std::isfinite(size))
        label.setFontSizePx(size * 48.0f);
}

void setPivot(LabelEntity& label, std::uint16_t alignment)
{
    // Only the horizontal part of the pivot depends on the alignment; the vertical part is 0.5
    // throughout. Values other than 1 and 2 centre the label.
    if (alignment == 1)
        label.setPivot(1.0f, 0.5f);
    else if (alignment == 2)
        label.setPivot(0.0f, 0.5f);
    else
        label.setPivot(0.5f, 0.5f);
}

bool isLabelSpace(char c)
{
    // Compares characters directly, so the result does not depend on the locale, and bytes above
    // 127 are simply not white space. Passing such a char to std::isspace unconverted could be
    // undefined.
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// "O12" → {"O", "12"}: a run of ASCII letters, optional white space and a run of digits to the
// end; false for any other shape.
bool splitLabel(std::string_view tag, std::string_view& letters, std::string_view& digits)
{
    std::size_t i = 0;
    while (i < tag.size() && ((tag[i] >= 'A' && tag[i] <= 'Z') || (tag[i] >= 'a' && tag[i] <= 'z')))
        ++i;
    if (i == 0)
        return false;
    // The letters are set before the remaining checks, so the outputs count only when the result
    // is true. Both are views into the tag and live no longer than it does.
    letters = tag.substr(0, i);
    while (i < tag.size() && isLabelSpace(tag[i]))
        ++i;
    const std::size_t start = i;
    while (i < tag.size() && tag[i] >= '0' && tag[i] <= '9')
        ++i;
    // Fails when there are no digits ("O") or when something follows them ("O12a"). "Fe 3" passes
    // and gives "Fe" and "3".
    if (i == start || i != tag.size())
        return false;
    digits = tag.substr(start);
    return true;
}

// The text Diamond generates for an atom label of content kind and format; `hasCharge` is false
// when the scene atom names no asymmetric-unit atom item.
std::string atomLabelText(std::uint16_t kind, std::uint16_t format, std::string_view symbol, std::string_view tag,
    int ox, std::uint32_t atomId, std::uint32_t siteId, bool hasCharge, float q)
{
    switch (kind) {
    case 0:
        return format == 1 ? toUpperCopy(symbol) : std::string(symbol);
    case 1: {
        std::string_view letters, digits;
        if (!splitLabel(tag, letters, digits))
            return std::string(tag);
        // For the tag "O12" the formats give: 1 "O12", 2 "O^12^", 3 "O~12~", others "O 12". A tag
        // that does not split is shown unchanged in each format.
        switch (format) {
        case 2: return fmt::format("{:s}^{:s}^", letters, digits);
        case 3: return fmt::format("{:s}~{:s}~", letters, digits);
        case 1: return fmt::format("{:s}{:s}", letters, digits);
        default: return fmt::format("{:s} {:s}", letters, digits);
        }
    }
    case 2:
        // The ids count from zero and are shown from one. Widening before the addition matters:
        // 4294967295 becomes 4294967296 instead of wrapping to 0.
        return fmt::format("{:d}", static_cast<std::uint64_t>(format == 2 ? atomId : siteId) + 1);
    case 3:
        // For "Fe" with oxidation state 3: format 1 gives "Fe(+3)", 4 "Fe^+3^", 6 "Fe^3+^" and the
        // default "Fe+3". Formats 2, 3 and 5 show the charge q instead and give an empty text when
        // there is none.
        switch (format) {
        case 1: return fmt::format("{:s}({:+d})", symbol, ox);
        case 2: return hasCharge ? fmt::format("{:s}{:+.3f}", symbol, q) : std::string();
        case 3: return hasCharge ? fmt::format("{:s}({:+.3f})", symbol, q) : std::string();
        case 4: return fmt::format("{:s}^{:+d}^", symbol, ox);
        case 5: return hasCharge ? fmt::format("{:s}^{:+.3f}^", symbol, q) : std::string();
        case 6:
            // The sign follows the number here, so it is negated and a true minus sign is added:
            // -2 on "O" gives "O^2−^". Zero is written without a sign.
            if (ox < 0)
                return fmt::format("{:s}^{:d}\u2212^", symbol, -ox);
            if (ox > 0)
                return fmt::format("{:s}^{:d}+^", symbol, ox);
            return fmt::format("{:s}^{:d}^", symbol, 0);
        default: return fmt::format("{:s}{:+d}", symbol, ox);   // formats 0 and 7 or more
        }
    case 4:
        switch (format) {
        case 2: return hasCharge ? fmt::format("{:+.3f}", q) : std::string();
        case 3: return hasCharge ? fmt::format("{:.3f}", q) : std::string();
        case 1: return fmt::format("{:d}", ox);
        default: return fmt::format("{:+d}", ox);
        }
    default:
        return {};
    }
}

std::string bondLabelText(std::uint16_t kind, std::uint16_t format, std::size_t position, float length)
{
    // The position is that of the bond item in the file's list, counted from zero. Items that made
    // no bond count too, so the numbers shown can have gaps.
    if (kind == 1)
        return fmt::format("#{:d}", position + 1);
    switch (format) {
    // Lengths are in Å, and 100 times that is picometres: 1.54 gives "154.000 pm" here, "1.540 Å"
    // in formats 2 and 6, "154.000" in 1 and 5 and "1.540" otherwise.
    case 3: case 7: return fmt::format("{:.3f} pm", 100.0f * length);
    case 2: case 6: return fmt::format("{:.3f} \u00C5", length);
    case 1: case 5: return fmt::format("{:.3f}", 100.0f * length);
    default: return fmt::format("{:.3f}", length);
    }
}

// For items carrying a label index, the first item of each index.
template<std::size_t N>
std::unordered_map<std::uint32_t, std::size_t> firstItemOfLabel(const std::vector<DiamondItem<N>>& items, std::size_t at)
{
    std::unordered_map<std::uint32_t, std::size_t> first;
    for (std::size_t j = 0; j < items.size(); ++j)
        first.emplace(diamondField<std::uint32_t>(items[j], at), j);
    return first;
}

// An atom or bond label at the object's position, attached to it.
template<typename TextOf>
entt::entity attachedLabel(DiamondBuild& b, entt::entity object, const std::array<double, 3>& position,
    const DiamondItem<72>& item, std::string_view ownText, TextOf textOf)
{
    Structure& s = b.structure;
    LabelEntity label = s.labelManager.createLabel(2);
    if (label.isNull())
        return entt::null;
    {
        // This lock must end before the label is attached to its object and before the text is
        // made. It is taken again below for setting the text alone.
        std::unique_lock hold(s.lock);
        setUpLabel(b, label, item, 24, 28, 20);
        setPivot(label, diamondField<std::uint16_t>(item, 66));
        label.setPosition(static_cast<float>(position[0]), static_cast<float>(position[1]), static_cast<float>(position[2]));
        const std::array<float, 3> offset = floats3At(item, 8);
        // An implausible offset is ignored, and the label stays at the object's own position.
        if (plausible3(offset))
            s.setLabelOffset(label.entity, offset[0], offset[1], offset[2]);
    }
    if (label.entity != object)
        EntityHandle(&s, object).addChild(label.entity);
    // The text from the file wins. The generated one is made only when that is empty, and with the
    // lock released.
    std::string text = ownText.empty() ? textOf() : std::string(ownText);
    std::unique_lock hold(s.lock);
    label.setText(std::move(text));
    return label.entity;
}

}  // namespace

// Atom, bond and free labels are built independently, each list once. The atom and bond entities
// must exist by then: a label whose object is missing is skipped, and its list is still marked as
// built, so a later call would not add it.
void buildDiamondLabels(DiamondBuild& b)
{
    DiamondSceneData& d = b.data;
    Structure& s = b.structure;

    DiamondLabelList<72>& atomLabels = d.atomLabels;
    if (atomLabels.seen && !atomLabels.built && atomLabels.texts.size() == atomLabels.items.size()) {
        // The link is stored on the atom side: the field at byte 12 of a scene atom names its
        // label. The map turns this round, so that label i finds its atom without a search through
        // the atoms for each label.
        const auto sceneAtomOf = firstItemOfLabel(d.sceneAtoms, 12);
        for (std::size_t i = 0; i < atomLabels.items.size(); ++i) {
            const auto found = sceneAtomOf.find(static_cast<std::uint32_t>(i));
            // Skipped labels leave no entry, so unlike the lines and planes the label entities are
            // not parallel to their items.
            if (found == sceneAtomOf.end() || found->second >= d.sceneAtomEntities.size()
                || d.sceneAtomEntities[found->second] == entt::null)
                continue;
            const entt::entity atomEntity = d.sceneAtomEntities[found->second];
            const DiamondItem<72>& item = atomLabels.items[i];
            const AtomEntity atom(&s, atomEntity);
            std::array<double, 3> position{};
            std::string symbol, tag;
            int ox = 0;
            std::uint32_t atomId = 0, siteId = 0;
            {
                // The values are copied out under a shared lock that ends before attachedLabel
                // takes the exclusive one. The tag is read after the block, with the lock
                // released.
                std::shared_lock hold(s.lock);
                position = atom.getCoordinate();
                symbol = std::string(elementSymbol(atom.getElement()));
                ox = atom.getOxidationState();
                atomId = atom.getAtomId();
                siteId = atom.getSiteId();
            }
            tag = atom.getTag();
            const std::int32_t au = diamondField<std::int32_t>(d.sceneAtoms[found->second], 0);
            // The signed index names the asymmetric-unit atom that holds the charge. If it is
            // negative or too large, there is no charge, and the formats that need one give an
            // empty text rather than a zero.
            const bool hasCharge = au >= 0 && static_cast<std::size_t>(au) < d.atoms.size();
            const float q = hasCharge ? diamondField<float>(d.atoms[static_cast<std::size_t>(au)], 10) : 0.0f;
            const std::uint16_t kind = diamondField<std::uint16_t>(item, 4), format = diamondField<std::uint16_t>(item, 6);
            atomLabels.entities.push_back(attachedLabel(b, atomEntity, position, item, atomLabels.texts[i],
                [&] { return atomLabelText(kind, format, symbol, tag, ox, atomId, siteId, hasCharge, q); }));
        }
        atomLabels.built = true;
        sortPoolsIfRequested(s);
    }

    DiamondLabelList<72>& bondLabels = d.bondLabels;
    if (bondLabels.seen && !bondLabels.built && bondLabels.texts.size() == bondLabels.items.size()) {
        const auto bondOf = firstItemOfLabel(d.bonds, 24);
        for (std::size_t i = 0; i < bondLabels.items.size(); ++i) {
            const auto found = bondOf.find(static_cast<std::uint32_t>(i));
            if (found == bondOf.end() || found->second >= d.bondEntities.size() || d.bondEntities[found->second] == entt::null)
                continue;
            // j is the position of the bond item and not of the label; it selects the entity and
            // also gives the number in a "#" label.
            const std::size_t j = found->second;
            const BondEntity bond(&s, d.bondEntities[j]);
            std::array<double, 3> position{};
            float length = 0.0f;
            {
                std::shared_lock hold(s.lock);
                position = bond.getCoordinate();
                length = bond.getLength();
            }
            const DiamondItem<72>& item = bondLabels.items[i];
            const std::uint16_t kind = diamondField<std::uint16_t>(item, 4), format = diamondField<std::uint16_t>(item, 6);
            bondLabels.entities.push_back(attachedLabel(b, bond.entity, position, item, bondLabels.texts[i],
                [&] { return bondLabelText(kind, format, j, length); }));
        }
        bondLabels.built = true;
        sortPoolsIfRequested(s);
    }

    DiamondLabelList<84>& freeLabels = d.freeLabels;
    if (freeLabels.seen && !freeLabels.built && freeLabels.texts.size() == freeLabels.items.size()) {
        // A scale of 0 (or no number) would put every label at infinity: the default holds then.
        float scale = b.settingsPresent ? b.settingF(108) : 14.0f;
        // Catches NaN, infinities and values near zero before the divisions below.
        if (!std::isfinite(scale) || std::fabs(scale) < 1e-8f)
            scale = 14.0f;
        for (std::size_t i = 0; i < freeLabels.items.size(); ++i) {
            // A free label belongs to no object from which a text could be generated, so without
            // its own text it is not created.
            if (freeLabels.texts[i].empty())
                continue;
            const DiamondItem<84>& item = freeLabels.items[i];
            const float x = finiteOr(diamondField<float>(item, 4), 0.0f), y = finiteOr(diamondField<float>(item, 8), 0.0f);
            LabelEntity label = s.labelManager.createLabel(0);
            if (label.isNull())
                continue;
            std::unique_lock hold(s.lock);
            setUpLabel(b, label, item, 16, 48, 12);
            // Maps -scale to scale onto 0 to 1. With a scale of 14, x = 7 gives 0.75 and x = -14
            // gives 0; a coordinate that is no finite number was replaced by 0 and lands in the
            // middle at 0.5.
            label.setPosition(x / scale * 0.5f + 0.5f, y / scale * 0.5f + 0.5f, 0.0f);
            label.setText(freeLabels.texts[i]);
            freeLabels.entities.push_back(label.entity);
        }
        freeLabels.built = true;
        sortPoolsIfRequested(s);
    }
}

// =====================================================================================================
// Camera and reference axes
// =====================================================================================================

void buildDiamondCameraAndAxes(DiamondBuild& b)
{
    DiamondSceneData& d = b.data;
    // Without settings neither the camera nor the axes are touched, and the step is not marked as
    // done.
    if (!b.settingsPresent || d.cameraBuilt)
        return;
    Structure& s = b.structure;
    if (b.kind == DiamondFileKind::Dsf2) {
        // Stored in percent: 50 gives 0.5. The clamp keeps it below 1, where an ellipsoid would
        // become infinitely large, so 100 gives 0.999.
        const float probability = b.settingF(100) / 100.0f;
        if (std::isfinite(probability))
            getSceneContext(s).ellipsoidProbability = std::clamp(probability, 0.01f, 0.999f);
    }

    const entt::entity active = getActiveCamera(s);
    // Without an active camera the view is skipped and its flag stays unset, but the reference
    // axes below are still built.
    if (active != entt::null && s.cameraManager.isCamera(active)) {
        const CameraEntity camera(&s, active);
        const std::array<float, 3> target{b.settingF(68), b.settingF(72), b.settingF(76)};
        // Values of 50 and 2 give 25 Å. A zero divisor gives an infinity or NaN, which the
        // plausibility test below turns down.
        const float distance = b.settingF(84) / b.settingF(80);
        // Look-at point and rotation centre first, so that the height rule measures the eye
        // against the new look-at point; a distance that is no number keeps the eye where it is.
        camera.modify([&](Scene::CameraData& r) {
            if (plausible3(target)) {
                // The eye is placed on the +z side of the target: target (1, 2, 3) and distance 25
                // give (1, 2, 28). An implausible target leaves look-at point, rotation centre and
                // eye as they were.
                for (int k = 0; k < 3; ++k)
                    r.lookAt[k] = r.rotationCenter[k] = target[static_cast<std::size_t>(k)];
                if (isPlausibleCartesian(distance))
                    for (int k = 0; k < 3; ++k)
                        r.position[k] = target[static_cast<std::size_t>(k)] + (k == 2 ? distance : 0.0f);
            }
            if (b.settingU8(484) == 1)
                r.projectionType = 1;
            r.fieldOfView = 45.0f;
            // Has to follow the changes to eye and look-at point, because the view vector depends
            // on both and the shift further down reads it.
            updateViewVector(r);
        });
        camera.updateCamera();

        // The view rotation: the upper-left 3 × 3 block of the stored row-ordered 4 × 4 matrix.
        Mat3f rotation;
        bool finiteRotation = true;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // The matrix starts at byte 4 with four floats per row: element (0,0) is at byte
                // 4, (1,0) at 20 and (2,2) at 44. The fourth column is passed over.
                const float v = b.settingF(4 + 4 * static_cast<std::size_t>(4 * r + c));
                finiteRotation = finiteRotation && std::isfinite(v);
                rotation.at(r, c) = v;
            }
        // One element that is not finite drops the whole rotation; a partly filled matrix would
        // not be a rotation.
        if (finiteRotation)
            camera.setRotation(rotation);

        // The shifts are Å along the screen's horizontal (view direction × y) and along +y.
        const float horizontal = b.settingF(88), vertical = b.settingF(92);
        camera.modify([&](Scene::CameraData& r) {
            float shift[3] = {0.0f, 0.0f, 0.0f};
            if (isPlausibleCartesian(horizontal) && std::fabs(horizontal) >= 1e-8f) {
                // (−v) × (0, 1, 0) for the view vector v that points from the look-at point to the eye.
                const float sx = r.viewVector[2], sz = -r.viewVector[0];
                const float n = std::sqrt(sx * sx + sz * sz);
                // When the view runs along y, the horizontal direction has no length, and the
                // division would fail; the horizontal shift is then left out. For a view vector
                // along +z the direction is +x, so a shift of 2 moves the view by (2, 0, 0).
                if (n >= 1e-8f) {
                    shift[0] += horizontal * sx / n;
                    shift[2] += horizontal * sz / n;
                }
            }
            if (isPlausibleCartesian(vertical) && std::fabs(vertical) >= 1e-8f)
                shift[1] += vertical;
            // Eye and look-at point move by the same amount, which keeps viewing direction and
            // distance. The rotation centre is not moved and stays at the target.
            for (int k = 0; k < 3; ++k) {
                r.position[k] += shift[k];
                r.lookAt[k] += shift[k];
            }
            updateViewVector(r);
        });
        camera.updateCamera();

        if (b.kind == DiamondFileKind::Document
            && (d.documentHeader[45] != 0 || diamondField<std::uint16_t>(d.documentHeader, 12) != 0))
            getSceneContext(s).resetZoomPending = 1;
        b.reader.setFlag(ImportFlag::View);
    }

    bool axesShown = false;
    if (b.kind == DiamondFileKind::Dsf2) {
        axesShown = b.settingU8(492) == 1;
    } else {
        for (const DiamondItem<20>& item : d.sceneAtoms)
            if (diamondField<std::uint16_t>(item, 16) == 128) {
                // The first item marked 128 decides alone. Unlike the cell markers, an invalid
                // design index counts as hidden here, and without any such item no axes are shown.
                const std::int64_t design = diamondField<std::uint32_t>(item, 8);
                axesShown = b.validDesign(design) && b.designs[static_cast<std::size_t>(design)].visibility != 0;
                break;
            }
    }
    if (axesShown) {
        // Uses the colour found while building the unit-cell outline, or the default when that
        // step found none.
        const ColorRgba color = unpackRgba8(b.outlineColor ? (*b.outlineColor | 0xFF000000u) : b.defaultColor);
        const Scene::UnitCellContext* cell = getUnitCellContext(s);
        for (int axis = 0; axis < 3; ++axis) {
            std::array<double, 3> direction{axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
            // Column `axis` of the orthogonalisation matrix is the cell vector in Cartesian
            // coordinates, so a cubic cell of 5 Å gives (5, 0, 0) for the first axis. Without a
            // cell context the axes are Cartesian unit vectors.
            if (cell != nullptr)
                for (int r = 0; r < 3; ++r)
                    direction[static_cast<std::size_t>(r)] = cell->cellMatrices.orthogonalisation.at(r, axis);
            VectorEntity vector = s.vectorManager.createVector({0.0, 0.0, 0.0}, direction);
            {
                std::unique_lock hold(s.lock);
                vector.setType(1);
                vector.setColor(color);
            }
            vector.setTag(fmt::format("Axis {:c}", static_cast<char>('a' + axis)));
        }
        sortPoolsIfRequested(s);
    }
    // Set on both paths, with or without a camera or visible axes, so a second call cannot apply
    // the shifts again or add further axis vectors.
    d.cameraBuilt = true;
}
