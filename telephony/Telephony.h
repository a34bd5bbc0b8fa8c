#pragma once

#include "telephony/LineProvider.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The telephony line functions: a program registers with the service, opens a
// line, places a voice call on it and drops it again. Requests that take time
// answer at once with a request identifier (or a negative error) and complete
// later with a LINE_REPLY message; a call's progress arrives as LINE_CALLSTATE
// messages. Every message reaches the program's line callback from the Qt
// event loop of the thread that uses the service, never from inside a line
// function, so the callback may call line functions itself.
namespace telephony {

using HLINEAPP = std::uint32_t;
using HLINE = std::uint32_t;
using HCALL = std::uint32_t;

// hDevice is the call handle for call messages; dwCallbackInstance is the
// value given to lineOpen. A function, or an object's own handler.
using LINECALLBACK =
    std::function<void(std::uint32_t hDevice, std::uint32_t dwMessage, std::uint32_t dwCallbackInstance,
                       std::uint32_t dwParam1, std::uint32_t dwParam2, std::uint32_t dwParam3)>;

// Messages. LINE_REPLY: param1 the request identifier, param2 its result
// (negative: failure). LINE_CALLSTATE: param1 the new call state, param2 the
// state's mode (the disconnect mode for DISCONNECTED).
inline constexpr std::uint32_t LINE_CALLSTATE = 2;
inline constexpr std::uint32_t LINE_REPLY = 12;

inline constexpr std::uint32_t LINECALLSTATE_IDLE = 0x1;
inline constexpr std::uint32_t LINECALLSTATE_DIALING = 0x10;
inline constexpr std::uint32_t LINECALLSTATE_BUSY = 0x40;
inline constexpr std::uint32_t LINECALLSTATE_CONNECTED = 0x100;
inline constexpr std::uint32_t LINECALLSTATE_PROCEEDING = 0x200;
inline constexpr std::uint32_t LINECALLSTATE_DISCONNECTED = 0x4000;

inline constexpr std::uint32_t LINEDISCONNECTMODE_NORMAL = 0x1;
inline constexpr std::uint32_t LINEDISCONNECTMODE_BUSY = 0x20;

// lineOpen's device for "the first line that can carry the call parameters".
inline constexpr std::uint32_t LINEMAPPER = 0xFFFFFFFF;
inline constexpr std::uint32_t LINECALLPRIVILEGE_NONE = 0x1;
inline constexpr std::uint32_t LINEBEARERMODE_VOICE = 0x1;
inline constexpr std::uint32_t LINEMEDIAMODE_INTERACTIVEVOICE = 0x4;

// The versions of the line functions this service speaks.
inline constexpr std::uint32_t kLowestApiVersion = 0x00010000;
inline constexpr std::uint32_t kHighestApiVersion = 0x00010004;

// Results of the line functions and of LINE_REPLY: 0 or more is success.
inline constexpr std::int32_t lineError(std::uint32_t code)
{
    return static_cast<std::int32_t>(0x80000000u | code);
}
inline constexpr std::int32_t LINEERR_BADDEVICEID = lineError(0x01);
inline constexpr std::int32_t LINEERR_CALLUNAVAIL = lineError(0x02); // the line already carries a call
inline constexpr std::int32_t LINEERR_INCOMPATIBLEAPIVERSION = lineError(0x03);
inline constexpr std::int32_t LINEERR_INVALADDRESS = lineError(0x04); // a number the line cannot dial
inline constexpr std::int32_t LINEERR_INVALAPPHANDLE = lineError(0x05);
inline constexpr std::int32_t LINEERR_INVALCALLHANDLE = lineError(0x06);
inline constexpr std::int32_t LINEERR_INVALCALLPARAMS = lineError(0x07);
inline constexpr std::int32_t LINEERR_INVALCALLSTATE = lineError(0x08);
inline constexpr std::int32_t LINEERR_INVALLINEHANDLE = lineError(0x09);
inline constexpr std::int32_t LINEERR_INVALPOINTER = lineError(0x0A);
inline constexpr std::int32_t LINEERR_NODEVICE = lineError(0x0B); // no line could be opened
inline constexpr std::int32_t LINEERR_OPERATIONFAILED = lineError(0x0C);
inline constexpr std::int32_t LINEERR_STRUCTURETOOSMALL = lineError(0x0D);

// The call parameters of lineOpen and lineMakeCall, 112 bytes.
struct LINECALLPARAMS {
    std::uint32_t dwTotalSize;
    std::uint32_t dwBearerMode;
    std::uint32_t dwMinRate;
    std::uint32_t dwMaxRate;
    std::uint32_t dwMediaMode;
    std::uint32_t dwCallParamFlags;
    std::uint32_t dwAddressMode;
    std::uint32_t dwAddressID;
    std::uint32_t dwDialParams[4];
    // Sizes and offsets of variable parts that this service does not use.
    std::uint32_t dwVariableParts[16];
};
static_assert(sizeof(LINECALLPARAMS) == 112);

struct LINEEXTENSIONID {
    std::uint32_t dwExtensionID[4];
};

// What lineGetCallInfo tells of a call. The caller hands a buffer that begins
// with this record, with dwTotalSize set to the buffer's size; texts follow
// the record inside the buffer, NUL-terminated, at their offsets from its
// start. A text that does not fit is left out (its size is 0) and
// dwNeededSize says how large the buffer should have been.
struct LINECALLINFO {
    std::uint32_t dwTotalSize;
    std::uint32_t dwNeededSize;
    std::uint32_t dwUsedSize;
    HLINE hLine;
    std::uint32_t dwLineDeviceID;
    std::uint32_t dwBearerMode;
    std::uint32_t dwMediaMode;
    std::uint32_t dwCallState;
    std::uint32_t dwCalledIDSize; // the number as it was handed to lineMakeCall
    std::uint32_t dwCalledIDOffset;
    std::uint32_t dwAppNameSize; // the program that carries the call, where known
    std::uint32_t dwAppNameOffset;
};

// One line device: its name and how to make its provider.
struct LineDevice {
    QString name;
    std::function<std::unique_ptr<LineProvider>()> makeProvider;
};

// Where the service learns which line devices there are; asked again by every
// lineInitialize. It may raise the settings store's errors.
class LineDirectory {
public:
    virtual ~LineDirectory() = default;
    virtual std::vector<LineDevice> lineDevices() = 0;
};

// The telephony service. One is created by the program and handed to its
// users; it must outlive every registration made with it.
class Telephony : public QObject {
    Q_OBJECT
public:
    explicit Telephony(std::unique_ptr<LineDirectory> directory, QObject* parent = nullptr);
    ~Telephony() override;

    std::int32_t lineInitialize(HLINEAPP* lphLineApp, void* hInstance, LINECALLBACK lpfnCallback,
                                const char* lpszAppName, std::uint32_t* lpdwNumDevs);
    std::int32_t lineNegotiateAPIVersion(HLINEAPP hLineApp, std::uint32_t dwDeviceID,
                                         std::uint32_t dwAPILowVersion, std::uint32_t dwAPIHighVersion,
                                         std::uint32_t* lpdwAPIVersion, LINEEXTENSIONID* lpExtensionID);
    std::int32_t lineOpen(HLINEAPP hLineApp, std::uint32_t dwDeviceID, HLINE* lphLine,
                          std::uint32_t dwAPIVersion, std::uint32_t dwExtVersion,
                          std::uint32_t dwCallbackInstance, std::uint32_t dwPrivileges,
                          std::uint32_t dwMediaModes, const LINECALLPARAMS* lpCallParams);
    // Places a voice call to the NUL-terminated number; the line's provider
    // decides what it can dial. Answers with a request identifier.
    std::int32_t lineMakeCall(HLINE hLine, HCALL* lphCall, const char* lpszDestAddress,
                              std::uint32_t dwCountryCode, const LINECALLPARAMS* lpCallParams);
    // Ends the call, whatever its state; it then becomes idle. Answers with a
    // request identifier. A call whose request failed can be dropped too.
    std::int32_t lineDrop(HCALL hCall, const char* lpsUserUserInfo, std::uint32_t dwSize);
    // Frees an idle call's handle.
    std::int32_t lineDeallocateCall(HCALL hCall);
    std::int32_t lineGetCallInfo(HCALL hCall, LINECALLINFO* lpCallInfo);
    // Closes the line; a call on it ends without further messages.
    std::int32_t lineClose(HLINE hLine);
    std::int32_t lineShutdown(HLINEAPP hLineApp);

    // How many call handles are allocated now, over every line.
    std::size_t allocatedCalls() const { return m_calls.size(); }

private:
    struct Registration {
        LINECALLBACK callback = nullptr;
        std::vector<LineDevice> devices;
    };
    struct Line {
        HLINEAPP app = 0;
        std::uint32_t deviceId = 0;
        std::uint32_t callbackInstance = 0;
        std::unique_ptr<LineProvider> provider;
        HCALL call = 0; // the line's latest call, 0 once deallocated
    };
    struct Call {
        HLINE line = 0;
        std::uint32_t state = 0; // the last state reported, 0 before the first
        bool engaged = true;     // the provider is busy with it
        std::string number;
        std::int32_t makeCallRequest = 0; // awaiting its reply
        std::int32_t dropRequest = 0;
    };

    std::int32_t openLine(HLINEAPP app, std::uint32_t deviceId, std::uint32_t callbackInstance,
                          HLINE* lphLine);
    void closeLine(HLINE hLine);
    void dialReplied(HLINE hLine, std::int32_t result);
    void callStateChanged(HLINE hLine, std::uint32_t state, std::uint32_t mode);
    void hungUp(HLINE hLine);
    Call* currentCall(HLINE hLine);
    void reply(HLINEAPP app, std::int32_t request, std::int32_t result);
    void postCallState(HCALL hCall, std::uint32_t state, std::uint32_t mode);
    void post(HLINEAPP app, std::uint32_t device, std::uint32_t message, std::uint32_t instance,
              std::uint32_t param1, std::uint32_t param2, std::uint32_t param3);
    std::uint32_t newHandle();
    std::int32_t newRequest();

    std::unique_ptr<LineDirectory> m_directory;
    std::map<HLINEAPP, Registration> m_apps;
    std::map<HLINE, Line> m_lines;
    std::map<HCALL, Call> m_calls;
    std::uint32_t m_lastHandle = 0;
    std::int32_t m_lastRequest = 0;
};

} // namespace telephony
