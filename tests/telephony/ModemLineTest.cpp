/*
 * Drives ModemLine against FakeModem, a device that records the bytes written to it and answers
 * chosen commands, and checks both those bytes and the events ProviderEvents collects. The fixture
 * opens one line on a shared fake, while table tests build their own fake and line for each case,
 * with a short time-out only where silence is expected. The last group tests ModemReplies, which
 * cuts the device's output into reply lines.
 */
#include "telephony/ModemLine.h"
#include "FakeModem.h"
#include "ProviderEvents.h"
#include "WaitFor.h"
#include "telephony/ModemReplies.h"
#include "telephony/Telephony.h"

#include <gtest/gtest.h>

using namespace telephony;
using namespace std::chrono_literals;

namespace {

// Time-outs long enough never to run out on a busy machine, and a short one
// for the cases that wait for it.
const ModemLine::Timeouts kPatient{10s, 10s};
// Used as the time-out only in cases where the modem stays silent, so they end quickly.
constexpr auto kShort = 300ms;

class ModemLineTest : public ::testing::Test {
protected:
    FakeModem modem;
    std::unique_ptr<ModemLine> line;
    std::unique_ptr<ProviderEvents> reported;

    void start(const QByteArray& init = {})
    {
        line = std::make_unique<ModemLine>(modem.devicePath(), init, kPatient);
        ASSERT_TRUE(line->open());
        // ProviderEvents is attached after open succeeds, so only what the line reports from then
        // on is collected.
        reported = std::make_unique<ProviderEvents>(*line);
    }
    QStringList events() const { return reported->events; }
    // Waits until the line has reported `count` events in all.
    bool waitForEvents(qsizetype count)
    {
        // Passes as soon as the count is reached; more events than asked for still pass.
        return waitFor([&] { return reported->events.size() >= count; });
    }
};

// Two setup commands, each ended by a carriage return; every expected write begins with them.
const QByteArray kSetup = "ATZ\rATE0V1Q0X4\r";

TEST_F(ModemLineTest, AnsweredCallAndHangUp)
{
    start();
    // Separators are dropped, so the modem receives ATDT5550100 followed by ';'.
    line->dial("(555) 01-00");
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(modem.received(), kSetup + "ATDT5550100;\r");
    EXPECT_EQ(events(), (QStringList{stateEvent(LINECALLSTATE_DIALING), replyEvent(0),
                                     stateEvent(LINECALLSTATE_CONNECTED)}));
    line->hangUp();
    ASSERT_TRUE(waitForEvents(4));
    // Hanging up writes ATH after the dial, and hungUp is the last event.
    EXPECT_EQ(events().last(), kHungUp);
    EXPECT_EQ(modem.received(), kSetup + "ATDT5550100;\rATH\r");
}

TEST_F(ModemLineTest, InitStringGoesBeforeTheDial)
{
    // The init string goes after the setup and before the dial; "9,W0123" is kept whole because
    // the modem takes ',' and 'W'.
    start("AT&F&C1");
    line->dial("9,W0123");
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(modem.received(), kSetup + "AT&F&C1\rATDT9,W0123;\r");
}

TEST_F(ModemLineTest, DigitAnswersBeforeTheSetupAreUnderstood)
{
    // ATZ answered with a bare "0" instead of a word still lets the call go on to connected.
    modem.answer("ATZ", QByteArray("0"));
    start();
    line->dial("1");
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events().last(), stateEvent(LINECALLSTATE_CONNECTED));
}

TEST_F(ModemLineTest, WhatTheModemAnswersTheDial)
{
    struct Case {
        std::optional<QByteArray> answer; // nullopt: silence until the time-out
        QStringList events;               // after "Dialing"
    };
    const Case cases[] = {
        {QByteArray("BUSY"),
         {replyEvent(0), stateEvent(LINECALLSTATE_BUSY),
          stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_BUSY)}},
        {QByteArray("NO DIALTONE"),
         {replyEvent(0), stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL)}},
        {QByteArray("NO ANSWER"),
         {replyEvent(0), stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL)}},
        {QByteArray("NO CARRIER"),
         {replyEvent(0), stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL)}},
        {std::nullopt, {replyEvent(0), stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL)}},
        {QByteArray("ERROR"), {replyEvent(LINEERR_OPERATIONFAILED)}},
    };
    for (const Case& c : cases) {
        FakeModem fake;
        // Each case gets its own fake and line, so no answer carries over.
        fake.answer("ATDT", c.answer);
        ModemLine modemLine(fake.devicePath(), {},
                            ModemLine::Timeouts{kPatient.command, c.answer ? 10s : kShort});
        ASSERT_TRUE(modemLine.open());
        ProviderEvents seen(modemLine);
        modemLine.dial("5550100");
        const QStringList expected = QStringList{stateEvent(LINECALLSTATE_DIALING)} + c.events;
        EXPECT_TRUE(waitFor([&] { return seen.events.size() >= expected.size(); }))
            << c.answer.value_or("silence").constData();
        QTest::qWait(50); // nothing more follows
        EXPECT_EQ(seen.events, expected) << c.answer.value_or("silence").constData();
        // More than one event after Dialing means a call state was reported; the ERROR case has
        // only the reply and writes no ATH.
        if (c.events.size() > 1) {
            // The dialer drops what the far end ended: ATH, then the line is free.
            modemLine.hangUp();
            EXPECT_TRUE(waitFor([&] { return seen.events.last() == kHungUp; }));
            EXPECT_EQ(fake.received(), kSetup + "ATDT5550100;\rATH\r");
        } else {
            EXPECT_EQ(fake.received(), kSetup + "ATDT5550100;\r");
        }
    }
}

TEST_F(ModemLineTest, SetupFailures)
{
    struct Case {
        const char* command;
        std::optional<QByteArray> answer;
        QByteArray written;
    };
    // `written` shows where setup stopped: an ATZ failure leaves only ATZ, an ATE0 failure the
    // whole of kSetup, an AT&F failure kSetup plus the init string.
    const Case cases[] = {
        {"ATZ", QByteArray("ERROR"), "ATZ\r"},
        {"ATZ", std::nullopt, "ATZ\r"}, // a modem that says nothing
        {"ATE0", QByteArray("ERROR"), kSetup},
        {"AT&F", QByteArray("ERROR"), kSetup + "AT&F\r"},
    };
    for (const Case& c : cases) {
        FakeModem fake;
        fake.answer(c.command, c.answer);
        ModemLine modemLine(fake.devicePath(), "AT&F",
                            ModemLine::Timeouts{c.answer ? 10s : kShort, kPatient.dial});
        ASSERT_TRUE(modemLine.open());
        ProviderEvents seen(modemLine);
        modemLine.dial("1");
        EXPECT_TRUE(waitFor([&] { return !seen.events.isEmpty(); })) << c.command;
        // Any setup failure is reported only as a failed reply, with no call states.
        EXPECT_EQ(seen.events, QStringList{replyEvent(LINEERR_OPERATIONFAILED)}) << c.command;
        EXPECT_EQ(fake.received(), c.written) << c.command;
    }
}

TEST_F(ModemLineTest, HostileNumbersNeverReachTheModem)
{
    start();
    // Each mixes in characters the modem dial refuses, such as ';', a carriage return, a line
    // feed, a space or letters.
    const char* hostile[] = {"123;H", "0\rATZ", "555\r\nATH", "5+++ATH0", "1;ATS0=1", "1 2 3\n", "ATDT1"};
    for (const char* number : hostile) {
        reported->events.clear();
        line->dial(number);
        // The refusal is reported within dial, so the events are checked without waiting.
        EXPECT_EQ(events(), QStringList{replyEvent(LINEERR_INVALADDRESS)}) << number;
    }
    // Gives a delayed write time to appear before checking that there was none.
    QTest::qWait(50);
    EXPECT_EQ(modem.received(), QByteArray()); // not one byte written

    // The line is still free for a number it can dial.
    reported->events.clear();
    line->dial("+1-555-0100");
    ASSERT_TRUE(waitForEvents(3));
    // "+1-555-0100" reaches the modem as +15550100.
    EXPECT_EQ(modem.received(), kSetup + "ATDT+15550100;\r");
}

TEST_F(ModemLineTest, HangUpWhileDialling)
{
    // The dial is never answered, so the call stays in the dialing state.
    modem.answer("ATDT", std::nullopt);
    start();
    line->dial("1");
    ASSERT_TRUE(waitForEvents(1)); // dialling
    line->hangUp();
    ASSERT_TRUE(waitForEvents(2));
    // No reply comes for the abandoned dial; hungUp follows Dialing directly.
    EXPECT_EQ(events(), (QStringList{stateEvent(LINECALLSTATE_DIALING), kHungUp}));
    EXPECT_EQ(modem.received(), kSetup + "ATDT1;\rATH\r");
}

TEST_F(ModemLineTest, CarrierLostDuringTheCall)
{
    start();
    line->dial("1");
    ASSERT_TRUE(waitForEvents(3));
    // A NO CARRIER after the call connected ends it as a normal disconnect.
    modem.say("\r\nNO CARRIER\r\n");
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(events().last(), stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL));
}

TEST_F(ModemLineTest, UnpluggedDuringTheCall)
{
    start();
    line->dial("1");
    ASSERT_TRUE(waitForEvents(3));
    // Losing the device mid-call is reported the same way as a lost carrier.
    modem.unplug();
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(events().last(), stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL));
    line->hangUp();
    // Checked without waiting: with the device gone, the hang-up is reported within the call.
    EXPECT_EQ(events().last(), kHungUp);
    // The next call fails at once instead of waiting on a dead port.
    line->dial("2");
    EXPECT_EQ(events().last(), replyEvent(LINEERR_OPERATIONFAILED));
}

// A device that sends without end (noise, a misconfigured port) is read only
// while a call needs its answers.
TEST_F(ModemLineTest, ALineWithoutACallReadsNothing)
{
    struct Case {
        const char* answer; // to the dial
        bool hangUp;        // the user hangs up the connected call
        QString end;        // what the line reports last
    };
    const Case cases[] = {
        {"OK", true, kHungUp},
        {"BUSY", false, stateEvent(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_BUSY)},
        {"ERROR", false, replyEvent(LINEERR_OPERATIONFAILED)},
    };
    for (const Case& c : cases) {
        FakeModem fake;
        fake.answer("ATDT", QByteArray(c.answer));
        ModemLine modemLine(fake.devicePath(), {}, kPatient);
        ASSERT_TRUE(modemLine.open());
        ProviderEvents seen(modemLine);
        modemLine.dial("1");
        if (c.hangUp) {
            // OK connects after three events (dialing, reply, connected); then the user hangs up.
            ASSERT_TRUE(waitFor([&] { return seen.events.size() == 3; })) << c.answer;
            modemLine.hangUp();
        }
        ASSERT_TRUE(waitFor([&] { return !seen.events.isEmpty() && seen.events.last() == c.end; }))
            << c.answer;

        const QByteArray noise(1000, 'x');
        fake.say(noise);
        QTest::qWait(200);
        // unread still counts the whole noise, so the idle line read none of it.
        EXPECT_EQ(fake.unread(), noise.size()) << c.answer;

        // The next call reads again: the dialer drops what the far end ended, then dials.
        fake.answer("ATDT", QByteArray("OK"));
        seen.events.clear();
        // Hangs up first even when no call is connected, as the dialer does.
        modemLine.hangUp();
        ASSERT_TRUE(waitFor([&] { return seen.events.contains(kHungUp); })) << c.answer;
        modemLine.dial("2");
        EXPECT_TRUE(waitFor([&] { return seen.events.contains(stateEvent(LINECALLSTATE_CONNECTED)); }))
            << c.answer;
    }
}

TEST(ModemReplies, ReplyLinesAreCutAtTheirEnds)
{
    struct Case {
        std::vector<QByteArray> chunks;
        QList<QByteArray> lines;
    };
    // 1 << 20 is 1048576 bytes, far beyond kLongestLine.
    const QByteArray flood(1 << 20, 'A');
    // Chunks may split a line anywhere, and CR, LF or both end one. Empty lines are dropped and
    // spaces trimmed, and an echoed command counts as a line. The 300-byte line is dropped with
    // the OK it ends in, while the next OK is kept. In the flood case "BUSY" joins the flood's
    // unended line and goes with it.
    const Case cases[] = {
        {{"\r\nOK\r\n"}, {"OK"}},
        {{"\r\nNO CAR", "RIER\r", "\n", "BUSY\n"}, {"NO CARRIER", "BUSY"}},
        {{"ATZ\r", "\r\n 0 \r\n\r\n"}, {"ATZ", "0"}},
        // A line longer than any reply is no reply, whatever it ends with.
        {{QByteArray(300, 'A') + "OK\r\n", "OK\r\n"}, {"OK"}},
        {{flood, flood, "BUSY", "\r\nNO ANSWER\r\n"}, {"NO ANSWER"}},
    };
    for (const Case& c : cases) {
        telephony::ModemReplies replies;
        QList<QByteArray> lines;
        for (const QByteArray& chunk : c.chunks) {
            lines += replies.take(chunk.constData(), chunk.size());
            // What is held stays within kLongestLine after every chunk, even while the flood
            // arrives.
            EXPECT_LE(replies.held(), telephony::ModemReplies::kLongestLine) << "bounded";
        }
        EXPECT_EQ(lines, c.lines) << c.chunks.front().left(20).constData();
    }
}

TEST_F(ModemLineTest, ADeviceThatIsNoSerialPortDoesNotOpen)
{
    // A missing path and a device that is not a serial port both fail open.
    EXPECT_FALSE(ModemLine(QStringLiteral("/nonexistent/ttyS9"), {}).open());
    EXPECT_FALSE(ModemLine(QStringLiteral("/dev/null"), {}).open());
}

} // namespace
