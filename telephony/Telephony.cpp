/*
 * Implements the line functions over three maps, of registrations, lines and calls, whose handles
 * all come from one shared counter. lineInitialize snapshots the directory's devices, lineOpen
 * makes and opens a provider for one of them, and lineMakeCall records a call and asks the
 * provider to dial. The provider's signals return through per-line lambdas to dialReplied,
 * callStateChanged and hungUp, which update the line's latest call and answer pending make-call
 * and drop requests. Every message goes through post, which queues it and checks at delivery that
 * its registration and call still exist.
 */
#include "telephony/Telephony.h"

#include "locale/CodePage.h"

#include <QMetaObject>

#include <algorithm>

#include <cstring>

namespace telephony {

namespace {

// A call counts as voice only when the record is at least a full LINECALLPARAMS and both the voice
// bearer bit and the interactive-voice media bit are set; a shorter record is refused without its
// fields being read.
bool carriesVoice(const LINECALLPARAMS* params)
{
    if (!params) {
        return true; // the defaults are a voice call
    }
    return params->dwTotalSize >= sizeof(LINECALLPARAMS) && (params->dwBearerMode & LINEBEARERMODE_VOICE) &&
           (params->dwMediaMode & LINEMEDIAMODE_INTERACTIVEVOICE);
}

} // namespace

Telephony::Telephony(std::unique_ptr<LineDirectory> directory, QObject* parent)
    : QObject(parent), m_directory(std::move(directory))
{
}

Telephony::~Telephony()
{
    // closeLine erases the entry each time, so taking the first one until none is left closes
    // every line without holding a stale iterator.
    while (!m_lines.empty()) {
        closeLine(m_lines.begin()->first);
    }
}

std::uint32_t Telephony::newHandle()
{
    // Handles are never reused, so a stale one is always recognised.
    return ++m_lastHandle;
}

std::int32_t Telephony::newRequest()
{
    // Identifiers run from 1 to INT32_MAX and then start again at 1, so a request identifier is
    // always positive and cannot be mistaken for a negative error or for 0.
    if (m_lastRequest == INT32_MAX) {
        m_lastRequest = 0;
    }
    return ++m_lastRequest;
}

std::int32_t Telephony::lineInitialize(HLINEAPP* lphLineApp, void* /*hInstance*/, LINECALLBACK lpfnCallback,
                                       const char* /*lpszAppName*/, std::uint32_t* lpdwNumDevs)
{
    if (!lphLineApp || !lpfnCallback || !lpdwNumDevs) {
        return LINEERR_INVALPOINTER;
    }
    // The device list is copied into the registration, so this program's device IDs stay fixed
    // until it registers again.
    Registration registration;
    registration.callback = lpfnCallback;
    registration.devices = m_directory->lineDevices();
    const HLINEAPP app = newHandle();
    *lpdwNumDevs = static_cast<std::uint32_t>(registration.devices.size());
    m_apps.emplace(app, std::move(registration));
    *lphLineApp = app;
    return 0;
}

std::int32_t Telephony::lineNegotiateAPIVersion(HLINEAPP hLineApp, std::uint32_t dwDeviceID,
                                                std::uint32_t dwAPILowVersion, std::uint32_t dwAPIHighVersion,
                                                std::uint32_t* lpdwAPIVersion, LINEEXTENSIONID* lpExtensionID)
{
    const auto app = m_apps.find(hLineApp);
    if (app == m_apps.end()) {
        return LINEERR_INVALAPPHANDLE;
    }
    if (dwDeviceID >= app->second.devices.size()) {
        return LINEERR_BADDEVICEID;
    }
    if (!lpdwAPIVersion || !lpExtensionID) {
        return LINEERR_INVALPOINTER;
    }
    // Refuses ranges that are inverted or miss the supported span, then picks the highest shared
    // version: 0x00010000 to 0x00020000 gets 0x00010004, while a low end of 0x00020000 is refused.
    if (dwAPILowVersion > dwAPIHighVersion || dwAPIHighVersion < kLowestApiVersion ||
        dwAPILowVersion > kHighestApiVersion) {
        return LINEERR_INCOMPATIBLEAPIVERSION;
    }
    *lpdwAPIVersion = std::min(dwAPIHighVersion, kHighestApiVersion);
    *lpExtensionID = LINEEXTENSIONID{};
    return 0;
}

std::int32_t Telephony::lineOpen(HLINEAPP hLineApp, std::uint32_t dwDeviceID, HLINE* lphLine,
                                 std::uint32_t dwAPIVersion, std::uint32_t /*dwExtVersion*/,
                                 std::uint32_t dwCallbackInstance, std::uint32_t dwPrivileges,
                                 std::uint32_t /*dwMediaModes*/, const LINECALLPARAMS* lpCallParams)
{
    const auto app = m_apps.find(hLineApp);
    if (app == m_apps.end()) {
        return LINEERR_INVALAPPHANDLE;
    }
    if (!lphLine) {
        return LINEERR_INVALPOINTER;
    }
    if (dwAPIVersion < kLowestApiVersion || dwAPIVersion > kHighestApiVersion) {
        return LINEERR_INCOMPATIBLEAPIVERSION;
    }
    // Every line here places outgoing voice calls only.
    if (dwPrivileges != LINECALLPRIVILEGE_NONE || !carriesVoice(lpCallParams)) {
        return LINEERR_INVALCALLPARAMS;
    }
    const auto count = static_cast<std::uint32_t>(app->second.devices.size());
    if (dwDeviceID != LINEMAPPER) {
        if (dwDeviceID >= count) {
            return LINEERR_BADDEVICEID;
        }
        return openLine(hLineApp, dwDeviceID, dwCallbackInstance, lphLine);
    }
    // LINEMAPPER tries the devices in order and takes the first whose provider opens;
    // LINEERR_NODEVICE when none does.
    for (std::uint32_t device = 0; device < count; ++device) {
        if (openLine(hLineApp, device, dwCallbackInstance, lphLine) >= 0) {
            return 0;
        }
    }
    return LINEERR_NODEVICE;
}

std::int32_t Telephony::openLine(HLINEAPP app, std::uint32_t deviceId, std::uint32_t callbackInstance,
                                 HLINE* lphLine)
{
    const LineDevice& device = m_apps.at(app).devices.at(deviceId);
    std::unique_ptr<LineProvider> provider = device.makeProvider();
    if (!provider || !provider->open()) {
        return LINEERR_NODEVICE;
    }
    const HLINE hLine = newHandle();
    LineProvider* p = provider.get();
    connect(p, &LineProvider::dialReplied, this,
            [this, hLine](std::int32_t result) { dialReplied(hLine, result); });
    connect(p, &LineProvider::callStateChanged, this,
            [this, hLine](std::uint32_t state, std::uint32_t mode) { callStateChanged(hLine, state, mode); });
    connect(p, &LineProvider::hungUp, this, [this, hLine] { hungUp(hLine); });
    Line line;
    line.app = app;
    line.deviceId = deviceId;
    line.callbackInstance = callbackInstance;
    line.provider = std::move(provider);
    m_lines.emplace(hLine, std::move(line));
    *lphLine = hLine;
    return 0;
}

std::int32_t Telephony::lineMakeCall(HLINE hLine, HCALL* lphCall, const char* lpszDestAddress,
                                     std::uint32_t /*dwCountryCode*/, const LINECALLPARAMS* lpCallParams)
{
    const auto line = m_lines.find(hLine);
    if (line == m_lines.end()) {
        return LINEERR_INVALLINEHANDLE;
    }
    if (!lphCall || !lpszDestAddress) {
        return LINEERR_INVALPOINTER;
    }
    if (!carriesVoice(lpCallParams)) {
        return LINEERR_INVALCALLPARAMS;
    }
    // An engaged call, including one whose dial is still unanswered, blocks a second; engaged
    // starts true and only a failed dial or a hang-up clears it.
    if (const Call* previous = currentCall(hLine); previous && previous->engaged) {
        return LINEERR_CALLUNAVAIL;
    }
    // A previous idle call keeps its handle until it is deallocated.
    const HCALL hCall = newHandle();
    Call call;
    call.line = hLine;
    call.number = lpszDestAddress;
    call.makeCallRequest = newRequest();
    const std::int32_t request = call.makeCallRequest;
    m_calls.emplace(hCall, call);
    // The line's latest call is set before dialing, because a provider may emit dialReplied from
    // inside dial (ProgramLine does for an undialable number) and that reply is routed by this
    // field.
    line->second.call = hCall;
    *lphCall = hCall;
    line->second.provider->dial(call.number);
    // The identifier is returned before its LINE_REPLY can arrive, since reply only queues the
    // message.
    return request;
}

std::int32_t Telephony::lineDrop(HCALL hCall, const char* /*lpsUserUserInfo*/, std::uint32_t /*dwSize*/)
{
    const auto found = m_calls.find(hCall);
    if (found == m_calls.end()) {
        return LINEERR_INVALCALLHANDLE;
    }
    Call& call = found->second;
    // A second drop while one is pending is refused; once a drop completes, dropRequest is 0 again
    // and the idle call can be dropped once more.
    if (call.dropRequest != 0) {
        return LINEERR_INVALCALLSTATE;
    }
    const HLINEAPP app = m_lines.at(call.line).app;
    const std::int32_t request = newRequest();
    // An unanswered lineMakeCall is answered as failed first; the provider's later dial reply is
    // then ignored because makeCallRequest is 0.
    if (call.makeCallRequest != 0) {
        reply(app, call.makeCallRequest, LINEERR_OPERATIONFAILED);
        call.makeCallRequest = 0;
    }
    if (!call.engaged) {
        // Nothing to end: the call's request failed, or it is idle already.
        reply(app, request, 0);
        call.state = LINECALLSTATE_IDLE;
        postCallState(hCall, LINECALLSTATE_IDLE, 0);
        return request;
    }
    // The drop completes in hungUp when the provider reports the hang-up; until then
    // callStateChanged ignores the provider's states.
    call.dropRequest = request;
    m_lines.at(call.line).provider->hangUp();
    return request;
}

std::int32_t Telephony::lineDeallocateCall(HCALL hCall)
{
    const auto found = m_calls.find(hCall);
    if (found == m_calls.end()) {
        return LINEERR_INVALCALLHANDLE;
    }
    if (found->second.engaged) {
        return LINEERR_INVALCALLSTATE;
    }
    // Only the line's latest call is cleared from the line; an older idle call is just erased.
    Line& line = m_lines.at(found->second.line);
    if (line.call == hCall) {
        line.call = 0;
    }
    m_calls.erase(found);
    return 0;
}

std::int32_t Telephony::lineGetCallInfo(HCALL hCall, LINECALLINFO* lpCallInfo)
{
    const auto found = m_calls.find(hCall);
    if (found == m_calls.end()) {
        return LINEERR_INVALCALLHANDLE;
    }
    if (!lpCallInfo) {
        return LINEERR_INVALPOINTER;
    }
    // The buffer is the caller's bytes; it is read and written as bytes.
    auto* bytes = reinterpret_cast<unsigned char*>(lpCallInfo);
    // Only dwTotalSize is read from the caller's record; every other field in it is overwritten.
    std::uint32_t total = 0;
    std::memcpy(&total, bytes, sizeof total);
    if (total < sizeof(LINECALLINFO)) {
        return LINEERR_STRUCTURETOOSMALL;
    }
    const Call& call = found->second;
    const Line& line = m_lines.at(call.line);

    LINECALLINFO info{};
    info.dwTotalSize = total;
    info.hLine = call.line;
    info.dwLineDeviceID = line.deviceId;
    info.dwBearerMode = LINEBEARERMODE_VOICE;
    info.dwMediaMode = LINEMEDIAMODE_INTERACTIVEVOICE;
    info.dwCallState = call.state;

    // Texts are counted with their NUL; an empty app name adds nothing and keeps offset and size
    // 0.
    const std::string calledId = call.number + '\0';
    const std::string appName = [&] {
        const QString name = line.provider->appName();
        return name.isEmpty() ? std::string() : locale::toCp1252(name) + '\0';
    }();
    std::uint32_t used = sizeof(LINECALLINFO);
    // Both texts are placed or neither: a 48-byte record, number "123" (4 bytes) and app name
    // "dial" (5 bytes) need 57; with dwTotalSize 56 nothing is placed and dwUsedSize stays 48.
    const auto needed = static_cast<std::uint32_t>(used + calledId.size() + appName.size());
    info.dwNeededSize = needed;
    if (needed <= total) {
        auto place = [&](const std::string& text, std::uint32_t& size, std::uint32_t& offset) {
            if (text.empty()) {
                return;
            }
            std::memcpy(bytes + used, text.data(), text.size());
            size = static_cast<std::uint32_t>(text.size());
            offset = used;
            used += size;
        };
        place(calledId, info.dwCalledIDSize, info.dwCalledIDOffset);
        place(appName, info.dwAppNameSize, info.dwAppNameOffset);
    }
    info.dwUsedSize = used;
    std::memcpy(bytes, &info, sizeof info);
    return 0;
}

std::int32_t Telephony::lineClose(HLINE hLine)
{
    if (m_lines.find(hLine) == m_lines.end()) {
        return LINEERR_INVALLINEHANDLE;
    }
    closeLine(hLine);
    return 0;
}

void Telephony::closeLine(HLINE hLine)
{
    // Callers pass an open line. Disconnecting before close keeps anything the provider emits from
    // then on away from the handlers, and the line's calls are erased without messages.
    const auto line = m_lines.find(hLine);
    line->second.provider->disconnect(this);
    line->second.provider->close();
    std::erase_if(m_calls, [hLine](const auto& entry) { return entry.second.line == hLine; });
    m_lines.erase(line);
}

std::int32_t Telephony::lineShutdown(HLINEAPP hLineApp)
{
    if (m_apps.find(hLineApp) == m_apps.end()) {
        return LINEERR_INVALAPPHANDLE;
    }
    // Handles are gathered first because closeLine erases from m_lines, which would break the loop
    // over it.
    std::vector<HLINE> lines;
    for (const auto& [hLine, line] : m_lines) {
        if (line.app == hLineApp) {
            lines.push_back(hLine);
        }
    }
    for (HLINE hLine : lines) {
        closeLine(hLine);
    }
    // Messages still on their way are dropped when they find the registration gone.
    m_apps.erase(hLineApp);
    return 0;
}

Telephony::Call* Telephony::currentCall(HLINE hLine)
{
    const auto line = m_lines.find(hLine);
    if (line == m_lines.end() || line->second.call == 0) {
        return nullptr;
    }
    const auto call = m_calls.find(line->second.call);
    return call == m_calls.end() ? nullptr : &call->second;
}

void Telephony::dialReplied(HLINE hLine, std::int32_t result)
{
    Call* call = currentCall(hLine);
    // A request already answered by lineDrop is not answered twice.
    if (!call || call->makeCallRequest == 0) {
        return;
    }
    reply(m_lines.at(hLine).app, call->makeCallRequest, result);
    call->makeCallRequest = 0;
    // A failed dial leaves the call idle without a LINE_CALLSTATE message; success leaves it
    // engaged, waiting for states.
    if (result < 0) {
        // The call never went out: it is idle, and stays allocated until it is
        // dropped or deallocated.
        call->engaged = false;
        call->state = LINECALLSTATE_IDLE;
    }
}

void Telephony::callStateChanged(HLINE hLine, std::uint32_t state, std::uint32_t mode)
{
    Call* call = currentCall(hLine);
    // States stop once the call is no longer engaged or a drop is pending, so after lineDrop the
    // program sees only IDLE.
    if (!call || !call->engaged || call->dropRequest != 0) {
        return;
    }
    call->state = state;
    postCallState(m_lines.at(hLine).call, state, mode);
}

void Telephony::hungUp(HLINE hLine)
{
    Call* call = currentCall(hLine);
    if (!call || !call->engaged) {
        return;
    }
    // A pending drop is answered with success before IDLE is posted, so the two messages queue in
    // that order.
    if (call->dropRequest != 0) {
        reply(m_lines.at(hLine).app, call->dropRequest, 0);
        call->dropRequest = 0;
    }
    call->engaged = false;
    call->state = LINECALLSTATE_IDLE;
    postCallState(m_lines.at(hLine).call, LINECALLSTATE_IDLE, 0);
}

void Telephony::reply(HLINEAPP app, std::int32_t request, std::int32_t result)
{
    // Both values travel as unsigned: LINEERR_OPERATIONFAILED arrives as 0x8000000C in param2.
    post(app, 0, LINE_REPLY, 0, static_cast<std::uint32_t>(request), static_cast<std::uint32_t>(result), 0);
}

void Telephony::postCallState(HCALL hCall, std::uint32_t state, std::uint32_t mode)
{
    const Call& call = m_calls.at(hCall);
    const Line& line = m_lines.at(call.line);
    post(line.app, hCall, LINE_CALLSTATE, line.callbackInstance, state, mode, LINECALLPRIVILEGE_NONE);
}

void Telephony::post(HLINEAPP app, std::uint32_t device, std::uint32_t message, std::uint32_t instance,
                     std::uint32_t param1, std::uint32_t param2, std::uint32_t param3)
{
    // QueuedConnection defers delivery to this object's event loop; the registration and call are
    // looked up only then, so messages that outlive lineShutdown, lineClose or lineDeallocateCall
    // are dropped.
    QMetaObject::invokeMethod(
        this,
        [this, app, device, message, instance, param1, param2, param3] {
            const auto registration = m_apps.find(app);
            // A call closed with its line says nothing more.
            const bool callGone = message == LINE_CALLSTATE && !m_calls.contains(device);
            if (registration != m_apps.end() && !callGone) {
                // A copy: the callback may end the registration that holds it.
                const LINECALLBACK callback = registration->second.callback;
                callback(device, message, instance, param1, param2, param3);
            }
        },
        Qt::QueuedConnection);
}

} // namespace telephony
