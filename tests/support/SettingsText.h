#pragma once

#include "settings/Registry.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// A settings file as regedit writes it: CR LF after every line.
inline std::string regFile(std::initializer_list<std::string_view> lines)
{
    std::string out;
    for (std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// The message of the registry error `action` raises, or "" when none.
inline std::string registryErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const settings::RegistryError& error) {
        return error.what();
    }
    return "";
}
