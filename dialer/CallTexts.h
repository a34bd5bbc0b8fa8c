#pragma once

// The dialer window's status texts, the same in every language (its
// captions are translated in DialerWindow).
namespace dialer {

// The status line.
namespace status {
inline constexpr const char* NoLine = "Error!!";
inline constexpr const char* Refused = "Error";
inline constexpr const char* ReplyError = "Reply error";
inline constexpr const char* ReplyOk = "LINE_REPLY ok";
inline constexpr const char* Idle = "Idle - call deallocated";
inline constexpr const char* Dialing = "Dialing";
inline constexpr const char* Busy = "Busy";
inline constexpr const char* Connected = "Connected: ";
inline constexpr const char* Proceeding = "Proceeding";
inline constexpr const char* Disconnected = "Disconnected: ";
inline constexpr const char* ModeNormal = "normal";
inline constexpr const char* ModeBusy = "busy";
} // namespace status

} // namespace dialer
