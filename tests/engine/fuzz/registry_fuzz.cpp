// Random registry stores: reading never fails on content, a write after the load either keeps the
// old store aside byte for byte or builds on it, and a repeated write leaves the same bytes.
#include "platform/files/registry.h"

#include "fuzzcommon.h"

#include <QDir>
#include <QFileInfo>

using namespace lintora::fuzz;
using lintora::platform::Registry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool configured = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder()));
        return QDir().mkpath(QFileInfo(Registry::hiveFile(Registry::CurrentUser)).absolutePath());
    }();
    check(configured, "no store folder");
    const QByteArray input = bytesOf(data, size);
    const QString hive = Registry::hiveFile(Registry::CurrentUser);
    const QString aside = hive + QStringLiteral(".bad");
    QFile::remove(aside);
    if (!put(hive, input))
        return 0;

    {
        // Reading is free: whatever the store holds answers, and nothing is written.
        Registry r;
        if (r.OpenKey(QStringLiteral("Software\\Tesmar"), false)) {
            for (const QString& name : r.GetValueNames()) {
                (void)r.ReadString(name);
                (void)r.ReadInteger(name);
                (void)r.GetDataType(name);
            }
            (void)r.GetKeyNames();
        }
        check(take(hive) == input, "a read changed the store");
    }

    Registry r;
    check(r.OpenKey(QStringLiteral("Software\\Fuzz\\Key"), true), "a key cannot be made");
    check(r.WriteString(QStringLiteral("Name"), QStringLiteral("value")), "a value cannot be written");
    check(r.ReadString(QStringLiteral("Name")) == QStringLiteral("value"), "the value does not read back");
    check(r.WriteInteger(QStringLiteral("Count"), 42) && r.ReadInteger(QStringLiteral("Count")) == 42u,
          "the number does not read back");
    if (QFileInfo::exists(aside))
        check(take(aside) == input, "the store set aside differs from the old one");
    const QByteArray once = take(hive);
    check(r.WriteString(QStringLiteral("Name"), QStringLiteral("value")) && take(hive) == once,
          "writing the same value again changed the store");
    return 0;
}
