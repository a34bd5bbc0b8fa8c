/*
 * Exercises Telephony, a line API over a directory of SimulatedLines, from the application's side.
 * The fixture hands the simulated directory to Telephony but keeps a raw pointer to it. Tests use
 * that pointer to make the device reply or change state, and to inspect what was dialled, hung up
 * or closed. Messages reach the recordMessage callback only when deliverMessages() runs, which
 * delivered() wraps, so tests can check their order and which messages a drop, close or shutdown
 * discards.
 */
#include "telephony/Telephony.h"
#include "LineMessages.h"
#include "SimulatedLine.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace telephony;

namespace {

class TelephonyTest : public ::testing::Test {
protected:
    // Non-owning: after start(), Telephony owns the directory, so this pointer is valid only as
    // long as telephony is.
    SimulatedLines* lines = nullptr;
    std::unique_ptr<Telephony> telephony;
    HLINEAPP app = 0;
    HLINE line = 0;
    HCALL call = 0;
    // Voice-call parameters shared by lineOpen and lineMakeCall; OnlyVoiceCallsAreCarried changes
    // them to check that other media are refused.
    LINECALLPARAMS params = voiceCall();

    // receivedMessages() persists across tests, so each test starts with it empty.
    TelephonyTest() { receivedMessages().clear(); }

    void start(std::vector<SimulatedLines::Device> devices = {SimulatedLines::Device{}})
    {
        // Calling start() again, as NoLineToOpen does, replaces both objects and leaves lines
        // pointing at the new directory.
        auto directory = std::make_unique<SimulatedLines>(std::move(devices));
        lines = directory.get();
        telephony = std::make_unique<Telephony>(std::move(directory));
    }

    std::uint32_t initialize()
    {
        // Preset to a value no test expects, so a count that lineInitialize failed to write would
        // show up.
        std::uint32_t count = 99;
        EXPECT_EQ(telephony->lineInitialize(&app, nullptr, recordMessage, nullptr, &count), 0);
        return count;
    }

    std::int32_t open()
    {
        // LINEMAPPER asks for whichever line opens first rather than for a fixed device id.
        return telephony->lineOpen(app, LINEMAPPER, &line, kHighestApiVersion, 0, 0, LINECALLPRIVILEGE_NONE,
                                   0, &params);
    }

    // Registered, a line open and a call requested on it.
    std::int32_t startCall(const char* number = "555 1234")
    {
        start();
        initialize();
        EXPECT_EQ(open(), 0);
        // A positive result is a request id; its outcome arrives later as a LINE_REPLY message.
        const std::int32_t request = telephony->lineMakeCall(line, &call, number, 0, &params);
        EXPECT_GT(request, 0);
        return request;
    }

    std::vector<LineMessage> delivered()
    {
        // Runs pending deliveries, then returns and clears what arrived, so each call sees only
        // new messages.
        deliverMessages();
        std::vector<LineMessage> out = receivedMessages();
        receivedMessages().clear();
        return out;
    }
};

LineMessage replyTo(std::int32_t request, std::int32_t result)
{
    // A reply carries no call handle; the request id and the result travel in the two parameters.
    return {0, LINE_REPLY, static_cast<std::uint32_t>(request), static_cast<std::uint32_t>(result)};
}

LineMessage stateOf(HCALL call, std::uint32_t state, std::uint32_t mode = 0)
{
    return {call, LINE_CALLSTATE, state, mode};
}

TEST_F(TelephonyTest, MessagesArriveFromTheEventLoopNeverInsideTheCall)
{
    const std::int32_t request = startCall();
    EXPECT_EQ(lines->dialled, std::vector<std::string>{"555 1234"}); // handed on as typed
    // The device's reply and state change are queued, not passed to the callback while the device
    // call is still running.
    lines->line()->reply(0);
    lines->line()->state(LINECALLSTATE_DIALING);
    EXPECT_TRUE(receivedMessages().empty());
    EXPECT_EQ(delivered(),
              (std::vector<LineMessage>{replyTo(request, 0), stateOf(call, LINECALLSTATE_DIALING)}));
}

TEST_F(TelephonyTest, LineMapperTakesTheFirstLineThatOpens)
{
    // Device 0 refuses to open, so LINEMAPPER skips it, opens device 1 and never touches device 2.
    start({{false, {}}, {true, {}}, {true, {}}});
    EXPECT_EQ(initialize(), 3u);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(lines->line(0), nullptr);
    EXPECT_NE(lines->line(1), nullptr);
    EXPECT_EQ(lines->line(2), nullptr);
}

TEST_F(TelephonyTest, NoLineToOpen)
{
    start({{false, {}}});
    EXPECT_EQ(initialize(), 1u);
    EXPECT_EQ(open(), LINEERR_NODEVICE);

    // With no devices at all, even device id 0 is out of range.
    start({});
    EXPECT_EQ(initialize(), 0u);
    std::uint32_t version = 0;
    LINEEXTENSIONID extension{};
    EXPECT_EQ(telephony->lineNegotiateAPIVersion(app, 0, 0x00010000, 0x10000000, &version, &extension),
              LINEERR_BADDEVICEID);
    // Only the sign is checked: any negative error code passes.
    EXPECT_LT(open(), 0);
}

TEST_F(TelephonyTest, VersionNegotiation)
{
    start();
    initialize();
    std::uint32_t version = 0;
    LINEEXTENSIONID extension{};
    // The agreed version is the highest both sides accept: a range reaching past
    // kHighestApiVersion gets kHighestApiVersion, and one ending at 0x00010003 gets that.
    EXPECT_EQ(telephony->lineNegotiateAPIVersion(app, 0, 0x00010000, 0x10000000, &version, &extension), 0);
    EXPECT_EQ(version, kHighestApiVersion);
    EXPECT_EQ(telephony->lineNegotiateAPIVersion(app, 0, 0x00010000, 0x00010003, &version, &extension), 0);
    EXPECT_EQ(version, 0x00010003u);
    // A range that includes none of the supported versions fails, whether it lies below them or
    // above them.
    EXPECT_EQ(telephony->lineNegotiateAPIVersion(app, 0, 0x00000100, 0x0000FFFF, &version, &extension),
              LINEERR_INCOMPATIBLEAPIVERSION);
    EXPECT_EQ(telephony->lineNegotiateAPIVersion(app, 0, 0x00020000, 0x00030000, &version, &extension),
              LINEERR_INCOMPATIBLEAPIVERSION);
    // A handle that lineInitialize never issued.
    EXPECT_EQ(telephony->lineNegotiateAPIVersion(app + 100, 0, 0x00010000, 0x10000000, &version, &extension),
              LINEERR_INVALAPPHANDLE);
}

TEST_F(TelephonyTest, OnlyVoiceCallsAreCarried)
{
    start();
    initialize();
    params.dwMediaMode = 0x10; // data
    // Non-voice media are refused both at lineOpen and at lineMakeCall.
    EXPECT_EQ(open(), LINEERR_INVALCALLPARAMS);
    params = voiceCall();
    ASSERT_EQ(open(), 0);
    LINECALLPARAMS data = voiceCall();
    data.dwBearerMode = 0x2;
    data.dwMediaMode = 0x10;
    EXPECT_EQ(telephony->lineMakeCall(line, &call, "1", 0, &data), LINEERR_INVALCALLPARAMS);
    // A refused call never reaches the device.
    EXPECT_TRUE(lines->dialled.empty());
}

TEST_F(TelephonyTest, CallFromRequestToDeallocation)
{
    start({{true, QStringLiteral("Fake Phone")}});
    initialize();
    ASSERT_EQ(open(), 0);
    const std::int32_t request = telephony->lineMakeCall(line, &call, "0 123", 0, &params);
    lines->line()->reply(0);
    lines->line()->state(LINECALLSTATE_CONNECTED);
    EXPECT_EQ(delivered(),
              (std::vector<LineMessage>{replyTo(request, 0), stateOf(call, LINECALLSTATE_CONNECTED)}));

    // A second call waits for the first to end.
    HCALL second = 0;
    // One call per line: a second request fails at once while the first call is active.
    EXPECT_EQ(telephony->lineMakeCall(line, &second, "4", 0, &params), LINEERR_CALLUNAVAIL);
    // A connected call cannot be deallocated; it has to be dropped to idle first.
    EXPECT_EQ(telephony->lineDeallocateCall(call), LINEERR_INVALCALLSTATE);

    // The drop gets its own request id and asks the device to hang up exactly once.
    const std::int32_t drop = telephony->lineDrop(call, nullptr, 0);
    EXPECT_GT(drop, 0);
    EXPECT_NE(drop, request);
    EXPECT_EQ(lines->hangUps, 1);
    EXPECT_EQ(delivered(), (std::vector<LineMessage>{replyTo(drop, 0), stateOf(call, LINECALLSTATE_IDLE)}));
    // The idle call keeps its slot until lineDeallocateCall frees it.
    EXPECT_EQ(telephony->allocatedCalls(), 1u);
    EXPECT_EQ(telephony->lineDeallocateCall(call), 0);
    EXPECT_EQ(telephony->allocatedCalls(), 0u);
    // After that, the freed handle is unknown to every later call.
    EXPECT_EQ(telephony->lineDeallocateCall(call), LINEERR_INVALCALLHANDLE);
    EXPECT_EQ(telephony->lineDrop(call, nullptr, 0), LINEERR_INVALCALLHANDLE);
}

TEST_F(TelephonyTest, CallInformationRecord)
{
    start({{true, QStringLiteral("Téléphone")}});
    initialize();
    ASSERT_EQ(open(), 0);
    ASSERT_GT(telephony->lineMakeCall(line, &call, "+33 1", 0, &params), 0);
    lines->line()->reply(0);
    lines->line()->state(LINECALLSTATE_CONNECTED);
    delivered();

    alignas(LINECALLINFO) unsigned char buffer[1024];
    // Filling with 0xAA makes any byte left unwritten stand out. dwTotalSize, the record's first
    // field, tells lineGetCallInfo how much room the buffer has.
    std::memset(buffer, 0xAA, sizeof buffer);
    const std::uint32_t total = sizeof buffer;
    std::memcpy(buffer, &total, sizeof total);
    ASSERT_EQ(telephony->lineGetCallInfo(call, reinterpret_cast<LINECALLINFO*>(buffer)), 0);
    LINECALLINFO info;
    // Read back with memcpy into a real LINECALLINFO rather than through the cast pointer.
    std::memcpy(&info, buffer, sizeof info);
    EXPECT_EQ(info.dwTotalSize, 1024u);
    EXPECT_EQ(info.hLine, line);
    EXPECT_EQ(info.dwCallState, LINECALLSTATE_CONNECTED);
    // 6 bytes: the five characters of "+33 1" plus the NUL.
    EXPECT_EQ(info.dwCalledIDSize, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + info.dwCalledIDOffset), "+33 1");
    // The name in the service's 8-bit text (Windows-1252), NUL-terminated.
    EXPECT_EQ(info.dwAppNameSize, 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer) + info.dwAppNameOffset), "T\xE9l\xE9phone");
    // The texts follow the fixed record and never overlap it; the name takes 10 bytes, nine
    // one-byte characters plus the NUL.
    EXPECT_GE(info.dwAppNameOffset, sizeof(LINECALLINFO));
    // Needed is the record plus both texts, 6 + 10 = 16 bytes, and all of it fitted in 1024.
    EXPECT_EQ(info.dwUsedSize, info.dwNeededSize);
    EXPECT_EQ(info.dwNeededSize, sizeof(LINECALLINFO) + 6 + 10);

    // Room for the record but not its texts: they are left out.
    alignas(LINECALLINFO) unsigned char small[sizeof(LINECALLINFO) + 4];
    const std::uint32_t smallSize = sizeof small;
    std::memcpy(small, &smallSize, sizeof smallSize);
    // With only 4 bytes spare, neither text fits (6 and 10 bytes), so both sizes are 0 and used
    // covers only the record. Needed still reports the full size, so the caller knows how much to
    // allocate.
    ASSERT_EQ(telephony->lineGetCallInfo(call, reinterpret_cast<LINECALLINFO*>(small)), 0);
    std::memcpy(&info, small, sizeof info);
    EXPECT_EQ(info.dwAppNameSize, 0u);
    EXPECT_EQ(info.dwCalledIDSize, 0u);
    EXPECT_EQ(info.dwNeededSize, sizeof(LINECALLINFO) + 16);
    EXPECT_EQ(info.dwUsedSize, sizeof(LINECALLINFO));

    // 8 bytes cannot hold even the fixed record, so the call fails instead of filling part of it.
    const std::uint32_t tooSmall = 8;
    std::memcpy(small, &tooSmall, sizeof tooSmall);
    EXPECT_EQ(telephony->lineGetCallInfo(call, reinterpret_cast<LINECALLINFO*>(small)),
              LINEERR_STRUCTURETOOSMALL);
}

TEST_F(TelephonyTest, AFailedRequestLeavesAnIdleCallThatCanStillBeDropped)
{
    const std::int32_t request = startCall();
    lines->line()->reply(LINEERR_INVALADDRESS);
    lines->line()->state(LINECALLSTATE_CONNECTED); // too late: the call is over
    // Only the failed reply arrives; the late connected state is not delivered.
    EXPECT_EQ(delivered(), std::vector<LineMessage>{replyTo(request, LINEERR_INVALADDRESS)});

    const std::int32_t drop = telephony->lineDrop(call, nullptr, 0);
    EXPECT_GT(drop, 0);
    EXPECT_EQ(lines->hangUps, 0); // nothing to end on the line
    EXPECT_EQ(delivered(), (std::vector<LineMessage>{replyTo(drop, 0), stateOf(call, LINECALLSTATE_IDLE)}));
    EXPECT_EQ(telephony->lineDeallocateCall(call), 0);
}

TEST_F(TelephonyTest, DropBeforeTheReplyFailsTheRequest)
{
    const std::int32_t request = startCall();
    // holdHangUps keeps the device's hang-up pending until finishHangUp, so the drop stays in
    // progress.
    lines->holdHangUps = true;
    const std::int32_t drop = telephony->lineDrop(call, nullptr, 0);
    EXPECT_EQ(telephony->lineDrop(call, nullptr, 0), LINEERR_INVALCALLSTATE); // one drop at a time
    lines->line()->reply(0); // the line answers late: nobody listens any more
    // The pending lineMakeCall request fails with LINEERR_OPERATIONFAILED instead of reporting the
    // device's late success.
    EXPECT_EQ(delivered(), std::vector<LineMessage>{replyTo(request, LINEERR_OPERATIONFAILED)});
    lines->line()->finishHangUp();
    // The drop's reply and the idle state come only once the hang-up finishes.
    EXPECT_EQ(delivered(), (std::vector<LineMessage>{replyTo(drop, 0), stateOf(call, LINECALLSTATE_IDLE)}));
}

TEST_F(TelephonyTest, ShutdownClosesTheLineAndDropsMessagesOnTheirWay)
{
    startCall();
    lines->line()->reply(0);
    // Shutdown closes the open line, discards the reply already queued, and makes the app, line
    // and call handles all invalid.
    EXPECT_EQ(telephony->lineShutdown(app), 0);
    EXPECT_EQ(lines->closed, 1);
    EXPECT_EQ(lines->line(), nullptr);
    EXPECT_TRUE(delivered().empty());
    EXPECT_EQ(telephony->lineDrop(call, nullptr, 0), LINEERR_INVALCALLHANDLE);
    EXPECT_EQ(telephony->lineMakeCall(line, &call, "1", 0, &params), LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(telephony->lineShutdown(app), LINEERR_INVALAPPHANDLE);
}

TEST_F(TelephonyTest, CloseEndsTheCallWithoutMessages)
{
    const std::int32_t request = startCall();
    lines->line()->reply(0);
    lines->line()->state(LINECALLSTATE_CONNECTED);
    EXPECT_EQ(telephony->lineClose(line), 0);
    EXPECT_EQ(lines->closed, 1);
    // Closing the line frees its call as well, so no drop or deallocation is needed.
    EXPECT_EQ(telephony->allocatedCalls(), 0u);
    EXPECT_EQ(telephony->lineClose(line), LINEERR_INVALLINEHANDLE);
    // The reply on its way still arrives, the call's state no longer.
    EXPECT_EQ(delivered(), std::vector<LineMessage>{replyTo(request, 0)});
}

} // namespace
