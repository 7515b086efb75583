#pragma once
// Identifiers of this computer that the login sends (P00 disk, P01 platform, P02 product
// name, P04 board/BIOS serial).  One small interface with one implementation per platform;
// an identifier that cannot be read is empty.  Tests install their own with DeviceInfo::install().
#include <QString>

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual QString diskSerial() const = 0;
    virtual QString biosSerial() const = 0;
    virtual QString platformName() const = 0;
    virtual QString productName() const = 0;

    static const DeviceInfo& current();
    // nullptr: back to the platform's own.  The caller keeps ownership.
    static void install(const DeviceInfo* info);
};

// Linux: DMI serials under /sys/class/dmi/id and the first disk's serial under /sys/block.
class SystemDeviceInfo : public DeviceInfo {
public:
    explicit SystemDeviceInfo(QString sysRoot = QStringLiteral("/sys"));
    QString diskSerial() const override;
    QString biosSerial() const override;
    QString platformName() const override;
    QString productName() const override;

private:
    QString root_;
};
