/*
 * Holds the dialer window's captions in English and French, keyed by each control's object name,
 * and hands them out as a read-only span.
 */
#include "dialer/CallTexts.h"

#include <array>

namespace dialer {

namespace {

constexpr std::array<CallText, 5> kControlTexts = {{
    {"frmTAPICall", "Zembrin Quick Dialer", "Zembrin numéroteur rapide"},
    {"lblNumber", "Number to call", "Numéro à composer"},
    {"btnCall", "C&all", "&Composer"},
    {"btnDropCall", "&Hangup", "&Raccrocher"},
    {"Button1", "&Cancel", "&Annuler"},
}};

} // namespace

std::span<const CallText> callControlTexts()
{
    return kControlTexts;
}

} // namespace dialer
