// The 3D model's roads out of the program: the save request that picks the format after the
// choice, and the clipboard's formats with the file beside them.
#include "app/Model3dExport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AppTestSupport.h"
#include "app/dialogs/FileDialogs.h"
#include "io/document/model3d/Model3dFixture.h"

namespace {

std::string prefix(const std::vector<char>& bytes, std::size_t n)
{
    return std::string(bytes.data(), std::min(n, bytes.size()));
}

} // namespace

TEST(Model3dExport, SaveRequestWritesTheChosenFormat)
{
    auto model = std::make_unique<model3dtest::Model>(model3dtest::Fixture::BondedPair);
    const SaveFileDialogRequest request = model3dSaveRequest(model->structure);
    EXPECT_EQ(request.nameFilters, (std::vector<std::string>{kGlbNameFilter, kUsdaNameFilter}));
    EXPECT_TRUE(request.suffixFromFilter);   // the dialog adds ".glb" or ".usda" before it asks to replace
    EXPECT_EQ(nameFilterSuffix(kGlbNameFilter), QStringLiteral("glb"));
    EXPECT_EQ(nameFilterSuffix(kUsdaNameFilter), QStringLiteral("usda"));
    EXPECT_EQ(nameFilterSuffix(QStringLiteral("All Files (*)")), QString());
    ASSERT_TRUE(request.makeBytes);
    struct Case { const char* path; const char* filter; const char* magic; };
    const Case cases[] = {
        {"/out/model.usda", kUsdaNameFilter, "#usda"},
        {"/out/model.glb", kGlbNameFilter, "glTF"},
        {"/out/model.GLB", kUsdaNameFilter, "glTF"},   // a typed extension wins over the filter
        {"/out/model.v2", kUsdaNameFilter, "#usda"},   // any other: the filter's format
    };
    for (const Case& c : cases) {
        std::vector<char> bytes;
        ASSERT_TRUE(request.makeBytes(c.path, c.filter, bytes)) << c.path;
        EXPECT_EQ(prefix(bytes, std::string(c.magic).size()), c.magic) << c.path;
    }
    // A structure closed while the dialog was open: nothing is written.
    model.reset();
    std::vector<char> bytes;
    EXPECT_FALSE(request.makeBytes("/out/model.glb", kGlbNameFilter, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(Model3dExport, ClipboardCarriesTheBytesAndTheFile)
{
    const std::unique_ptr<QMimeData> data(model3dMimeData({'g', 'l', 'T', 'F'}, Model3dFormat::Glb, "/cache/Model.glb"));
    EXPECT_EQ(data->data(QString::fromLatin1(kGlbMimeType)), QByteArray("glTF"));
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls().front().toLocalFile(), QStringLiteral("/cache/Model.glb"));

    // Through the program's clipboard: the file lands in the cache's Clipboard folder.
    app_test::ensureQtApplication();
    model3dtest::Model model(model3dtest::Fixture::TwoColouredBond);
    const std::filesystem::path cache = app_test::scratchDirectory("model3d-cache");
    ASSERT_EQ(copyModel3dToClipboard(model.structure, Model3dFormat::Usda, cache.string()), Model3dStatus::Ok);
    const std::filesystem::path file = cache / "Clipboard" / "Model.usda";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(app_test::readFile(file).rfind("#usda 1.0", 0), 0u);
    const QMimeData* pasted = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->data(QString::fromLatin1(kUsdaMimeType)).left(9), QByteArray("#usda 1.0"));
    EXPECT_EQ(copyModel3dToClipboard(std::weak_ptr<Structure>(), Model3dFormat::Glb, cache.string()),
              Model3dStatus::NoStructure);
}
