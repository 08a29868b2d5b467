// The Help menu: every item queues its one event; a link item chosen twice asks twice.
#include "ui/mainframe/HelpMenu.h"

#include "actions/events/AppEvents.h"
#include "actions/events/DocumentEvents.h"
#include "dialogs/DialogFixture.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

// Choosing an item only queues its event, so each group of choices needs f.deliver() before its
// checks. The three link items share OpenUrlEvent and are told apart by target, while the other
// items are counted by event type.
TEST(HelpMenu, ItemsQueueTheirEvents)
{
    DialogFrame f;
    dialog_test::Payloads<OpenUrlEvent> urls;
    urls.bind(f.dispatcher);
    f.recorder.bind<ShowAboutEvent>(f.dispatcher);
    f.recorder.bind<OpenManualEvent>(f.dispatcher);
    f.recorder.bind<CheckForUpdatesEvent>(f.dispatcher);
    // Each pass delivers before the next choice, so the two wiki requests arrive in separate
    // frames.
    for (int frame = 0; frame < 2; ++frame) {
        chooseHelpItem(f.context, HelpItem::OpenWiki);
        f.frame();
        f.deliver();
    }
    ASSERT_EQ(urls.received.size(), 2u);
    EXPECT_EQ(urls.received[0].target, kWikiAddress);
    EXPECT_EQ(urls.received[1].target, kWikiAddress);

    chooseHelpItem(f.context, HelpItem::OpenChangelog);
    chooseHelpItem(f.context, HelpItem::VisitWebsite);
    chooseHelpItem(f.context, HelpItem::OpenManual);
    chooseHelpItem(f.context, HelpItem::CheckForUpdates);
    chooseHelpItem(f.context, HelpItem::About);
    chooseHelpItem(f.context, HelpItem::About);
    f.deliver();
    // The list still holds the loop's two wiki requests, so changelog and website bring it to 4
    // and sit at indexes 2 and 3, in the order chosen.
    ASSERT_EQ(urls.received.size(), 4u);
    EXPECT_EQ(urls.received[2].target, kChangelogAddress);
    EXPECT_EQ(urls.received[3].target, kWebsiteAddress);
    EXPECT_EQ(f.recorder.count<OpenManualEvent>(), 1);
    EXPECT_EQ(f.recorder.count<CheckForUpdatesEvent>(), 1);
    EXPECT_EQ(f.recorder.count<ShowAboutEvent>(), 2);   // the listener makes one window of them
}
