/*
 * Checks the descriptions of screens, graphics card, machine and operating system against made-up
 * input. Screens are faked through Screen::setFakeScreens; id lists and system files are written
 * into a temporary folder by SystemTree, whose root reaches the code either as an argument
 * (GPUNameAtRoot) or through SetSystemRootForTesting. Fake screens and the test root outlast the
 * function that sets them, so cleanup() has to reset both. The expected strings thus do not depend
 * on the machine that runs the tests.
 */
#include "tests/Shared/TLSystemInfoTest.h"

#include "Platform/Screens/Screen.h"
#include "Shared/TLSystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using platform::Screen;

using Files = QMap<QString, QByteArray>; // path under the root -> contents

namespace {

// Tabs carry the structure: no tab starts a vendor, one tab a device of it, two tabs a subsystem
// of that device. Some lines could mislead a reader of the list: the subsystem under 0046, the
// comment between vendor 10de and its device, and the class section C 03, whose entry 00 is
// indented like a device.
const QByteArray pciIds = "# PCI ids, a few of them\n"
                          "\n"
                          "8086  Intel Corporation\n"
                          "\t0046  Core Processor Integrated Graphics Controller\n"
                          "\t\t17aa 215a  ThinkPad T410\n"
                          "10de  NVIDIA Corporation\n"
                          "# a comment inside a vendor\n"
                          "\t0863  C79 [GeForce 9400M]\n"
                          "1af4  Red Hat, Inc.\n"
                          "\t1050  Virtio 1.0 GPU\n"
                          "C 03  Display controller\n"
                          "\t00  VGA compatible controller\n";

// Makes the two files that identify a card by its PCI ids: card("card0", "0x8086", "0x0046") gives
// sys/class/drm/card0/device/vendor holding 0x8086 and a newline, and device beside it. The ids
// are not checked, so rows can pass garbage.
Files card(const QString &name, const QByteArray &vendor, const QByteArray &device)
{
    const QString folder = QStringLiteral("sys/class/drm/%1/device/").arg(name);
    return {{folder + "vendor", vendor + '\n'}, {folder + "device", device + '\n'}};
}

// Merges two sets of files so that rows can be written as sums. For a path in both, the contents
// from b replace those from a.
Files operator+(Files a, const Files &b)
{
    a.insert(b);
    return a;
}

// A fake system tree in a temporary folder.
class SystemTree
{
public:
    // Stops the test run on a failed or short write, as a half-built tree would make rows fail for
    // the wrong reason.
    explicit SystemTree(const Files &files)
    {
        // Made even without cards, so that the "no cards" row meets an empty folder and not a
        // missing one.
        QDir().mkpath(m_dir.filePath("sys/class/drm"));
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString path = m_dir.filePath(it.key());
            // QFile does not create folders, so the parents of the file come first.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
                qFatal("cannot write %s", qPrintable(path));
        }
    }
    QString root() const { return m_dir.path(); }

private:
    // Deletes the folder and its contents on destruction, so root() is of use only while the
    // SystemTree lives.
    QTemporaryDir m_dir;
};

// Vendor and device joined by a space; the subsystem line "ThinkPad T410" must not show up in the
// name.
const QString intelName = "Intel Corporation Core Processor Integrated Graphics Controller";
const QString nvidiaName = "NVIDIA Corporation C79 [GeForce 9400M]";

} // namespace

// Runs even when a failed check returned early from the test, so the next row starts from the real
// root and without fake screens.
void TLSystemInfoTest::cleanup()
{
    Screen::clearFakeScreens();
    SetSystemRootForTesting(QStringLiteral("/"));
}

void TLSystemInfoTest::hasRetinaDisplay_data()
{
    QTest::addColumn<QList<double>>("scales");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no screens") << QList<double>{} << false;
    QTest::newRow("one ordinary") << QList<double>{1.0} << false;
    QTest::newRow("second is high resolution") << QList<double>{1.0, 2.0} << true;
    // A screen need not reach a scale of 2 to count: 1.25 is enough.
    QTest::newRow("fractional scale") << QList<double>{1.25} << true;
}

void TLSystemInfoTest::hasRetinaDisplay()
{
    QFETCH(QList<double>, scales);
    QFETCH(bool, expected);
    QList<Screen> screens;
    for (double scale : scales)
        screens.append(Screen(scale));
    Screen::setFakeScreens(screens);
    QCOMPARE(HasRetinaDisplay(), expected);
}

void TLSystemInfoTest::gpuName_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("expected");

    const Files list{{"usr/share/misc/pci.ids", pciIds}};
    const Files intel = card("card0", "0x8086", "0x0046");
    // Qt Test turns a plain literal into a QString for the column, so "" and QString values can be
    // mixed here.
    QTest::newRow("no cards") << list << "";
    QTest::newRow("one card") << list + intel << intelName;
    QTest::newRow("list in hwdata") << Files{{"usr/share/hwdata/pci.ids", pciIds}} + intel << intelName;
    QTest::newRow("the last card wins") << list + intel + card("card1", "0x10de", "0x0863") << nvidiaName;
    // As text, "card10" sorts before "card2" and NVIDIA would come last; by number 10 follows 2,
    // so the Intel name is expected.
    QTest::newRow("cards in the order of their numbers")
        << list + card("card2", "0x10de", "0x0863") + card("card10", "0x8086", "0x0046") << intelName;
    // Both extra entries carry readable NVIDIA ids, so taking one of them for the last card would
    // change the name.
    QTest::newRow("connectors are not cards")
        << list + intel + card("card0-HDMI-A-1", "0x10de", "0x0863") + card("renderD128", "0x10de", "0x0863")
        << intelName;
    QTest::newRow("a card without PCI ids says nothing")
        << list + intel + Files{{"sys/class/drm/card1/device/uevent", "DRIVER=simple-framebuffer\n"}}
        << intelName;
    // Unlike a card that has no id files, a card with unreadable ids does replace the earlier
    // Intel name, with nothing.
    QTest::newRow("unreadable ids of the last card give no name")
        << list + intel + card("card1", "garbage", "0x0863") << "";
    // 0x10de0 does not fit into the 16 bits of a PCI id; no name is given rather than one for a
    // shortened id.
    QTest::newRow("an id too large for PCI") << list + card("card0", "0x10de0", "0x0863") << "";
    // Without a name in the list the ids themselves are given, four hex digits on either side of
    // the colon.
    QTest::newRow("device the list does not know") << list + card("card0", "0x10de", "0xffff") << "10de:ffff";
    // 0863 is listed under 10de but not under 1af4, so the search must not run on into another
    // vendor's devices.
    QTest::newRow("device id of another vendor") << list + card("card0", "0x1af4", "0x0863") << "1af4:0863";
    QTest::newRow("no id list") << Files() + intel << "8086:0046";
}

// Passes the root directly instead of calling GPUName(), which keeps a name once found and would
// answer later rows with it.
void TLSystemInfoTest::gpuName()
{
    QFETCH(Files, files);
    QFETCH(QString, expected);
    const SystemTree tree(files);
    QCOMPARE(GPUNameAtRoot(tree.root()), expected);
}

// The order of the steps matters: the tree without a card must come first, because a found name
// stays even when the root changes. A test that found a card through GPUName() earlier in the same
// process would break the first check.
void TLSystemInfoTest::gpuNameIsKeptOnceFound()
{
    const Files list{{"usr/share/misc/pci.ids", pciIds}};
    const SystemTree none(list);
    const SystemTree nvidia(list + card("card0", "0x10de", "0x0863"));
    const SystemTree intel(list + card("card0", "0x8086", "0x0046"));

    // Not finding a card is not remembered...
    SetSystemRootForTesting(none.root());
    QCOMPARE(GPUName(), QString());
    QVERIFY(!HasGeForce9400());
    SetSystemRootForTesting(nvidia.root());
    QCOMPARE(GPUName(), nvidiaName);
    QVERIFY(HasGeForce9400());
    // ...finding one is.
    SetSystemRootForTesting(intel.root());
    QCOMPARE(GPUName(), nvidiaName);
}

void TLSystemInfoTest::machineString_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("expected");

    const QString dmi = "sys/class/dmi/id/";
    QTest::newRow("vendor and product")
        << Files{{dmi + "sys_vendor", "LENOVO\n"}, {dmi + "product_name", "20KHCTO1WW\n"}}
        << "LENOVO 20KHCTO1WW";
    // The vendor is left out because the product already begins with it. The comparison ignores
    // case, and the product keeps its own spelling.
    QTest::newRow("product that names its vendor")
        << Files{{dmi + "sys_vendor", "Dell Inc.\n"}, {dmi + "product_name", "dell inc. XPS 13\n"}}
        << "dell inc. XPS 13";
    QTest::newRow("product only") << Files{{dmi + "product_name", "Standard PC\n"}} << "Standard PC";
    QTest::newRow("vendor only") << Files{{dmi + "sys_vendor", "QEMU\n"}} << "";
    // The text has 22 characters, so a length of 23 takes in the literal's own NUL. With the one
    // appended the file ends in two NUL bytes, which must not reach the result.
    QTest::newRow("device tree") << Files{{"sys/firmware/devicetree/base/model",
                                           QByteArray("Raspberry Pi 4 Model B", 23) + '\0'}}
                                 << "Raspberry Pi 4 Model B";
    QTest::newRow("nothing") << Files() << "";
}

void TLSystemInfoTest::machineString()
{
    QFETCH(Files, files);
    QFETCH(QString, expected);
    const SystemTree tree(files);
    SetSystemRootForTesting(tree.root());
    QCOMPARE(MachineString(), expected);
}

void TLSystemInfoTest::operatingSystemVersion_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("expected");

    const QString kernel = "proc/sys/kernel/osrelease";
    // PRETTY_NAME wins although NAME comes first in the file.
    QTest::newRow("pretty name and kernel")
        << Files{{"etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"},
                 {kernel, "6.1.0-18-amd64\n"}}
        << "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64";
    // With no etc/os-release the copy in usr/lib is read, and NAME stands in for the missing
    // PRETTY_NAME.
    QTest::newRow("name only, unquoted, in usr/lib")
        << Files{{"usr/lib/os-release", "ID=arch\nNAME=Arch\n"}} << "Arch";
    // In the file the value reads 'Say \"hi\"': the outer single quotes and both backslashes have
    // to go.
    QTest::newRow("escapes inside quotes")
        << Files{{"etc/os-release", "PRETTY_NAME='Say \\\"hi\\\"'\n"}} << "Say \"hi\"";
    QTest::newRow("kernel only") << Files{{kernel, "6.8.0\n"}} << "Linux 6.8.0";
    QTest::newRow("nothing") << Files() << "";
}

void TLSystemInfoTest::operatingSystemVersion()
{
    QFETCH(Files, files);
    QFETCH(QString, expected);
    const SystemTree tree(files);
    SetSystemRootForTesting(tree.root());
    QCOMPARE(OperatingSystemVersionString(), expected);
}
