/*
 * Reads this computer's identifiers from a sysfs tree rooted at the constructor's path and filters
 * out firmware filler values, so unreadable or meaningless readings become empty text. current()
 * hands out the installed DeviceInfo when one is set, else a function-local SystemDeviceInfo.
 */
#include "client/session/DeviceInfo.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace {
const DeviceInfo* g_installed = nullptr;

// Reads at most 256 bytes and trims them; a file that cannot be opened gives empty text.
QString readLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.read(256)).trimmed();
}

bool meaningful(const QString& s)
{
    // Compared exactly and case-sensitively, after the trimming done in readLine().
    static const char* placeholders[] = {"", "None", "Not Specified", "Default string",
                                         "To be filled by O.E.M.", "0", "System Serial Number"};
    for (const char* p : placeholders)
        if (s == QLatin1String(p))
            return false;
    return true;
}
} // namespace

const DeviceInfo& DeviceInfo::current()
{
    static SystemDeviceInfo system;
    return g_installed ? *g_installed : system;
}

void DeviceInfo::install(const DeviceInfo* info) { g_installed = info; }

SystemDeviceInfo::SystemDeviceInfo(QString sysRoot) : root_(std::move(sysRoot)) {}

QString SystemDeviceInfo::diskSerial() const
{
    QDir block(root_ + QStringLiteral("/block"));
    // Sorted by name, so with loop0, nvme0n1 and sda present, the first physical disk taken is
    // nvme0n1.
    QStringList disks = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& d : disks) {
        if (d.startsWith(QLatin1String("loop")) || d.startsWith(QLatin1String("ram")) ||
            d.startsWith(QLatin1String("dm-")) || d.startsWith(QLatin1String("zram")) ||
            d.startsWith(QLatin1String("sr")))
            continue;
        // Only the first physical disk counts, whether or not its serial is readable.
        const QString s = readLine(block.filePath(d + QStringLiteral("/device/serial")));
        return meaningful(s) ? s : QString();
    }
    return QString();
}

QString SystemDeviceInfo::biosSerial() const
{
    // board_serial is preferred; product_serial is read only when the first is filler or
    // unreadable.
    for (const char* f : {"board_serial", "product_serial"}) {
        const QString s = readLine(root_ + QStringLiteral("/class/dmi/id/") + QLatin1String(f));
        if (meaningful(s))
            return s;
    }
    return QString();
}

QString SystemDeviceInfo::platformName() const
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

QString SystemDeviceInfo::productName() const { return QSysInfo::prettyProductName(); }
