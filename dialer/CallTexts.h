#pragma once

#include <QString>

#include <span>

// The dialer window's texts. Captions come in English (language code anything
// but 1) and French (1); the status texts are the same in both languages.
namespace dialer {

inline constexpr int kFrench = 1;

struct CallText {
    const char* control; // object name of the window, label or button
    const char* english; // UTF-8
    const char* french;
};

// Every caption ChooseLanguage sets; "frmTAPICall" is the window's own.
std::span<const CallText> callControlTexts();

inline QString pick(const CallText& text, int language)
{
    return QString::fromUtf8(language == kFrench ? text.french : text.english);
}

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
