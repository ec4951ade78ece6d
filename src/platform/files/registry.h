#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace lintora::platform {

// A hierarchical store in place of the Windows registry. Keys form a tree below a hive; each key
// has named values and one default value (the empty name). Values are REG_SZ strings or
// REG_DWORD numbers, kept apart. Key and value names compare case-insensitively and keep the
// spelling they were created with. Key paths use "\" (a leading "\" is ignored).
//
// HKEY_CURRENT_USER is one file, $XDG_CONFIG_HOME/Tesmar/hkcu.reg (default ~/.config), read and
// replaced atomically under a lock at every operation, so several processes can share it. A write
// that cannot store the whole new file answers false and leaves the old one as it was. A store
// that cannot be read or is not of the expected shape reads as empty; the next write keeps it
// aside as hkcu.reg.bad (then .bad.2, .bad.3, ...) before it starts a new one.
// HKEY_LOCAL_MACHINE is a read-only view with computed values (ProgramFilesDir).
class Registry {
public:
    enum Hive { CurrentUser, LocalMachine };
    enum ValueType { None, String, DWord };

    // A registry object starts with no key open, like a fresh TRegistry.
    explicit Registry(Hive hive = CurrentUser);

    // Opens a key (relative to the hive); with canCreate a missing key and its parents are made.
    // False when the key is missing and may not be made, or the store cannot be read or written.
    bool OpenKey(const QString& path, bool canCreate);
    void CloseKey();
    bool KeyExists(const QString& path) const;
    // Deletes the key and everything below it. False when it did not exist or cannot be written.
    bool DeleteKey(const QString& path);

    // Operations on the open key. Reads of a missing value give std::nullopt.
    std::optional<QString> ReadString(const QString& name) const;
    std::optional<uint32_t> ReadInteger(const QString& name) const;
    bool WriteString(const QString& name, const QString& value);
    bool WriteInteger(const QString& name, uint32_t value);
    bool ValueExists(const QString& name) const;
    ValueType GetDataType(const QString& name) const;
    bool DeleteValue(const QString& name);
    // Subkey and value names of the open key, in their stored spelling and creation order.
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    // The hive's backing file (empty for the computed HKLM view).
    static QString hiveFile(Hive hive);

private:
    std::optional<QJsonObject> storedValue(const QString& name) const;

    Hive m_hive;
    QString m_openKey; // empty: no key open
    bool m_open = false;
};

}
