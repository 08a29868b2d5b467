// Look-ups over the generated table; the coordination-number lists follow from the ligand counts,
// which the table keeps in ascending, consecutive blocks (checked by ReferenceShapeTableTest).
#include "kernel/shapes/ReferenceShape.h"

#include "kernel/shapes/ReferenceShapeTable.h"  // referenceShapeTable, referenceShapePointTable

std::string_view referenceShapeName(ReferenceShape shape)
{
    const auto table = referenceShapeTable();
    const auto index = static_cast<std::size_t>(shape);
    // The enum's byte can hold values past the last record, so the index is checked before the
    // table is read.
    return index < table.size() ? table[index].name : std::string_view{};
}

std::vector<ReferenceShape> referenceShapesForCoordination(std::uint8_t coordinationNumber)
{
    std::vector<ReferenceShape> shapes;
    if (coordinationNumber < 2 || coordinationNumber > 12) return shapes;
    const auto table = referenceShapeTable();
    // Starts at 1 to pass over "Custom"; the record index is cast straight to the enum, so table
    // order must match the enumerators.
    for (std::size_t index = 1; index < table.size(); ++index)
        if (table[index].ligandCount == coordinationNumber) shapes.push_back(static_cast<ReferenceShape>(index));
    return shapes;
}

std::vector<Vec3d> referenceShapeCoordinates(ReferenceShape shape)
{
    const auto table = referenceShapeTable();
    auto index = static_cast<std::size_t>(shape);
    if (index >= table.size()) index = 0;
    // The extra one takes in the centre stored ahead of the ligands: "OC-6", with 6 ligands,
    // yields 7 points.
    const auto points = referenceShapePointTable().subspan(table[index].firstPoint, table[index].ligandCount + 1u);
    std::vector<Vec3d> coordinates;
    coordinates.reserve(points.size());
    // The caller gets its own copy, which loadReferenceShape then shifts onto its centroid without
    // touching the shared table.
    for (const auto& p : points) coordinates.push_back({p.x, p.y, p.z});
    return coordinates;
}
