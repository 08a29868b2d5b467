// The compiled reference-polyhedra table against its data file and against the construction rules
// of the shapes that are defined by them.
#include "kernel/shapes/ReferenceShapeTable.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One tab-separated line of the data file: shape index, name, point number within the shape, where
// 0 is the centre, and then the coordinates.
struct DataRow {
    int index = 0;
    std::string name;
    int point = 0;
    double x = 0, y = 0, z = 0;
};

// Succeeds only when the whole field is used up, so an empty field, a leading space or a trailing
// carriage return fails. For "12a" it returns false although out already holds 12, so out must not
// be used after a failure.
bool parseInt(const std::string& text, int& out)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// std::from_chars ignores the locale and yields the double nearest to the text, which the exact
// comparison with the compiled table relies on.
bool parseDouble(const std::string& text, double& out)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// A file that cannot be opened gives an empty result without a failure here, so the caller has to
// check the row count. A malformed line fails the test but is skipped, so that later bad lines are
// reported as well.
std::vector<DataRow> readDataFile()
{
    std::vector<DataRow> rows;
    // The directory macro has to expand to a string literal, because it is joined to the path at
    // compile time.
    std::ifstream file(QUORVIN_SOURCE_DIR "/data/coordination/reference-polyhedra.tsv");
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
        DataRow row;
        // The field count comes first, so the && chain stops before it could index a missing
        // field.
        const bool ok = fields.size() == 6 && parseInt(fields[0], row.index) && parseInt(fields[2], row.point) &&
                        parseDouble(fields[3], row.x) && parseDouble(fields[4], row.y) &&
                        parseDouble(fields[5], row.z);
        EXPECT_TRUE(ok) << "line " << lineNumber << ": " << line;
        if (!ok) continue;
        row.name = fields[1];
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(ReferenceShapeTable, MatchesDataFileExactly)
{
    const auto rows = readDataFile();
    ASSERT_EQ(rows.size(), 812u) << "data/coordination/reference-polyhedra.tsv could not be read in full";
    const auto records = referenceShapeTable();
    const auto points = referenceShapePointTable();
    ASSERT_EQ(records.size(), 89u);
    // One more than the 812 file rows: point 0 of the table belongs to Custom, which the file does
    // not list.
    ASSERT_EQ(points.size(), 813u);

    // This counter runs on across shapes, so the file must list them in table order with the
    // centre first. Each shape uses up ligandCount + 1 rows.
    std::size_t row = 0;
    for (std::size_t shape = 1; shape < records.size(); ++shape) {
        const auto& record = records[shape];
        for (std::size_t k = 0; k <= record.ligandCount; ++k, ++row) {
            ASSERT_LT(row, rows.size());
            const DataRow& data = rows[row];
            SCOPED_TRACE("data line " + std::to_string(row + 1));
            ASSERT_EQ(data.index, static_cast<int>(shape));
            ASSERT_EQ(data.name, record.name);
            ASSERT_EQ(data.point, static_cast<int>(k));
            const auto& p = points[record.firstPoint + k];
            // Bitwise equal: the generator copies the decimal text, so any difference means the
            // table was edited by hand or not regenerated after a data change.
            EXPECT_EQ(p.x, data.x);
            EXPECT_EQ(p.y, data.y);
            EXPECT_EQ(p.z, data.z);
        }
    }
    EXPECT_EQ(row, rows.size()) << "data file has shapes or points that the table lacks";
}

TEST(ReferenceShapeTable, EveryRowKeepsItsInvariants)
{
    const auto records = referenceShapeTable();
    const auto points = referenceShapePointTable();
    ASSERT_EQ(records.size(), 89u);
    EXPECT_EQ(records[0].name, "Custom");
    EXPECT_EQ(records[0].ligandCount, 0);
    EXPECT_EQ(records[0].firstPoint, 0);

    // Coordination number of each shape, from the catalogue's index ranges.
    const int firstOfNumber[] = {0, 0, 1, 5, 9, 13, 18, 23, 30, 43, 56, 69, 76, 89};
    // Starts at 1 because Custom holds point 0. Shapes then follow without gap or overlap: shape 1
    // with two ligands takes points 1 to 3, so shape 2 must start at 4.
    std::size_t expectedFirst = 1;
    for (std::size_t shape = 1; shape < records.size(); ++shape) {
        const auto& record = records[shape];
        SCOPED_TRACE(std::string(record.name));
        // For shape 45 the loop passes the starts 5, 9, 13, 18, 23, 30 and 43 and stops before 56,
        // which leaves number at 9.
        int number = 2;
        while (static_cast<int>(shape) >= firstOfNumber[number + 1]) ++number;
        EXPECT_EQ(record.ligandCount, number);
        // Names end in a dash and the ligand count, as in HP-6. The size check also requires some
        // text before that suffix.
        const std::string suffix = std::string("-").append(std::to_string(number));
        EXPECT_TRUE(record.name.size() > suffix.size() && record.name.ends_with(suffix));
        EXPECT_EQ(record.firstPoint, expectedFirst);
        expectedFirst += record.ligandCount + 1u;

        const auto& centre = points[record.firstPoint];
        EXPECT_EQ(centre.x, 0.0);
        EXPECT_EQ(centre.y, 0.0);
        EXPECT_EQ(centre.z, 0.0);
        for (std::size_t a = 0; a <= record.ligandCount; ++a) {
            const auto& p = points[record.firstPoint + a];
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            // No two points of a shape coincide (the centre is never on a ligand either).
            for (std::size_t b = a + 1; b <= record.ligandCount; ++b) {
                const auto& q = points[record.firstPoint + b];
                const double d2 = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
                // The limit applies to the squared distance, so points must be more than 0.01
                // apart.
                EXPECT_GT(d2, 1e-4) << "points " << a << " and " << b;
            }
        }
    }
    EXPECT_EQ(expectedFirst, points.size());
}

namespace {

using Points = std::vector<ReferenceShapePoint>;

constexpr double kPi = 3.141592653589793;
// Half the edge of a square inscribed in the unit circle, whose edge is sqrt(2). Squares at z = -a
// and z = a are therefore one edge apart and form the cube of shape 33.
const double a = std::sqrt(0.5);
// About 0.618, the height at which an apex over a unit pentagon has equal edges: sqrt(1 + g * g) =
// 1.1756, the same as the pentagon's side.
const double g = (std::sqrt(5.0) - 1.0) / 2.0;
// About 0.5946, half the height of a square antiprism with equal edges. With the squares turned by
// 45 degrees, the slanted edge squared is 0.5858 + 1.4142 = 2, matching the square's edge of
// sqrt(2).
const double h8 = std::pow(2.0, -0.75);
// Half the side of a pentagon in the unit circle, so a prism between z = -w and z = w has square
// side faces.
const double w = std::sin(36.0 * kPi / 180.0);

// Points on the unit circle run counter-clockwise from phiDegrees, and their order matters because
// ligands are compared by position. The factor 360.0 keeps the division in floating point, so k =
// 7 is not truncated.
Points polygon(int k, double phiDegrees = 0.0, double z = 0.0)
{
    Points out;
    for (int i = 0; i < k; ++i) {
        const double angle = (phiDegrees + 360.0 * i / k) * kPi / 180.0;
        out.push_back({std::cos(angle), std::sin(angle), z});
    }
    return out;
}

// Takes one point from each list in turn, so for a prism the two ligands above one another become
// neighbours. second needs at least as many points as first; this is not checked, and any surplus
// is dropped.
Points interleaved(const Points& first, const Points& second)
{
    Points out;
    for (std::size_t i = 0; i < first.size(); ++i) {
        out.push_back(first[i]);
        out.push_back(second[i]);
    }
    return out;
}

// Parts are appended in the order given, so a cap written before a ring becomes the first ligand.
Points join(std::initializer_list<Points> parts)
{
    Points out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Points pts(std::initializer_list<ReferenceShapePoint> list) { return Points(list); }

// index is the position in the reference table. The points are built only when the function is
// called, and they leave out the centre.
struct Construction {
    int index;
    std::function<Points()> ligands;
};

} // namespace

// Each shape defined by a construction rule is stored as that rule gives it, ligands in order.
TEST(ReferenceShapeTable, ConstructedShapesFollowTheirRules)
{
    // Puts the four lower ligands of shape 16 at unit distance from the centre: 15/16 + 1/16 = 1.
    const double b = std::sqrt(15.0) / 4.0;
    const double r3 = std::sqrt(3.0);
    // Used in shape 85, where the four lower ligands lie sqrt(0.25 + c * c) = 0.5412 from the z
    // axis, equal to their depth d. That makes the edge of the small square equal to that of the
    // octagon.
    const double c = 0.20710678, d = 0.5411961;
    // Gaps in the numbering, such as 27, 48 and 61, are shapes without a rule here; the two tests
    // above still cover them. Lambdas that use b, r3, c or d must capture them, while a, g, h8 and
    // w are at namespace scope and need no capture.
    const std::vector<Construction> constructions = {
        {1, [] { return polygon(2); }},
        {2, [] { return pts({{1, 0, -a}, {-1, 0, -a}}); }},
        {3, [] { return pts({{1, 0, 0}, {0, 1, 0}}); }},
        {4, [=] { return pts({{1, 0, 0}, {-0.5, r3 / 2, 0}}); }},
        {5, [] { return polygon(3); }},
        {6, [] { return pts({{0, 1, a}, {1, 0, -a}, {-1, 0, -a}}); }},
        {7, [] { return pts({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}); }},
        {8, [] { return pts({{0, 0, 1}, {0, 1, 0}, {0, 0, -1}}); }},
        {9, [] { return pts({{0.5, 0.5, 0}, {0.5, -0.5, 0}, {-0.5, 0.5, 0}, {-0.5, -0.5, 0}}); }},
        {10, [] { return pts({{1, 0, -a}, {-1, 0, -a}, {0, 1, a}, {0, -1, a}}); }},
        {11, [] { return pts({{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}}); }},
        {12, [] { return join({pts({{0, 0, -1}}), polygon(3)}); }},
        {13, [] { return polygon(5); }},
        {14, [] { return pts({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}); }},
        {15, [] { return join({pts({{0, 0, 1}, {0, 0, -1}}), polygon(3)}); }},
        {16, [=] { return pts({{0, 0, 1}, {b, 0, -0.25}, {-b, 0, -0.25}, {0, b, -0.25}, {0, -b, -0.25}}); }},
        {17, [] { return join({pts({{0, 0, std::sqrt(2.0)}, {0, 0, -std::sqrt(2.0)}}), polygon(3)}); }},
        {18, [] { return polygon(6); }},
        {19, [] { return join({pts({{0, 0, 1}}), polygon(5)}); }},
        {20, [] { return pts({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}); }},
        {21, [=] { return interleaved(polygon(3, 0, -r3 / 2), polygon(3, 0, r3 / 2)); }},
        {22, [] { return join({pts({{0, 0, g}}), polygon(5)}); }},
        {23, [] { return polygon(7); }},
        {24, [] { return join({pts({{0, 0, -1}}), polygon(6)}); }},
        {25, [] { return join({pts({{0, 0, 1}, {0, 0, -1}}), polygon(5)}); }},
        {26, [] {
             // A cap on the z axis, followed by two triangles that are turned by 60 degrees
             // against each other.
             return pts({{0, 0, 1},
                         {0, -0.97767335, 0.21013047},
                         {0.84668994, 0.48883668, 0.21013047},
                         {-0.84668994, 0.48883668, 0.21013047},
                         {0.62844229, -0.36283132, -0.68805063},
                         {-0.62844229, -0.36283132, -0.68805063},
                         {0, 0.72566265, -0.68805063}});
         }},
        {28, [] { return join({polygon(5), pts({{0, 0, g}, {0, 0, -g}})}); }},
        {29, [] {
             // Three vertical pairs at 0, 120 and 240 degrees, upper ligand first, and then the
             // cap.
             return pts({{0.7558579, 0, 0.65459214},
                         {0.7558579, 0, -0.65459214},
                         {-0.37792895, 0.65459214, 0.65459214},
                         {-0.37792895, 0.65459214, -0.65459214},
                         {-0.37792895, -0.65459214, 0.65459214},
                         {-0.37792895, -0.65459214, -0.65459214},
                         {0, 0, 1.72353663}});
         }},
        {30, [] { return polygon(8); }},
        {31, [] { return join({pts({{0, 0, -1}}), polygon(7)}); }},
        {32, [] { return join({pts({{0, 0, -1}}), polygon(6), pts({{0, 0, 1}})}); }},
        {33, [] { return join({polygon(4, 0, -a), polygon(4, 0, a)}); }},
        {34, [] { return join({polygon(4, 45, -h8), polygon(4, 0, h8)}); }},
        {35, [] {
             return pts({{-0.59972727, 0, 0.80022725},
                         {0, -0.93640913, 0.35086361},
                         {0.59972731, 0, 0.80022725},
                         {0, 0.93640913, 0.35086361},
                         {-0.93640907, 0, -0.35086366},
                         {0, -0.59972725, -0.80022727},
                         {0.93640913, 0, -0.35086366},
                         {0, 0.59972725, -0.80022727}});
         }},
        {43, [] { return polygon(9); }},
        {44, [] { return join({pts({{0, 0, -1}}), polygon(8)}); }},
        {45, [] { return join({pts({{0, 0, -1}}), polygon(7), pts({{0, 0, 1}})}); }},
        {46, [=] {
             // This depth gives the three lower ligands unit distance from the centre: 0.25 + 1/12
             // + 2/3 = 1.
             const double z = -std::sqrt(2.0 / 3.0);
             return join({polygon(6), pts({{0.5, r3 / 6, z}, {-0.5, r3 / 6, z}, {0, -r3 / 3, z}})});
         }},
        {47, [] { return join({interleaved(polygon(4, 0, a), polygon(4, 0, -a)), pts({{0, 0, 1 + a}})}); }},
        {49, [] { return join({interleaved(polygon(4, 0, h8), polygon(4, 45, -h8)), pts({{0, 0, -(1 + h8)}})}); }},
        {54, [=] { return join({polygon(6), pts({{0, 0, 1}, {0.5, 0, -r3 / 2}, {-0.5, 0, -r3 / 2}})}); }},
        {56, [] { return polygon(10); }},
        {57, [] { return join({pts({{0, 0, -1}}), polygon(9)}); }},
        {58, [] { return join({pts({{0, 0, -1}}), polygon(8), pts({{0, 0, 1}})}); }},
        {59, [] { return join({polygon(5, 0, -w), polygon(5, 0, w)}); }},
        {60, [] { return join({polygon(5, 36, -0.5), polygon(5, 0, 0.5)}); }},
        {62, [] {
             // Each cap sits 1 above or below its square of radius 1, so the cap edges are
             // sqrt(2), like those of the square.
             return join({interleaved(polygon(4, 0, h8), polygon(4, 45, -h8)),
                          pts({{0, 0, 1 + h8}, {0, 0, -(1 + h8)}})});
         }},
        {69, [] { return polygon(11); }},
        {70, [] { return join({pts({{0, 0, -1}}), polygon(10)}); }},
        {71, [] { return join({pts({{0, 0, -1}}), polygon(9), pts({{0, 0, 1}})}); }},
        {72, [] { return join({interleaved(polygon(5, 0, w), polygon(5, 0, -w)), pts({{0, 0, w + g}})}); }},
        {73, [] {
             // The ring ligands lie sqrt(1 + 0.25) = sqrt(5) / 2 from the centre, so a cap at that
             // depth is equally far. Shape 84 uses the same value for both of its caps.
             return join({interleaved(polygon(5, 0, 0.5), polygon(5, 36, -0.5)), pts({{0, 0, -std::sqrt(5.0) / 2}})});
         }},
        {76, [] { return polygon(12); }},
        {77, [] { return join({pts({{0, 0, -1}}), polygon(11)}); }},
        {78, [] { return join({pts({{0, 0, -1}}), polygon(10), pts({{0, 0, 1}})}); }},
        {79, [] { return join({polygon(6, 0, -0.5), polygon(6, 0, 0.5)}); }},
        {80, [] { return join({polygon(6, 30, -0.42779984), polygon(6, 0, 0.42779984)}); }},
        {84, [] {
             return join({polygon(5, 36, -0.5), polygon(5, 0, 0.5),
                          pts({{0, 0, -std::sqrt(5.0) / 2}, {0, 0, std::sqrt(5.0) / 2}})});
         }},
        {85, [=] { return join({polygon(8), pts({{0.5, c, -d}, {-c, 0.5, -d}, {-0.5, -c, -d}, {c, -0.5, -d}})}); }},
        {86, [] {
             return join({interleaved(polygon(5, 0, w), polygon(5, 0, -w)),
                          pts({{0, 0, 1.20581924}, {0, 0, -1.20581924}})});
         }},
    };
    // Guards against an entry being lost or added unnoticed when the list is edited.
    EXPECT_EQ(constructions.size(), 60u);

    const auto records = referenceShapeTable();
    const auto points = referenceShapePointTable();
    for (const auto& construction : constructions) {
        const auto& record = records[static_cast<std::size_t>(construction.index)];
        SCOPED_TRACE(std::string(record.name));
        const Points ligands = construction.ligands();
        // The sizes must agree before the loop, which would otherwise read points of the next
        // shape.
        ASSERT_EQ(ligands.size(), record.ligandCount);
        for (std::size_t k = 0; k < ligands.size(); ++k) {
            // The + 1 steps over the centre. Comparison goes by position, so a rule that gives the
            // right points in another order fails.
            const auto& stored = points[record.firstPoint + 1 + k];
            // The data keeps 12 decimals; values the catalogue gives to 8 digits are stored as given.
            EXPECT_NEAR(stored.x, ligands[k].x, 1e-8) << "ligand " << k + 1;
            EXPECT_NEAR(stored.y, ligands[k].y, 1e-8) << "ligand " << k + 1;
            EXPECT_NEAR(stored.z, ligands[k].z, 1e-8) << "ligand " << k + 1;
        }
    }
}
