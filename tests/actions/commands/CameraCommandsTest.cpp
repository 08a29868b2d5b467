// The view commands without the dispatcher: the view clipboard's text in both directions, the
// alignment rotations and focusing.
#include "actions/commands/CameraCommands.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/crystal/CellParameters.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/camera/CameraManager.h"

namespace {

// Calls the view commands directly on a camera, with no application or dispatcher around them. The
// fixture builds a list, one structure without defaults and a view in it, in that order, because
// each member is made from the one before. The tests change the camera through its methods or
// modify, run a command, and compare the returned status or text and a copy of the camera's
// record.
struct CameraCommandsTest : ::testing::Test {
    StructureList list;
    std::shared_ptr<Structure> s = list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    CameraEntity camera = s->viewManager.createView();

    void SetUp() override { camera.refresh(); }
    // Returns a copy, so a record taken before a paste keeps its old values for comparison.
    Scene::CameraData record() { return *camera.data(); }
    PasteViewStatus paste(const std::string& text, const ViewPasteParts& parts = {})
    {
        // Passes the byte count as the text's length, which is right here because the test texts
        // are plain ASCII.
        return pasteViewText(camera, text, text.size(), parts);
    }
};

std::string view(const std::string& body)
{
    return "{\"viewData\":{" + body + "}}";
}

}  // namespace

TEST_F(CameraCommandsTest, CopiedDefaultViewIsExact)
{
    // The default view is 25 away with a field of view of 30°, so ortho, the half height, is 25 ·
    // tan(15°) ≈ 6.6987. The text is compared whole, which also fixes the order of the keys.
    EXPECT_EQ(copyViewText(camera),
              "{\"viewData\":{\"lookAt\":[0.0,0.0,0.0],\"ortho\":6.698729991912842,\"perspective\":false,"
              "\"pos\":[0.0,0.0,25.0],\"rotation\":[0.0,0.0,0.0,1.0],\"rotationCenter\":[0.0,0.0,0.0]}}");
    // In perspective the text carries fov in place of ortho.
    camera.setProjectionType(1);
    const std::string perspective = copyViewText(camera);
    EXPECT_NE(perspective.find("\"fov\":30.0"), std::string::npos);
    EXPECT_EQ(perspective.find("ortho"), std::string::npos);
}

TEST_F(CameraCommandsTest, PasteTable)
{
    struct Case {
        const char* name;
        std::string text;
        PasteViewStatus status;
        std::function<bool(const Scene::CameraData&)> holds;
    };
    const std::string longValid = view("\"pos\":[1,2,30]");
    // Trailing spaces leave the JSON valid, so the length alone decides between the 1024 and 1025
    // cases.
    const auto padded = [&](std::size_t length) { return longValid + std::string(length - longValid.size(), ' '); };
    // A text that is too long, unparsable or lacks a viewData object is a FormatError. Once that
    // object is found the paste counts as Applied, and an unusable member is skipped while the
    // camera keeps its value. The field of view is held within 10° to 90°; ortho 10 at distance 10
    // gives 2 · atan(10 / 10) = 90°.
    const std::vector<Case> cases = {
        {"1025 units rejected", padded(1025), PasteViewStatus::FormatError, [](const auto& r) { return r.position[2] == 25.0f; }},
        {"1024 units accepted", padded(1024), PasteViewStatus::Applied, [](const auto& r) { return r.position[2] == 30.0f; }},
        {"not JSON", "{\"viewData\":", PasteViewStatus::FormatError, nullptr},
        {"no viewData", "{\"view\":{}}", PasteViewStatus::FormatError, nullptr},
        {"viewData not an object", "{\"viewData\":5}", PasteViewStatus::FormatError, nullptr},
        {"empty", "", PasteViewStatus::FormatError, nullptr},
        {"pos of four", view("\"pos\":[1,2,3,4]"), PasteViewStatus::Applied,
         [](const auto& r) { return r.position[0] == 1.0f && r.position[1] == 2.0f && r.position[2] == 3.0f; }},
        {"pos of two skipped", view("\"pos\":[1,2]"), PasteViewStatus::Applied, [](const auto& r) { return r.position[2] == 25.0f; }},
        {"pos with a string skipped", view("\"pos\":[1,\"2\",3]"), PasteViewStatus::Applied,
         [](const auto& r) { return r.position[2] == 25.0f; }},
        {"pos beyond float skipped", view("\"pos\":[1,2,1e300]"), PasteViewStatus::Applied,
         [](const auto& r) { return r.position[2] == 25.0f; }},
        {"perspective 1 skipped", view("\"perspective\":1"), PasteViewStatus::Applied, [](const auto& r) { return r.projectionType == 0; }},
        {"perspective true", view("\"perspective\":true"), PasteViewStatus::Applied, [](const auto& r) { return r.projectionType == 1; }},
        {"fov 5", view("\"fov\":5"), PasteViewStatus::Applied, [](const auto& r) { return r.fieldOfView == 10.0f; }},
        {"fov 120", view("\"fov\":120"), PasteViewStatus::Applied, [](const auto& r) { return r.fieldOfView == 90.0f; }},
        {"ortho 10 at 10", view("\"pos\":[0,0,10],\"ortho\":10"), PasteViewStatus::Applied,
         [](const auto& r) { return std::abs(r.fieldOfView - 90.0f) < 1e-4f; }},
        {"ortho 0", view("\"ortho\":0"), PasteViewStatus::Applied, [](const auto& r) { return r.fieldOfView == 10.0f; }},
        {"ortho wins over fov", view("\"pos\":[0,0,10],\"fov\":20,\"ortho\":10"), PasteViewStatus::Applied,
         [](const auto& r) { return std::abs(r.fieldOfView - 90.0f) < 1e-4f; }},
        {"rotation normalised", view("\"rotation\":[0,0,0,2]"), PasteViewStatus::Applied, [](const auto& r) {
             // The quaternion of length 2 is scaled to (0, 0, 0, 1), the identity, so the matrix
             // has 1 in its first entry instead of a scaled value.
             return std::abs(r.viewRotation[0] - 1.0f) < 1e-6f && std::abs(r.rotation[3] - 1.0f) < 1e-6f;
         }},
        {"zero rotation skipped", view("\"rotation\":[0,0,0,0]"), PasteViewStatus::Applied,
         [](const auto& r) { return r.viewRotation[0] == 1.0f && std::isfinite(r.rotation[0]); }},
        {"height rule after a paste", view("\"pos\":[0,0,0.5]"), PasteViewStatus::Applied,
         [](const auto& r) { return r.position[2] == 1.0f && r.distance == 1.0f; }},
    };
    for (const Case& c : cases) {
        // Each case starts from the default record; otherwise a skipped member would show what an
        // earlier case had pasted.
        camera.modify([](Scene::CameraData& r) {
            const Scene::CameraData defaults;
            r = defaults;   // a copy keeps the record's own mutex, which is held here
        });
        camera.refresh();
        EXPECT_EQ(paste(c.text), c.status) << c.name;
        // The format error rows without a check hold an empty function, and calling one would
        // throw.
        if (c.holds) {
            EXPECT_TRUE(c.holds(record())) << c.name;
        }
    }
}

TEST_F(CameraCommandsTest, CopyThenPasteRestoresTheCamera)
{
    // Every part that is copied gets a value other than its default, so a member lost on the way
    // shows up below.
    camera.rotate({0.3f, 1.0f, -0.2f}, 47.0f);
    camera.setPosition({1.0f, -2.0f, 14.0f});
    camera.setLookAt({0.5f, 0.5f, 3.0f});
    camera.setRotationCenter({2.0f, 1.0f, 0.0f});
    const Scene::CameraData before = record();
    const std::string text = copyViewText(camera);

    // Back to the defaults, so that the values found afterwards can have come from the pasted text
    // alone.
    camera.modify([](Scene::CameraData& r) {
            const Scene::CameraData defaults;
            r = defaults;   // a copy keeps the record's own mutex, which is held here
        });
    camera.refresh();
    ASSERT_EQ(paste(text), PasteViewStatus::Applied);
    const Scene::CameraData after = record();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(after.position[i], before.position[i]);
        EXPECT_FLOAT_EQ(after.lookAt[i], before.lookAt[i]);
        EXPECT_FLOAT_EQ(after.rotationCenter[i], before.rotationCenter[i]);
    }
    // Needs a tolerance: the half height is turned into a field of view on pasting and derived
    // from it again.
    EXPECT_NEAR(after.halfHeight, before.halfHeight, 1e-4f);
    // The orientation travels as a normalised quaternion and is rebuilt into a matrix, so its
    // entries match closely but not bit for bit.
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(after.viewRotation[i], before.viewRotation[i], 1e-5f) << i;
}

TEST_F(CameraCommandsTest, AlignmentRotationsAndFocus)
{
    CellParameters p;
    p.a = p.b = p.c = 4.0;
    // The angles are in radians, here 90° each, which makes a cube with edge 4 whose axes lie
    // along x, y and z.
    p.alpha = p.beta = p.gamma = 3.14159265358979323846 / 2.0;
    CellMatrices cell;
    computeCellMatrices(p, cell);
    // A zero direction has nothing to look along: no rotation, rather than NaN.
    EXPECT_FALSE(rotationAlongDirection(cell, {0, 0, 0}).has_value());
    const std::optional<Mat3f> alongC = rotationAlongDirection(cell, {0, 0, 1});
    ASSERT_TRUE(alongC.has_value());
    EXPECT_NEAR(alongC->at(2, 2), 1.0f, 1e-6f);   // d = c towards the viewer
    const std::optional<Mat3f> alongB = rotationAlongBAxis(cell, false);
    ASSERT_TRUE(alongB.has_value());
    EXPECT_NEAR(alongB->at(1, 2), 1.0f, 1e-6f);
    EXPECT_NEAR(alongB->at(2, 1), -1.0f, 1e-6f);   // z = (0, 0, −1) for t = 1
    // This rotation takes no cell and cannot fail, so it comes back as a plain matrix, not an
    // optional.
    const Mat3f defaultAxis = rotationAlongDefaultAxis(true);
    EXPECT_EQ(defaultAxis.at(0, 2), -1.0f);
    EXPECT_EQ(defaultAxis.at(2, 0), 1.0f);

    // Sets height and distance together to 10, so that the camera looks from 10 above its target.
    camera.modify([](Scene::CameraData& r) {
        r.position[2] = 10.0f;
        r.distance = 10.0f;
    });
    focusOnPoint(camera, {1.0f, 2.0f, 3.0f});
    // The offset of 10 is kept: the look-at point moves to the target and the camera to z = 3 + 10
    // = 13.
    EXPECT_EQ(camera.getPosition(), (std::array<float, 3>{1.0f, 2.0f, 13.0f}));
    EXPECT_EQ(camera.getLookAt(), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    // The rotation centre moves along, so later turns go around the focused point.
    EXPECT_FLOAT_EQ(record().rotationCenter[2], 3.0f);
}
