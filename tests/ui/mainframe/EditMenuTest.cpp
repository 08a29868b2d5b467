// The Edit menu's rules: when Undo and Redo are offered for a history, and when the clipboard
// text counts as a view to paste.
#include "ui/mainframe/EditMenu.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

using namespace Tolmerand::UI;

TEST(EditMenu, UndoNeedsAWholeSnapshotBeforeTheCurrentStep)
{
    using K = SnapshotKind;
    struct Case {
        const char* name;
        std::vector<K> steps;
        std::int64_t current;
        bool busy;
        bool undo;
        bool redo;
    };
    const Case cases[] = {
        {"whole then partial steps", {K::WholeStructure, K::Cameras, K::Selection}, 2, false, true, false},
        {"only partial steps before", {K::Cameras, K::Selection, K::Cameras}, 2, false, false, false},
        {"one step", {K::WholeStructure}, 0, false, false, false},
        {"at the first of several", {K::WholeStructure, K::Cameras}, 0, false, false, true},
        {"in the middle", {K::WholeStructure, K::Cameras, K::Cameras}, 1, false, true, true},
        {"busy", {K::WholeStructure, K::Cameras, K::Cameras}, 1, true, false, false},
        // A position at (or past) the end of the history is out of range.
        {"position at the step count", {K::WholeStructure, K::Cameras}, 2, false, false, false},
        {"empty history", {}, 0, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(undoAvailable(c.steps, c.current, c.busy), c.undo) << c.name;
        EXPECT_EQ(redoAvailable(c.steps.size(), c.current, c.busy), c.redo) << c.name;
    }
}

TEST(EditMenu, AViewOnTheClipboardIsShortJson)
{
    const QString array = QStringLiteral("[1,2,3,45]");
    ASSERT_EQ(array.size(), 10);
    EXPECT_TRUE(clipboardHoldsView(array));
    EXPECT_TRUE(clipboardHoldsView(QString(array).leftJustified(1023, ' ')));
    EXPECT_FALSE(clipboardHoldsView(QString(array).leftJustified(1024, ' ')));
    EXPECT_FALSE(clipboardHoldsView(QString()));
    EXPECT_FALSE(clipboardHoldsView(QStringLiteral("{\"viewData\": ")));
    EXPECT_FALSE(clipboardHoldsView(QStringLiteral("plain text")));
}
