/*
 * Keeps registry keys as a JSON tree, each key holding a values array and a keys array. Every read
 * goes through loadTree, which parses and checks the hive file on each call, or builds the fixed
 * local-machine tree. Every write goes through modifyTree, which takes the hive's lock file,
 * reloads, keeps an unparsable store aside, applies a change callback and writes the whole tree
 * back. walk is the one routine that follows a key path: it copies each child out, recurses, and
 * stores the changed copy back into its parent on the way up. Registry itself holds only the hive
 * and the open key path.
 */
#include "platform/files/registry.h"

#include "platform/files/atomicfile.h"
#include "platform/files/filelock.h"
#include "platform/files/shellfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <functional>

namespace lintora::platform {

namespace {

// A key is {"name", "values": [{"name","type","data"}], "keys": [key...]}; arrays keep creation order.
QStringList splitPath(const QString& path)
{
    // Empty parts are skipped, so "\A\\B\" and "A\B" both give [A, B], and an empty or
    // all-backslash path gives no parts, which names the root.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool sameName(const QString& a, const QString& b)
{
    // Lookups match regardless of case, so "Software" finds "SOFTWARE"; the stored spelling is
    // never changed by a lookup.
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

int indexByName(const QJsonArray& array, const QString& name)
{
    for (int i = 0; i < array.size(); ++i) {
        // The first match wins. An entry without a string name compares as the empty string, so it
        // can only match the empty (default) name.
        if (sameName(array.at(i).toObject().value(QLatin1String("name")).toString(), name))
            return i;
    }
    return -1;
}

QJsonObject emptyKey(const QString& name)
{
    return QJsonObject{{QLatin1String("name"), name}, {QLatin1String("values"), QJsonArray()},
                       {QLatin1String("keys"), QJsonArray()}};
}

// Builds SOFTWARE\Microsoft\Windows\CurrentVersion with the single string value ProgramFilesDir
// under an unnamed root. It is rebuilt at every load, so it follows the current HOME.
QJsonObject machineTree()
{
    QJsonObject cv = emptyKey(QStringLiteral("CurrentVersion"));
    QJsonArray values;
    values.append(QJsonObject{{QLatin1String("name"), QStringLiteral("ProgramFilesDir")},
                              {QLatin1String("type"), QStringLiteral("sz")},
                              {QLatin1String("data"), programFilesDir()}});
    cv[QLatin1String("values")] = values;
    QJsonObject windows = emptyKey(QStringLiteral("Windows"));
    windows[QLatin1String("keys")] = QJsonArray{cv};
    QJsonObject ms = emptyKey(QStringLiteral("Microsoft"));
    ms[QLatin1String("keys")] = QJsonArray{windows};
    QJsonObject software = emptyKey(QStringLiteral("SOFTWARE"));
    software[QLatin1String("keys")] = QJsonArray{ms};
    QJsonObject root = emptyKey(QString());
    root[QLatin1String("keys")] = QJsonArray{software};
    return root;
}

// Missing loads as an empty tree and is no error. Corrupt means the file was read but is not JSON
// of the key shape. Unreadable means there is no path, or the file could not be opened or read.
enum class LoadState { Ok, Missing, Corrupt, Unreadable };

bool isWellFormedKey(const QJsonObject& key, int depth);

// A value needs a string name and a string type. Its data may be any JSON type, because the
// readers check the type again.
bool isWellFormedValue(const QJsonValue& entry)
{
    if (!entry.isObject())
        return false;
    const QJsonObject value = entry.toObject();
    return value.value(QLatin1String("name")).isString() && value.value(QLatin1String("type")).isString()
        && value.contains(QLatin1String("data"));
}

// The shape every operation relies on; anything else would be dropped silently by the next write.
bool isWellFormedKey(const QJsonObject& key, int depth)
{
    const QJsonValue values = key.value(QLatin1String("values"));
    const QJsonValue keys = key.value(QLatin1String("keys"));
    // Nesting deeper than 256 counts as malformed, which bounds the recursion on a deeply nested
    // file.
    if (depth > 256 || !key.value(QLatin1String("name")).isString() || !values.isArray() || !keys.isArray())
        return false;
    for (const QJsonValue& v : values.toArray()) {
        if (!isWellFormedValue(v))
            return false;
    }
    for (const QJsonValue& k : keys.toArray()) {
        if (!k.isObject() || !isWellFormedKey(k.toObject(), depth + 1))
            return false;
    }
    return true;
}

// Reads the hive into root (an empty root unless Ok). bytes gets what the file held.
LoadState loadTree(Registry::Hive hive, QJsonObject& root, QByteArray* bytes = nullptr)
{
    if (hive == Registry::LocalMachine) {
        root = machineTree();
        return LoadState::Ok;
    }
    // root is reset first, so every return other than Ok leaves the empty tree that callers go on
    // to read.
    root = emptyKey(QString());
    const QString path = Registry::hiveFile(hive);
    if (path.isEmpty())
        return LoadState::Unreadable;
    QFile file(path);
    // exists() is false for a dangling link too, so such a store counts as Missing.
    if (!file.exists())
        return LoadState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadState::Unreadable;
    const QByteArray content = file.readAll();
    // readAll gives what it got without failing, so a read error has to be checked separately.
    if (file.error() != QFileDevice::NoError)
        return LoadState::Unreadable;
    // bytes is filled before parsing, so modifyTree can keep a corrupt file's exact content aside.
    if (bytes)
        *bytes = content;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    // Corrupt covers a parse error, a top-level array and a tree of the wrong shape anywhere below
    // the root.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !isWellFormedKey(doc.object(), 0))
        return LoadState::Corrupt;
    root = doc.object();
    return LoadState::Ok;
}

// Finds the key at path below node; with create, missing keys are made. Returns false when missing.
bool walk(QJsonObject& node, QStringList path, bool create, const std::function<void(QJsonObject&)>& visit)
{
    // An empty path means node itself is the target; visit runs on it and may change it.
    if (path.isEmpty()) {
        visit(node);
        return true;
    }
    // QJsonArray and QJsonObject are values, so the child is edited as a copy. Both it and keys
    // must be stored back after the recursion, or every change is lost.
    QJsonArray keys = node.value(QLatin1String("keys")).toArray();
    int i = indexByName(keys, path.first());
    if (i < 0) {
        if (!create)
            return false;
        // A created key is appended, which keeps creation order, and it takes the spelling of the
        // path part in this call.
        keys.append(emptyKey(path.first()));
        i = static_cast<int>(keys.size()) - 1;
    }
    QJsonObject child = keys.at(i).toObject();
    path.removeFirst();
    const bool found = walk(child, path, create, visit);
    // The parent is rewritten even when nothing was found. With create false the child comes back
    // unchanged, so the tree is the same.
    keys[i] = child;
    node[QLatin1String("keys")] = keys;
    return found;
}

bool findKey(const QJsonObject& root, const QString& path, QJsonObject& out)
{
    // walk needs a mutable node, so it runs on a copy and the caller's tree is left alone; out is
    // set only when the key is found.
    QJsonObject copy = root;
    return walk(copy, splitPath(path), false, [&](QJsonObject& key) { out = key; });
}

// Keeps a store that could not be read under a name of its own: "<hive>.bad", then "<hive>.bad.2",
// "<hive>.bad.3" and on, so no kept copy is ever replaced; a store kept already is not copied
// again. False when no copy could be made.
bool keepAside(const QString& path, const QByteArray& bytes)
{
    // For hkcu.reg, hkcu.reg.bad is tried first. If it holds the same bytes, nothing more is done.
    // If it holds other bytes, hkcu.reg.bad.2 is tried, and so on up to .bad.9999.
    for (int n = 1; n <= 9999; ++n) {
        const QString aside = path + QStringLiteral(".bad") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        // A dangling link counts as a taken name and is skipped, not written through;
        // readWholeFile gives nothing for it, which never equals bytes.
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) {
            if (readWholeFile(aside) == bytes)
                return true;
            continue;
        }
        // A failed copy ends the search and refuses the whole modification, so the corrupt store
        // is not overwritten.
        if (!writeFileAtomically(aside, bytes))
            return false;
        qWarning("The registry store %s could not be read; it is kept as %s and a new store is started.",
                 qPrintable(path), qPrintable(aside));
        return true;
    }
    // Every one of the 9999 names held other content, so no copy is made and the write is refused.
    return false;
}

// Runs change on the stored tree under the hive's lock and writes the result back atomically.
// The old store stays as it was unless the whole new one was written.
bool modifyTree(Registry::Hive hive, const std::function<bool(QJsonObject&)>& change)
{
    // Only the current-user hive has a file, so writes to LocalMachine are always refused.
    if (hive != Registry::CurrentUser)
        return false;
    const QString path = Registry::hiveFile(hive);
    // The store's folder is made first, so the lock file and the temporary of the atomic write can
    // be created in it.
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The lock is on a separate ".lock" file because the store is replaced by rename at every
    // write, so a lock on the store's own file would not cover the file that replaces it.
    const FileLock lock(path + QStringLiteral(".lock"));
    if (!lock.isLocked())
        return false;
    QJsonObject root;
    QByteArray bytes;
    // Loading under the lock makes the change apply to the latest content, so another process's
    // write is not lost between load and write.
    const LoadState state = loadTree(hive, root, &bytes);
    // An unreadable store is never replaced because its content is unknown; Missing and Corrupt go
    // on with an empty tree.
    if (state == LoadState::Unreadable)
        return false;
    // Keep what could not be read rather than overwrite it; an empty file holds nothing to keep.
    if (state == LoadState::Corrupt && !bytes.isEmpty() && !keepAside(path, bytes))
        return false;
    // change answers false when it did nothing, such as deleting a missing key; the file is then
    // not rewritten at all.
    if (!change(root))
        return false;
    // The whole tree is written as indented JSON in one atomic replace.
    return writeFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QJsonObject valueOf(const QJsonObject& key, const QString& name, bool& found)
{
    const QJsonArray values = key.value(QLatin1String("values")).toArray();
    const int i = indexByName(values, name);
    // found tells a missing value apart from a present one, since the object alone cannot.
    found = i >= 0;
    return found ? values.at(i).toObject() : QJsonObject();
}

QStringList namesOf(const QJsonArray& array)
{
    QStringList names;
    // Names come in array order, which is creation order, in their stored spelling; an entry
    // without a string name gives an empty string.
    for (const auto& v : array)
        names << v.toObject().value(QLatin1String("name")).toString();
    return names;
}

}

Registry::Registry(Hive hive)
    : m_hive(hive)
{
}

QString Registry::hiveFile(Hive hive)
{
    // XDG_CONFIG_HOME is used only when it is set and absolute. Otherwise HOME/.config is used,
    // and with HOME empty or "/" there is no path at all. For example, HOME=/home/a gives
    // /home/a/.config/Tesmar/hkcu.reg.
    if (hive != CurrentUser)
        return {};
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
        if (home.isEmpty() || home == QLatin1String("/"))
            return {};
        config = home + QStringLiteral("/.config");
    }
    // cleanPath drops doubled and trailing separators, so "/x//cfg/" gives
    // "/x/cfg/Tesmar/hkcu.reg".
    return QDir::cleanPath(config) + QStringLiteral("/Tesmar/hkcu.reg");
}

bool Registry::OpenKey(const QString& path, bool canCreate)
{
    // The path is normalized first, so "\Software\\X" is kept as "Software\X", and an empty path
    // opens the hive root.
    const QString full = splitPath(path).join(QLatin1Char('\\'));
    // An existing key is opened without taking the lock or writing anything.
    if (KeyExists(full)) {
        m_openKey = full;
        m_open = true;
        return true;
    }
    if (!canCreate)
        return false;
    // Creation rereads the store under the lock, so a key made meanwhile by another process is
    // found rather than duplicated. The visit does nothing because walk itself creates the missing
    // parts.
    const bool ok = modifyTree(m_hive, [&](QJsonObject& root) {
        return walk(root, splitPath(full), true, [](QJsonObject&) {});
    });
    if (ok) {
        m_openKey = full;
        m_open = true;
    }
    return ok;
}

void Registry::CloseKey()
{
    m_open = false;
    m_openKey.clear();
}

bool Registry::KeyExists(const QString& path) const
{
    QJsonObject root;
    const LoadState state = loadTree(m_hive, root);
    // Corrupt and Unreadable give false for every path, even the root; Missing still finds the
    // root of the empty tree.
    if (state != LoadState::Ok && state != LoadState::Missing)
        return false;
    QJsonObject key;
    return findKey(root, path, key);
}

bool Registry::DeleteKey(const QString& path)
{
    QStringList parts = splitPath(path);
    // An empty path has no last part and would name the root, which cannot be deleted.
    if (parts.isEmpty())
        return false;
    const QString last = parts.takeLast();
    return modifyTree(m_hive, [&](QJsonObject& root) {
        bool removed = false;
        // The parent is looked up without being created. When it is missing, visit never runs,
        // removed stays false and the file is left untouched.
        walk(root, parts, false, [&](QJsonObject& parent) {
            QJsonArray keys = parent.value(QLatin1String("keys")).toArray();
            const int i = indexByName(keys, last);
            if (i >= 0) {
                // Removing the key object drops its whole subtree with it.
                keys.removeAt(i);
                parent[QLatin1String("keys")] = keys;
                removed = true;
            }
        });
        return removed;
    });
}

// The stored value object of the open key, if the key and the value exist.
std::optional<QJsonObject> Registry::storedValue(const QString& name) const
{
    // Each call rereads the file. A corrupt or unreadable store loads as an empty tree, so the
    // value reads as missing.
    if (!m_open)
        return std::nullopt;
    QJsonObject root, key;
    loadTree(m_hive, root);
    if (!findKey(root, m_openKey, key))
        return std::nullopt;
    bool found = false;
    const QJsonObject v = valueOf(key, name, found);
    if (!found)
        return std::nullopt;
    return v;
}

std::optional<QString> Registry::ReadString(const QString& name) const
{
    const auto v = storedValue(name);
    // Types are kept apart, so a value stored as dword does not read as a string, and the reverse.
    if (!v || v->value(QLatin1String("type")).toString() != QLatin1String("sz"))
        return std::nullopt;
    return v->value(QLatin1String("data")).toString();
}

std::optional<uint32_t> Registry::ReadInteger(const QString& name) const
{
    const auto v = storedValue(name);
    if (!v || v->value(QLatin1String("type")).toString() != QLatin1String("dword"))
        return std::nullopt;
    const double d = v->value(QLatin1String("data")).toDouble(-1);
    if (d < 0 || d > 4294967295.0)
        return std::nullopt;
    return static_cast<uint32_t>(d);
}

namespace {
bool writeValue(Registry::Hive hive, const QString& keyPath, const QString& name, const QString& type,
                const QJsonValue& data)
{
    // The key path is created when missing, so a write to an open key that has since been deleted
    // makes it again.
    return modifyTree(hive, [&](QJsonObject& root) {
        return walk(root, splitPath(keyPath), true, [&](QJsonObject& key) {
            QJsonArray values = key.value(QLatin1String("values")).toArray();
            const int i = indexByName(values, name);
            // An existing value keeps its stored spelling: writing "count" over "Count" leaves the
            // name "Count", with the new type and data and whatever type it had before.
            QJsonObject v{{QLatin1String("name"), i >= 0 ? values.at(i).toObject().value(QLatin1String("name")).toString() : name},
                          {QLatin1String("type"), type},
                          {QLatin1String("data"), data}};
            if (i >= 0)
                values[i] = v;
            else
                values.append(v);
            key[QLatin1String("values")] = values;
        });
    });
}
}

bool Registry::WriteString(const QString& name, const QString& value)
{
    // With no key open, nothing is written and false comes back.
    return m_open && writeValue(m_hive, m_openKey, name, QStringLiteral("sz"), value);
}

bool Registry::WriteInteger(const QString& name, uint32_t value)
{
    // The number is stored as a JSON double, which holds every uint32_t exactly.
    return m_open && writeValue(m_hive, m_openKey, name, QStringLiteral("dword"), static_cast<double>(value));
}

bool Registry::ValueExists(const QString& name) const
{
    return GetDataType(name) != None;
}

Registry::ValueType Registry::GetDataType(const QString& name) const
{
    const auto v = storedValue(name);
    if (!v)
        return None;
    const QString type = v->value(QLatin1String("type")).toString();
    // Any stored type other than dword or sz, as a hand-edited file could hold, reports None, so
    // ValueExists is false for it too.
    return type == QLatin1String("dword") ? DWord : type == QLatin1String("sz") ? String : None;
}

bool Registry::DeleteValue(const QString& name)
{
    if (!m_open)
        return false;
    return modifyTree(m_hive, [&](QJsonObject& root) {
        bool removed = false;
        // The open key is not created here; if it has gone, nothing is removed and false comes
        // back.
        walk(root, splitPath(m_openKey), false, [&](QJsonObject& key) {
            QJsonArray values = key.value(QLatin1String("values")).toArray();
            const int i = indexByName(values, name);
            if (i >= 0) {
                values.removeAt(i);
                key[QLatin1String("values")] = values;
                removed = true;
            }
        });
        return removed;
    });
}

QStringList Registry::GetKeyNames() const
{
    QJsonObject root, key;
    // The load state is ignored because a failed load leaves an empty tree, where only the root
    // key is found and it has no names.
    loadTree(m_hive, root);
    if (!m_open || !findKey(root, m_openKey, key))
        return {};
    return namesOf(key.value(QLatin1String("keys")).toArray());
}

QStringList Registry::GetValueNames() const
{
    QJsonObject root, key;
    loadTree(m_hive, root);
    if (!m_open || !findKey(root, m_openKey, key))
        return {};
    return namesOf(key.value(QLatin1String("values")).toArray());
}

}
