/*
 * Implements the registry accessor over one settings file. Each call turns a QString key or value
 * name into Windows-1252 bytes, puts the root's name in front, and reads or changes the parsed
 * REGEDIT4 document that the store holds. Key paths are resolved against the single open key,
 * which is kept as bytes below the root; OpenKey sets it, while CloseKey and a change of root
 * clear it. Reads go through document(), which turns a store failure into a RegistryError that
 * carries the registry's own text and the cause. Changes go through the store's update, with a
 * callback that reports whether anything was altered.
 */
#include "settings/Registry.h"

#include "book/Cp1252.h"
#include "locale/CodePage.h"
#include "settings/RegistryStore.h"
#include "settings/UserFolders.h"

#include <cstdlib>

namespace settings {

namespace rf = regedit4;

namespace {

// The name that begins every full key path in the file, as in "HKEY_USERS\.DEFAULT\SOFTWARE".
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
    // The switch covers all three enumerators, so this line is reached only for a value outside
    // them.
    return "";
}

// The Windows-1252 bytes of `text`, or nothing when the code page cannot
// hold one of its characters or it holds a line break, which no line of the
// file can carry in a name.
std::optional<std::string> encodeName(const QString& text)
{
    std::string out;
    // Each accepted character becomes exactly one byte, so the UTF-16 length is the final size.
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const std::optional<unsigned char> byte = book::cp1252::fromUnicode(ch.unicode());
        // A zero byte, a carriage return or line feed, or either half of a surrogate pair rejects
        // the whole name. Characters beyond the Basic Multilingual Plane therefore never reach the
        // file.
        if (!byte || *byte == '\r' || *byte == '\n' || *byte == 0 || ch.isSurrogate()) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

std::string utf8(const QString& text)
{
    // Used only for error messages: these are UTF-8, whereas the file itself is Windows-1252.
    return text.toStdString();
}

QString withoutLeadingSlash(const QString& key)
{
    // Messages name the key without its root marker, so "\SOFTWARE\X" is reported as "SOFTWARE\X".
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

[[noreturn]] void raise(const std::string& text, const regstore::StoreError& cause)
{
    // The registry's line comes first and the store's reason second. The cause is also kept, so
    // callers can inspect it.
    throw RegistryError(text + "\n" + cause.text, cause);
}

const char* const kCannotHold = "The text holds characters that the settings file's code page, "
                                "Windows-1252, cannot store.";

} // namespace

RegistryError::RegistryError(const std::string& text, regstore::StoreError cause)
    : std::runtime_error(text), m_cause(std::move(cause))
{
}

std::string registryFilePath()
{
    // A set and non-empty ZVM97_REGISTRY wins; an empty value counts as unset.
    if (const char* chosen = std::getenv("ZVM97_REGISTRY"); chosen && *chosen) {
        return chosen;
    }
    const std::string folder =
        userProgramFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
    // Without a home folder, the root folder stands in for it.
    return (folder.empty() ? std::string("/.config/zvm97") : folder) + "/registry.reg";
}

Registry::Registry() : Registry(registryFilePath()) {}

Registry::Registry(std::string storePath, book::FileSystem& fs) : m_file(std::move(storePath), fs) {}

Registry::~Registry() = default;

void Registry::setRootKey(RegistryRoot root)
{
    // Selecting the same root keeps the open key. Another root closes it, because the open key's
    // path only has meaning below its root.
    if (root != m_root) {
        CloseKey();
        m_root = root;
    }
}

QString Registry::CurrentPath() const
{
    // m_current holds Windows-1252 bytes, so they are decoded back for the caller.
    return m_current ? locale::fromCp1252(*m_current) : QString();
}

// With an open key "SOFTWARE\A", the key "B" resolves to "SOFTWARE\A\B" and "\B" to "B". An empty
// key resolves to "SOFTWARE\A" itself, and with no key open it is rejected.
std::optional<std::string> Registry::resolve(const QString& key) const
{
    const bool fromRoot = key.startsWith(QLatin1Char('\\'));
    std::optional<std::string> path = encodeName(fromRoot ? key.mid(1) : key);
    if (!path) {
        return std::nullopt;
    }
    if (!fromRoot && m_current) {
        path = path->empty() ? *m_current : *m_current + "\\" + *path;
    }
    // Empty parts are refused: "A\", "A\\B" and "\\A" (whose first backslash was stripped) all
    // yield nothing. The same holds for a name the code page cannot hold.
    if (path->empty() || path->front() == '\\' || path->back() == '\\' ||
        path->find("\\\\") != std::string::npos) {
        return std::nullopt;
    }
    return path;
}

std::string Registry::currentKeyPath() const
{
    // Callers check m_current before calling this, since it is dereferenced without a test.
    return std::string(rootName(m_root)) + "\\" + *m_current;
}

const rf::Document& Registry::document(const std::string& failure) const
{
    try {
        // Any store failure is rethrown as a RegistryError whose first line is `failure`. Because
        // raise never returns, control never falls off the end.
        return m_file.read();
    } catch (const regstore::StoreError& cause) {
        raise(failure, cause);
    }
}

void Registry::CreateKey(const QString& key)
{
    const std::optional<std::string> path = resolve(key);
    if (!path) {
        throw RegistryError(createFailed(key));
    }
    const std::string full = std::string(rootName(m_root)) + "\\" + *path;
    // A key that is there already takes no lock: nothing is written.
    if (rf::keyExists(document(createFailed(key)), full)) {
        return;
    }
    try {
        // ensureKey adds only the levels still missing in the document read for the update. A key
        // that another program created in the meantime therefore gains no second section.
        m_file.update([&full](rf::Document& doc) { return rf::ensureKey(doc, full); });
    } catch (const regstore::StoreError& cause) {
        raise(createFailed(key), cause);
    }
}

bool Registry::OpenKey(const QString& key, bool canCreate)
{
    const std::optional<std::string> path = resolve(key);
    // The key is closed before anything else, so every false return or raised error leaves no
    // current key.
    CloseKey();
    if (!path) {
        return false;
    }
    const std::string full = std::string(rootName(m_root)) + "\\" + *path;
    if (!rf::keyExists(document(openFailed(key)), full)) {
        if (!canCreate) {
            return false;
        }
        try {
            m_file.update([&full](rf::Document& doc) { return rf::ensureKey(doc, full); });
        } catch (const regstore::StoreError& cause) {
            raise(openFailed(key), cause);
        }
    }
    // The key becomes current only once it is known to exist.
    m_current = path;
    return true;
}

void Registry::CloseKey()
{
    m_current.reset();
}

bool Registry::ValueExists(const QString& name) const
{
    if (!m_current) {
        return false;
    }
    const std::optional<std::string> encoded = encodeName(name);
    // A name the code page cannot hold cannot be in the file, so it counts as absent without
    // reading anything.
    return encoded && rf::findValue(document(getFailed(name)), currentKeyPath(), *encoded);
}

std::int32_t Registry::ReadInteger(const QString& name) const
{
    const std::optional<std::string> encoded = encodeName(name);
    if (!m_current || !encoded) {
        throw RegistryError(getFailed(name));
    }
    const rf::Value* value = rf::findValue(document(getFailed(name)), currentKeyPath(), *encoded);
    // A value is fetched into 4 bytes before its type is looked at.
    if (!value || value->data.size() > 4) {
        throw RegistryError(getFailed(name));
    }
    if (value->type != rf::REG_DWORD) {
        throw RegistryError(invalidType(name));
    }
    // The bytes are read little-endian, and shorter data fills only the low bytes. A single byte
    // 2a gives 42, and ff ff ff ff gives -1 after the cast.
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < value->data.size(); ++i) {
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(value->data[i])) << (8 * i);
    }
    return static_cast<std::int32_t>(number);
}

QString Registry::ReadString(const QString& name) const
{
    const std::optional<std::string> encoded = encodeName(name);
    if (!m_current || !encoded) {
        // Unlike ReadInteger, this returns an empty text instead of raising when no key is open or
        // the name cannot be stored.
        return {};
    }
    const rf::Value* value = rf::findValue(document(getFailed(name)), currentKeyPath(), *encoded);
    // Empty data returns before the type test, so an empty binary value also reads as "".
    if (!value || value->data.empty()) {
        return {};
    }
    if (value->type != rf::REG_SZ && value->type != rf::REG_EXPAND_SZ) {
        throw RegistryError(invalidType(name));
    }
    const std::string& data = value->data;
    // Parsed and written strings end with a zero, which is cut off here. With no zero present,
    // find returns npos and substr keeps everything.
    return locale::fromCp1252(std::string_view(data).substr(0, data.find('\0')));
}

void Registry::WriteInteger(const QString& name, std::int32_t value)
{
    WriteValues({RegistryValue{name, value}});
}

void Registry::WriteString(const QString& name, const QString& value)
{
    WriteValues({RegistryValue{name, value}});
}

void Registry::WriteValues(const std::vector<RegistryValue>& values)
{
    // An empty batch does nothing, even when no key is open.
    if (values.empty()) {
        return;
    }
    if (!m_current) {
        throw RegistryError(setFailed(values.front().name));
    }
    // Every value is made ready before the file is touched, so that one
    // that cannot be stored leaves the file as it was.
    struct Prepared {
        rf::Value value;
        bool onlyWhenMissing;
    };
    std::vector<Prepared> prepared;
    prepared.reserve(values.size());
    for (const RegistryValue& v : values) {
        const std::optional<std::string> encoded = encodeName(v.name);
        if (!encoded) {
            throw RegistryError(setFailed(v.name) + "\n" + kCannotHold);
        }
        if (const auto* number = std::get_if<std::int32_t>(&v.data)) {
            prepared.push_back(
                {rf::dwordValue(*encoded, static_cast<std::uint32_t>(*number)), v.onlyWhenMissing});
            continue;
        }
        // The registry takes a text up to its first zero character.
        const QString& given = std::get<QString>(v.data);
        // indexOf gives -1 when the text has no zero, and QString::left with a negative count
        // returns the whole string.
        const QString text = given.left(given.indexOf(QChar(0)));
        std::string bytes;
        for (const QChar ch : text) {
            const std::optional<unsigned char> byte = book::cp1252::fromUnicode(ch.unicode());
            // Unlike names, texts may hold line breaks; stringValue writes such a text as hex(1)
            // data.
            if (!byte || ch.isSurrogate()) {
                throw RegistryError(setFailed(v.name) + "\n" + kCannotHold);
            }
            bytes += static_cast<char>(*byte);
        }
        prepared.push_back({rf::stringValue(*encoded, bytes), v.onlyWhenMissing});
    }

    const std::string key = currentKeyPath();
    try {
        m_file.update([&](rf::Document& doc) {
            bool changed = false;
            for (const Prepared& p : prepared) {
                const rf::Value* old = rf::findValue(doc, key, p.value.name);
                // A value already there is skipped when onlyWhenMissing is set, or when its type
                // and bytes already match. A batch where every value is skipped makes the callback
                // return false.
                if (old && (p.onlyWhenMissing || (old->type == p.value.type && old->data == p.value.data))) {
                    continue; // already so: that value stays untouched
                }
                rf::setValue(doc, key, p.value);
                changed = true;
            }
            return changed;
        });
    } catch (const regstore::StoreError& cause) {
        // A store failure is reported under the first value's name, whichever value was being
        // written.
        raise(setFailed(values.front().name), cause);
    }
}

} // namespace settings
