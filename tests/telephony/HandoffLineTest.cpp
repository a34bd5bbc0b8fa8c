/*
 * Tests HandoffLine, which hands a dialed number to the desktop as a tel: link. TelLinks captures
 * the links the desktop would open and ProviderEvents records what the line reports, so each test
 * checks both the link text and the reported events.
 */
#include "telephony/HandoffLine.h"
#include "ProviderEvents.h"
#include "TelLinks.h"
#include "telephony/Telephony.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

using namespace telephony;

namespace {

TEST(HandoffLineTest, TheCallIsATelLink)
{
    TelLinks links;
    struct Case {
        const char* typed;
        const char* link;
    };
    const Case cases[] = {
        {"+33 (1) 23-45.67", "tel:+331234567"},
        {"555 0100", "tel:5550100"},
        {"*31#555", "tel:*31%23555"},
    };
    for (const Case& c : cases) {
        // A fresh line for each case; the name given here is what appName reports.
        HandoffLine line(QStringLiteral("Fake Phone"));
        ASSERT_TRUE(line.open());
        ProviderEvents seen(line);
        links.opened.clear();
        // Separators are dropped and '#' is percent-encoded as %23 in the link.
        line.dial(c.typed);
        EXPECT_EQ(links.opened, QStringList{QLatin1String(c.link)}) << c.typed;
        // The dial reports success and then a connected call, in that order.
        EXPECT_EQ(seen.events, (QStringList{replyEvent(0), stateEvent(LINECALLSTATE_CONNECTED)}));
        EXPECT_EQ(line.appName(), QStringLiteral("Fake Phone"));
        line.hangUp();
        EXPECT_EQ(seen.events.last(), kHungUp);
    }
}

TEST(HandoffLineTest, HostileNumbersAreRefusedAndNothingOpens)
{
    TelLinks links;
    HandoffLine line;
    ProviderEvents seen(line);
    const char* hostile[] = {"555;phone-context=evil", "1?body=x", "1/../2", "%30", "1\n2",
                             "javascript:1",           "1 & 2"};
    for (const char* number : hostile) {
        seen.events.clear();
        line.dial(number);
        // Each refused number yields only the invalid-address reply, and no link is opened.
        EXPECT_EQ(seen.events, QStringList{replyEvent(LINEERR_INVALADDRESS)}) << number;
    }
    EXPECT_TRUE(links.opened.isEmpty());
}

TEST(HandoffLineTest, ADesktopThatCannotOpenTheLinkFailsTheRequest)
{
    // A handler that cannot be called: the desktop reports the link unopened.
    QObject nobody;
    QDesktopServices::setUrlHandler(QStringLiteral("tel"), &nobody, "noSuchMethod");
    HandoffLine line;
    ProviderEvents seen(line);
    line.dial("5550100");
    // Removed right after the dial, so the unusable handler affects only this dial.
    QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
    EXPECT_EQ(seen.events, QStringList{replyEvent(LINEERR_OPERATIONFAILED)});
}

} // namespace
