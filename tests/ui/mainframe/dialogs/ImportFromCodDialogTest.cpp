// The Import Structure from COD dialog: only seven digits are sent on, to the document that was
// current when it opened, and a second opening brings the same dialog back.
#include "ui/mainframe/dialogs/ImportFromCodDialog.h"

#include <cstring>

#include "DialogFixture.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

TEST(ImportFromCodDialog, OnlySevenDigitsReachTheRetrieval)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"1000041", true}, {"9999999", true}, {"100004", false}, {"10000410", false},
        {"", false},       {"10a0041", false}, {"-100004", false}, {"1000 41", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isCodIdentifier(c.text), c.valid) << c.text;

    DialogFrame f;
    f.addStructure();
    std::vector<std::pair<std::string, std::shared_ptr<Document>>> asked;
    f.context.retrieveCodEntry = [&](const std::string& id, const std::weak_ptr<Document>& document) {
        asked.emplace_back(id, document.lock());
    };
    auto* dialog = static_cast<ImportFromCodDialog*>(openImportFromCodDialog(f.context, f.document));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(openImportFromCodDialog(f.context, f.document), dialog) << "one dialog";

    // Too short: OK stays disabled, and a forced OK sends nothing.
    std::strcpy(dialog->identifier, "12345");
    f.frame();
    EXPECT_FALSE(dialog->okEnabled);
    dialog->import();
    EXPECT_TRUE(asked.empty());

    std::strcpy(dialog->identifier, "2104374");
    f.frame();
    EXPECT_TRUE(dialog->okEnabled);
    dialog->triggerOk = true;
    f.frame();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "2104374");
    EXPECT_EQ(asked[0].second, f.document);
}
