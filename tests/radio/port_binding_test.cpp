// SPDX-License-Identifier: GPL-3.0-or-later
// A transfer's port is resolved to one device once: a USB 1.0 port number
// is a place in a list of device names that shifts when a device goes, and
// a device name can be taken over by another radio. Over real
// pseudo-terminals with parlo-vradio, and in-process for the engine.

#include <gtest/gtest.h>

#include <thread>

#include "radio/device_identity.h"
#include "radio/port_provider.h"
#include "radio/radio_rig.h"
#include "radio/transfer_engine.h"

namespace parlo::radio {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::MessageLog;
using test::VirtualRadioProcess;

std::unique_ptr<VirtualRadioProcess> StartRadio(const test::TempDir& dir, const std::string& flash,
                                                std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--flash", (dir / flash).string()});
    auto radio = std::make_unique<VirtualRadioProcess>(dir.path(), args);
    EXPECT_TRUE(radio->Started());
    return radio;
}

// The port of "USB2 (1.0)" opens the device it named when it was made
// (ttyUSB1), also after ttyUSB0 went and the same number names ttyUSB2.
TEST(PortBinding, AUsb10PortKeepsItsDeviceWhenTheListShifts) {
    test::TempDir dir;
    auto first = StartRadio(dir, "f0.bin", {"--usb1"});
    auto second = StartRadio(dir, "f1.bin", {"--usb1", "--serial", "S1"});
    auto third = StartRadio(dir, "f2.bin", {"--usb1"});
    SerialPortProvider ports(dir.path());
    const auto port = ports.PortFor({kPortKindUsb10, 2});
    EXPECT_EQ(port->Device().name, "ttyUSB1");
    first->Stop();
    ASSERT_FALSE(fs::exists(dir / "ttyUSB0"));
    ASSERT_TRUE(port->OpenPort(2)) << port->LastError();
    EXPECT_EQ(port->PortName(), "ttyUSB1");
    port->ClosePort();

    // Another radio taking over the name is not the device bound. (Without
    // serial numbers a new pseudo-terminal given the freed number again
    // could not be told from the old one.)
    second->Stop();
    auto newcomer = StartRadio(dir, "f3.bin", {"--usb1", "--port-number", "1", "--serial", "S3"});
    EXPECT_FALSE(port->OpenPort(2));
    EXPECT_TRUE(port->DeviceChanged()) << port->LastError();
}

// What the scan says of each device: its name and device number always,
// and the USB device parlo-vradio publishes for --serial and --usb-path in
// the device folder's sysfs view, read as sysfs is read for /dev.
TEST(PortBinding, TheScanReadsEachDevicesIdentity) {
    test::TempDir dir;
    auto plain = StartRadio(dir, "f0.bin");
    auto serial = StartRadio(dir, "f1.bin", {"--serial", "AB12", "--usb-path", "1-1.4"});
    auto usb1 = StartRadio(dir, "f2.bin", {"--usb1", "--serial", "CD34"});
    SerialPortProvider ports(dir.path());
    const auto list = ports.ScanPorts();
    ASSERT_EQ(list.size(), 3u);
    struct Expected {
        const char* text;
        DeviceIdentity device;
    };
    const Expected expected[] = {
        {"USB0", {"ttyACM0", 0, "", "", "", ""}},
        {"USB1", {"ttyACM1", 0, "AB12", "1209", "7072", "1-1.4"}},
        {"USB1 (1.0)", {"ttyUSB0", 0, "CD34", "1209", "7072", "vradio-ttyUSB0"}},
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(list[i].text, expected[i].text);
        DeviceIdentity device = list[i].device;
        EXPECT_NE(device.deviceNumber, 0u);
        device.deviceNumber = 0;
        EXPECT_EQ(device, expected[i].device);
    }
    // A radio that ends takes its sysfs entries with it.
    serial->Stop();
    EXPECT_FALSE(fs::exists(dir / "sys" / "class" / "tty" / "ttyACM1"));
    EXPECT_FALSE(fs::exists(dir / "sys" / "devices" / "parlo-vradio" / "1-1.4"));
}

// The engine, bound to the device a scan listed, writes that radio or none:
// when its place in the list now names another radio, that one is left
// alone; when another radio has taken its device's name, nothing is sent.
TEST(PortBinding, ATransferGoesToTheDeviceItWasGivenOrToNone) {
    const Bytes package(3000, 0x42);
    struct Case {
        const char* name;
        bool replaceBound;  // the bound radio is replaced on its name
        TransferEnd end;
    };
    const Case cases[] = {
        {"the list shifted", false, TransferEnd::kDone},
        {"the name taken over", true, TransferEnd::kDeviceChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ports = std::make_shared<vradio::InProcessPorts>();
        auto clock = std::make_shared<vradio::VirtualClock>();
        std::vector<std::shared_ptr<vradio::InProcessRadio>> radios;
        for (int i = 0; i < 3; ++i) {
            radios.push_back(std::make_shared<vradio::InProcessRadio>(
                *vradio::ParseRadioSetup({"--usb1"}), Bytes{}, clock));
            ports->Add(radios.back());
        }
        TransferEngine engine(ports, kDefaultReplyTimeout);
        const PortListEntry chosen = engine.ScanPorts()[1];  // USB2 (1.0): ttyUSB1
        ASSERT_EQ(chosen.text, "USB2 (1.0)");
        radios[0]->Vanish();
        if (c.replaceBound) {
            radios[1]->Vanish();
            ports->Add(std::make_shared<vradio::InProcessRadio>(
                *vradio::ParseRadioSetup({"--usb1", "--port-number", "1"}), Bytes{}, clock));
        }
        engine.ExpectDevice(chosen.device);
        MessageLog log;
        ASSERT_EQ(engine.StartWrite(chosen.entry, package, log.Callback(),
                                    TransferEngine::Threading::kCallerThread, {.full = true}),
                  StartResult::kStarted);
        EXPECT_EQ(engine.LastReport().end, c.end) << engine.LastReport().connectionError;
        EXPECT_EQ(engine.LastReport().device.name, "ttyUSB1");
        EXPECT_EQ(test::Area(radios[1]->Flash(), 0, 3) == Bytes(3, 0x42), !c.replaceBound);
        EXPECT_EQ(test::Area(radios[2]->Flash(), 0, 3), Bytes(3, 0xFF)) << "never the next radio";
    }
}

// A port whose first connection reaches one radio and every later one
// another, on the same device: what the system cannot see when a radio is
// swapped behind a hub that keeps its device.
class SwappingPort : public CBaseComm {
public:
    SwappingPort(std::unique_ptr<CBaseComm> first, std::unique_ptr<CBaseComm> then)
        : m_first(std::move(first)), m_then(std::move(then)) {}
    std::uint16_t GetPortCount(unsigned char*) override { return 0; }
    bool OpenPort(unsigned char n) override {
        m_now = m_opens++ == 0 ? m_first.get() : m_then.get();
        return m_now->OpenPort(n);
    }
    int ClosePort() override { return m_now ? m_now->ClosePort() : 0; }
    long ReadPortData(unsigned char* b, unsigned long l) override {
        return m_now->ReadPortData(b, l);
    }
    long WritePortData(unsigned char* b, unsigned long l) override {
        return m_now->WritePortData(b, l);
    }
    std::string PortName() const override { return "ttyACM0"; }
    std::chrono::steady_clock::time_point Now() const override { return m_first->Now(); }

private:
    std::unique_ptr<CBaseComm> m_first, m_then;
    CBaseComm* m_now = nullptr;
    int m_opens = 0;
};

class SwappingPorts : public PortProvider {
public:
    SwappingPorts(std::shared_ptr<vradio::InProcessPorts> first,
                  std::shared_ptr<vradio::InProcessPorts> then)
        : m_first(std::move(first)), m_then(std::move(then)) {}
    std::vector<PortListEntry> ScanPorts() override { return m_first->ScanPorts(); }
    std::unique_ptr<CBaseComm> PortFor(PortEntry entry) override {
        return std::make_unique<SwappingPort>(m_first->PortFor(entry), m_then->PortFor(entry));
    }
    std::unique_ptr<CBaseComm> PortForDevice(PortEntry entry, const DeviceIdentity&) override {
        return PortFor(entry);
    }

private:
    std::shared_ptr<vradio::InProcessPorts> m_first, m_then;
};

// Within one transfer the radio must stay the one of the model check: a
// radio with another information block (another serial number) or another
// model text answering the transfer's connection ends it before anything
// is erased, and neither radio is written.
TEST(PortBinding, AnotherRadioAnsweringTheTransferStopsIt) {
    const std::vector<std::string> others[] = {{"--serial", "TWO"}, {"--model", "PV-2"}};
    for (const auto& other : others) {
        SCOPED_TRACE(other[1]);
        test::RadioRig first({"--serial", "ONE"});
        test::RadioRig then(other);
        TransferEngine engine(std::make_shared<SwappingPorts>(first.ports, then.ports),
                              kDefaultReplyTimeout);
        MessageLog log;
        ASSERT_EQ(engine.StartWrite(first.Port(), Bytes(3000, 0x42), log.Callback(),
                                    TransferEngine::Threading::kCallerThread, {.full = true}),
                  StartResult::kStarted);
        EXPECT_EQ(engine.LastReport().end, TransferEnd::kDeviceChanged);
        EXPECT_EQ(engine.LastReport().radio, RadioState::kUntouched);
        EXPECT_EQ(log.Final(), kMsgNoConnection);
        EXPECT_EQ(test::Area(first.Flash(), 0, 3), Bytes(3, 0xFF));
        EXPECT_EQ(test::Area(then.Flash(), 0, 3), Bytes(3, 0xFF));
    }
}

}  // namespace
}  // namespace parlo::radio
