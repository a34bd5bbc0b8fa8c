/*
 * Implements the registry accessor over one REGEDIT4 settings file. Each call turns the given key
 * or value name into Windows-1252 bytes and builds the full key path from the root's name and the
 * open key. It then either reads the whole file with regstore::load or changes it through
 * regstore::update. No file contents are kept between calls: the only state is the store path, the
 * selected root and the open key's encoded path, so each read sees the file as it is on the disk
 * at that moment. Store errors are rethrown as ERegistryException, with the registry's message on
 * the first line and the store's reason on the second.
 */
#include "platform/Registry.h"

#include "book/Cp1252.h"
#include "platform/RegistryStore.h"
#include "platform/Text.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace rf = regedit4;

namespace {

// Gives the first level of every full key path in the file, so a key "Software\A" under the
// current user is stored as "HKEY_CURRENT_USER\Software\A".
const char* rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::HKEY_CURRENT_USER:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::HKEY_USERS:
        return "HKEY_USERS";
    case RegistryRoot::HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

// The Windows-1252 bytes of `text`, or nothing when the code page cannot
// hold one of its characters or it holds a line break, which no line of the
// file can carry in a name.
std::optional<std::string> encodeName(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const std::optional<unsigned char> byte = book::cp1252::fromUnicode(ch.unicode());
        // A zero byte would end the name early, and a surrogate is only half of a character, so
        // either one refuses the whole name rather than storing part of it.
        if (!byte || *byte == '\r' || *byte == '\n' || *byte == 0 || ch.isSurrogate()) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string utf8(const QString& text)
{
    // Messages are built from the caller's QString in UTF-8, so a name the code page cannot hold
    // still shows in the error text.
    return text.toStdString();
}

QString withoutLeadingSlash(const QString& key)
{
    // Messages show the key as the caller gave it, less one leading backslash: "\Software\A" reads
    // as "Software\A".
    return key.startsWith(QLatin1Char('\\')) ? key.mid(1) : key;
}

std::string createFailed(const QString& key)
{
    return "Failed to create key " + utf8(withoutLeadingSlash(key));
}

std::string openFailed(const QString& key)
{
    return "Failed to open key " + utf8(withoutLeadingSlash(key));
}

std::string getFailed(const QString& name)
{
    return "Failed to get data for '" + utf8(name) + "'";
}

std::string invalidType(const QString& name)
{
    return "Invalid data type for '" + utf8(name) + "'";
}

std::string setFailed(const QString& name)
{
    return "Failed to set data for '" + utf8(name) + "'";
}

// Gives, for example, "Failed to set data for 'Language'" followed by a second line such as
// "Cannot write a.reg: Permission denied".
[[noreturn]] void raise(const std::string& text, const regstore::StoreError& cause)
{
    throw ERegistryException(text + "\n" + cause.text);
}

// The settings file, read to get the value `name`.
rf::Document loadForReading(const std::string& storePath, const QString& name)
{
    // Any store error met while reading becomes "Failed to get data for ...". Because raise never
    // returns, no return is needed after the catch.
    try {
        return regstore::load(storePath);
    } catch (const regstore::StoreError& cause) {
        raise(getFailed(name), cause);
    }
}

const char* const kCannotHold = "The text holds characters that the settings file's code page, "
                                "Windows-1252, cannot store.";

} // namespace

std::string registryFilePath()
{
    // An empty ZVM97_REGISTRY counts as unset.
    if (const char* chosen = std::getenv("ZVM97_REGISTRY"); chosen && *chosen) {
        return chosen;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute XDG_CONFIG_HOME is taken; a relative or empty one falls back to the home
    // folder.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            // Without HOME the password database gives the home folder. With no entry the home is
            // empty and the base becomes "/.config".
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : "";
        }
        base = std::string(home) + "/.config";
    }
    return base + "/zvm97/registry.reg";
}

TRegistry::TRegistry() : TRegistry(registryFilePath()) {}

TRegistry::TRegistry(std::string storePath) : m_storePath(std::move(storePath)) {}

TRegistry::~TRegistry() = default;

void TRegistry::setRootKey(RegistryRoot root)
{
    // The open key's path was resolved under the old root, so a different root closes it;
    // selecting the same root keeps it open.
    if (root != m_root) {
        CloseKey();
        m_root = root;
    }
}

QString TRegistry::CurrentPath() const
{
    // m_current holds Windows-1252 bytes and is decoded back for the caller.
    return m_current ? fromCp1252(*m_current) : QString();
}

// Gives the key path below the root, or nothing. With "Software\A" open, "B" gives "Software\A\B",
// "\B" gives "B" and "" gives "Software\A". An empty key with no open key, "A\" and "A\\B" all
// give nothing.
std::optional<std::string> TRegistry::resolve(const QString& key) const
{
    const bool fromRoot = key.startsWith(QLatin1Char('\\'));
    std::optional<std::string> path = encodeName(fromRoot ? key.mid(1) : key);
    if (!path) {
        return std::nullopt;
    }
    if (!fromRoot && m_current) {
        path = path->empty() ? *m_current : *m_current + "\\" + *path;
    }
    // An empty level anywhere is refused: a leading or trailing backslash, or two in a row.
    if (path->empty() || path->front() == '\\' || path->back() == '\\' ||
        path->find("\\\\") != std::string::npos) {
        return std::nullopt;
    }
    return path;
}

std::string TRegistry::currentKeyPath() const
{
    // The open key is dereferenced without a check, so callers test m_current first.
    return std::string(rootName(m_root)) + "\\" + *m_current;
}

void TRegistry::CreateKey(const QString& key)
{
    const std::optional<std::string> path = resolve(key);
    if (!path) {
        throw ERegistryException(createFailed(key));
    }
    // Unlike OpenKey, this leaves the current key as it was, though a relative key is still
    // resolved below it.
    const std::string full = std::string(rootName(m_root)) + "\\" + *path;
    try {
        // update rewrites the file only when ensureKey answers true.
        regstore::update(m_storePath, [&full](rf::Document& doc) { return rf::ensureKey(doc, full); });
    } catch (const regstore::StoreError& cause) {
        raise(createFailed(key), cause);
    }
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const std::optional<std::string> path = resolve(key);
    // resolve must run before CloseKey, since a relative path is taken below the key still open.
    // Closing before any failure means a failed open leaves no current key.
    CloseKey();
    if (!path) {
        return false;
    }
    const std::string full = std::string(rootName(m_root)) + "\\" + *path;
    try {
        if (canCreate) {
            regstore::update(m_storePath, [&full](rf::Document& doc) { return rf::ensureKey(doc, full); });
        } else if (!rf::keyExists(regstore::load(m_storePath), full)) {
            return false;
        }
    } catch (const regstore::StoreError& cause) {
        raise(openFailed(key), cause);
    }
    // Set only after the key is known to exist, so an exception also leaves no current key.
    m_current = path;
    return true;
}

void TRegistry::CloseKey()
{
    m_current.reset();
}

bool TRegistry::ValueExists(const QString& name) const
{
    if (!m_current) {
        return false;
    }
    const std::optional<std::string> encoded = encodeName(name);
    // A name the code page cannot hold counts as absent rather than raising, but an unreadable
    // file still raises "Failed to get data".
    return encoded && rf::findValue(loadForReading(m_storePath, name), currentKeyPath(), *encoded);
}

std::int32_t TRegistry::ReadInteger(const QString& name) const
{
    const std::optional<std::string> encoded = encodeName(name);
    if (!m_current || !encoded) {
        throw ERegistryException(getFailed(name));
    }
    const rf::Document doc = loadForReading(m_storePath, name);
    const rf::Value* value = rf::findValue(doc, currentKeyPath(), *encoded);
    // A value is fetched into 4 bytes before its type is looked at.
    if (!value || value->data.size() > 4) {
        throw ERegistryException(getFailed(name));
    }
    if (value->type != rf::REG_DWORD) {
        throw ERegistryException(invalidType(name));
    }
    std::uint32_t number = 0;
    // Little-endian, with short data padded by zero high bytes: bytes 01 02 give 513, no bytes
    // give 0, and four FF bytes give -1 after the cast.
    for (std::size_t i = 0; i < value->data.size(); ++i) {
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(value->data[i])) << (8 * i);
    }
    return static_cast<std::int32_t>(number);
}

QString TRegistry::ReadString(const QString& name) const
{
    const std::optional<std::string> encoded = encodeName(name);
    if (!m_current || !encoded) {
        return {};
    }
    const rf::Document doc = loadForReading(m_storePath, name);
    const rf::Value* value = rf::findValue(doc, currentKeyPath(), *encoded);
    // Empty data reads as an empty text before the type is looked at, so an empty value of any
    // type gives "".
    if (!value || value->data.empty()) {
        return {};
    }
    if (value->type != rf::REG_SZ && value->type != rf::REG_EXPAND_SZ) {
        throw ERegistryException(invalidType(name));
    }
    const std::string& data = value->data;
    // Stops at the first zero byte; when there is none, find gives npos and substr takes all of
    // the data.
    return fromCp1252(std::string_view(data).substr(0, data.find('\0')));
}

void TRegistry::WriteInteger(const QString& name, std::int32_t value)
{
    const std::optional<std::string> encoded = encodeName(name);
    // A missing open key is checked first, so it gives the plain message even when the name cannot
    // be encoded.
    if (!m_current) {
        throw ERegistryException(setFailed(name));
    }
    if (!encoded) {
        throw ERegistryException(setFailed(name) + "\n" + kCannotHold);
    }
    const std::string key = currentKeyPath();
    // The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF.
    rf::Value written = rf::dwordValue(*encoded, static_cast<std::uint32_t>(value));
    try {
        regstore::update(m_storePath, [&](rf::Document& doc) {
            // The comparison runs inside update, under the lock, against the file as it is now
            // rather than as last read.
            const rf::Value* old = rf::findValue(doc, key, *encoded);
            if (old && old->type == written.type && old->data == written.data) {
                return false; // already so: the file stays untouched
            }
            rf::setValue(doc, key, std::move(written));
            return true;
        });
    } catch (const regstore::StoreError& cause) {
        raise(setFailed(name), cause);
    }
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    const std::optional<std::string> encoded = encodeName(name);
    if (!m_current) {
        throw ERegistryException(setFailed(name));
    }
    // The registry takes a text up to its first zero character.
    const QString text = value.left(value.indexOf(QChar(0)));
    // indexOf answers -1 when there is no zero character, and left(-1) keeps the whole text;
    // "ab\0cd" is stored as "ab".
    std::string bytes;
    for (const QChar ch : text) {
        const std::optional<unsigned char> byte = book::cp1252::fromUnicode(ch.unicode());
        // Unlike a name, the text may hold line breaks; only a character without a Windows-1252
        // byte, or a surrogate, refuses it.
        if (!byte || ch.isSurrogate()) {
            throw ERegistryException(setFailed(name) + "\n" + kCannotHold);
        }
        bytes += static_cast<char>(*byte);
    }
    if (!encoded) {
        throw ERegistryException(setFailed(name) + "\n" + kCannotHold);
    }
    const std::string key = currentKeyPath();
    rf::Value written = rf::stringValue(*encoded, bytes);
    try {
        // An unchanged value leaves the file as it is, so it is not rewritten.
        regstore::update(m_storePath, [&](rf::Document& doc) {
            const rf::Value* old = rf::findValue(doc, key, *encoded);
            if (old && old->type == written.type && old->data == written.data) {
                return false;
            }
            rf::setValue(doc, key, std::move(written));
            return true;
        });
    } catch (const regstore::StoreError& cause) {
        raise(setFailed(name), cause);
    }
}

} // namespace platform
