#include "Shared/TLSystemInfo.h"

#include "Platform/Screens/Screen.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <optional>

namespace {

// Sysfs and firmware files are a few bytes; anything longer is not what we look for.
constexpr qint64 smallFileLimit = 4096;
// Lines of the PCI id list are short; a longer one is read in pieces that match nothing.
constexpr qint64 lineLimit = 1024;

QMutex &systemMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &systemRoot()
{
    static QString root = QStringLiteral("/");
    return root;
}

QString currentSystemRoot()
{
    QMutexLocker locker(&systemMutex());
    return systemRoot();
}

// The text of a small file, without surrounding white space and NUL bytes; nothing when the
// file cannot be read.
std::optional<QString> readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(smallFileLimit);
    bytes.replace('\0', ' ');
    return QString::fromUtf8(bytes).trimmed();
}

// Reads a PCI id the way sysfs writes it ("0x10de") and gives it the way the id list writes
// it ("10de").
std::optional<QString> readPciId(const QString &path)
{
    const std::optional<QString> text = readSmallFile(path);
    if (!text || !text->startsWith(QLatin1String("0x")))
        return std::nullopt;
    bool ok = false;
    const uint value = text->mid(2).toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

// The vendor's and the device's names from the PCI id list, when it knows the device.
QString lookUpPciName(const QString &root, const QString &vendor, const QString &device)
{
    for (const char *list : {"usr/share/misc/pci.ids", "usr/share/hwdata/pci.ids"}) {
        QFile file(QDir(root).filePath(QLatin1String(list)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray vendorPrefix = vendor.toLatin1() + "  ";
        const QByteArray devicePrefix = '\t' + device.toLatin1() + "  ";
        QString vendorName;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine(lineLimit);
            if (line.startsWith('#') || line.trimmed().isEmpty())
                continue;
            if (vendorName.isEmpty()) {
                if (line.startsWith(vendorPrefix))
                    vendorName = QString::fromUtf8(line.mid(vendorPrefix.size())).trimmed();
            } else if (line.startsWith(devicePrefix)) {
                return vendorName + u' ' + QString::fromUtf8(line.mid(devicePrefix.size())).trimmed();
            } else if (!line.startsWith('\t')) {
                break; // the next vendor: this one does not list the device
            }
        }
        return QString();
    }
    return QString();
}

} // namespace

QString GPUNameAtRoot(const QString &root)
{
    const QDir drm(QDir(root).filePath(QStringLiteral("sys/class/drm")));
    // card0, card1 ... in the order of their numbers; connectors such as card0-HDMI-A-1
    // belong to their card.
    QList<std::pair<uint, QString>> cards;
    for (const QString &entry : drm.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const uint number = entry.mid(4).toUInt(&isNumber);
        if (isNumber)
            cards.append({number, entry});
    }
    std::sort(cards.begin(), cards.end());

    QString name;
    for (const auto &card : std::as_const(cards)) {
        const QString deviceFolder = drm.filePath(card.second + QStringLiteral("/device/"));
        // Cards without PCI ids (virtual and platform display devices) say nothing.
        if (!QFile::exists(deviceFolder + QStringLiteral("vendor")))
            continue;
        const std::optional<QString> vendor = readPciId(deviceFolder + QStringLiteral("vendor"));
        const std::optional<QString> device = readPciId(deviceFolder + QStringLiteral("device"));
        // Ids that cannot be read give no name, also in place of an earlier card's.
        if (!vendor || !device) {
            name.clear();
            continue;
        }
        name = lookUpPciName(root, *vendor, *device);
        if (name.isEmpty())
            name = *vendor + u':' + *device;
    }
    return name;
}

QString GPUName()
{
    static QMutex mutex;
    static QString cached;
    QMutexLocker locker(&mutex);
    if (cached.isEmpty())
        cached = GPUNameAtRoot(currentSystemRoot());
    return cached;
}

bool HasGeForce9400()
{
    return GPUName().contains(QLatin1String("9400"), Qt::CaseInsensitive);
}

bool HasRetinaDisplay()
{
    const QList<platform::Screen> screens = platform::Screen::screens();
    for (const platform::Screen &screen : screens) {
        if (screen.backingScaleFactor() > 1.0)
            return true;
    }
    return false;
}

bool IsSierra()
{
    return true;
}

bool IsHighSierra()
{
    return true;
}

bool IsMojave()
{
    return true;
}

QString MachineString()
{
    const QDir root(currentSystemRoot());
    const QString product =
        readSmallFile(root.filePath(QStringLiteral("sys/class/dmi/id/product_name"))).value_or(QString());
    if (!product.isEmpty()) {
        const QString vendor =
            readSmallFile(root.filePath(QStringLiteral("sys/class/dmi/id/sys_vendor"))).value_or(QString());
        if (vendor.isEmpty() || product.startsWith(vendor, Qt::CaseInsensitive))
            return product;
        return vendor + u' ' + product;
    }
    // Machines without DMI tables (most ARM boards) describe themselves in the device tree.
    return readSmallFile(root.filePath(QStringLiteral("sys/firmware/devicetree/base/model")))
        .value_or(QString());
}

namespace {

// A value of os-release: shell-style, optionally quoted, with backslash escapes inside quotes.
QString osReleaseValue(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front()) {
        value = value.sliced(1, value.size() - 2);
        QString text;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == u'\\' && i + 1 < value.size())
                ++i;
            text.append(value[i]);
        }
        return text;
    }
    return value.toString();
}

QString systemName(const QDir &root)
{
    for (const QString &name : {QStringLiteral("etc/os-release"), QStringLiteral("usr/lib/os-release")}) {
        QFile file(root.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString pretty, plain;
        const QStringList lines = QString::fromUtf8(file.read(smallFileLimit)).split(u'\n');
        for (const QString &line : lines) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals <= 0)
                continue;
            const QStringView key = QStringView(line).first(equals).trimmed();
            const QString value = osReleaseValue(QStringView(line).sliced(equals + 1).trimmed());
            if (key == u"PRETTY_NAME")
                pretty = value;
            else if (key == u"NAME")
                plain = value;
        }
        return pretty.isEmpty() ? plain : pretty;
    }
    return QString();
}

} // namespace

QString OperatingSystemVersionString()
{
    const QDir root(currentSystemRoot());
    const QString name = systemName(root);
    const QString kernel = readSmallFile(root.filePath(QStringLiteral("proc/sys/kernel/osrelease"))).value_or(QString());
    QStringList parts;
    if (!name.isEmpty())
        parts.append(name);
    if (!kernel.isEmpty())
        parts.append(QStringLiteral("Linux ") + kernel);
    return parts.join(QStringLiteral(", "));
}

void SetSystemRootForTesting(const QString &root)
{
    QMutexLocker locker(&systemMutex());
    systemRoot() = root;
}
