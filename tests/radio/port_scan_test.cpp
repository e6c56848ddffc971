// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/port_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_support.h"

namespace parlo::radio {
namespace {

using test::TempDir;

// Keeps the list's order, so comparing the result checks the sorting as well as the texts.
std::vector<std::string> Texts(const std::vector<PortListEntry>& list) {
    std::vector<std::string> texts;
    for (const auto& e : list) texts.push_back(e.text);
    return texts;
}

// The selector's list sorts its texts; a table of many radios goes by number.
TEST(PortScan, ListsBothKindsSortedByTextOrByNumber) {
    // One folder and what is expected of it. `texts` and `entries` run in parallel, in the order
    // ScanPorts returns, and `byNumber` holds the same texts after SortByPortNumber.
    struct Case {
        const char* name;
        std::vector<std::string> devices;
        std::vector<std::string> texts;
        std::vector<PortEntry> entries;
        std::vector<std::string> byNumber;
    };
    // A ttyACM number is the port number itself, while a ttyUSB port is numbered from 1: ttyUSB0
    // is expected as {10, 1}. As text, "USB10" comes before "USB2" because '1' sorts below '2'; by
    // number, 2 comes before 10. Where both kinds share a number, the kind 20 entry is first, so
    // "USB1" precedes "USB1 (1.0)".
    const Case cases[] = {
        {"two USB 2.0 and one USB 1.0",
         {"ttyACM5", "ttyACM3", "ttyUSB0", "ttyS0"},
         {"USB1 (1.0)", "USB3", "USB5"},
         {{10, 1}, {20, 3}, {20, 5}},
         {"USB1 (1.0)", "USB3", "USB5"}},
        {"no ports", {"ttyS0", "ttyACM", "ttyACMx"}, {"None"}, {{0, 0}}, {"None"}},
        {"texts sort as text",
         {"ttyACM10", "ttyACM2"},
         {"USB10", "USB2"},
         {{20, 10}, {20, 2}},
         {"USB2", "USB10"}},
        {"numbers past a byte are not ports",
         {"ttyACM256", "ttyACM7"},
         {"USB7"},
         {{20, 7}},
         {"USB7"}},
        {"both kinds past nine",
         {"ttyACM1", "ttyACM10", "ttyACM2", "ttyUSB0", "ttyUSB1"},
         {"USB1", "USB1 (1.0)", "USB10", "USB2", "USB2 (1.0)"},
         {{20, 1}, {10, 1}, {20, 10}, {20, 2}, {10, 2}},
         {"USB1", "USB1 (1.0)", "USB2", "USB2 (1.0)", "USB10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Empty plain files are enough, since the scan goes by their names.
        for (const auto& d : c.devices) test::WriteFile(dir / d, "");
        auto list = ScanPorts(dir.path());
        EXPECT_EQ(Texts(list), c.texts);
        // "None" is the one entry of a list without radios.
        EXPECT_EQ(ListsNoRadio(list), c.texts == std::vector<std::string>{"None"});
        // Ends the test on a mismatch, because the loop below indexes c.entries by the list's
        // positions.
        ASSERT_EQ(list.size(), c.entries.size());
        for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].entry, c.entries[i]);
        // Sorts in place, so the checks of the scan's own order have to come before it.
        SortByPortNumber(list);
        EXPECT_EQ(Texts(list), c.byNumber);
    }
}

// More names than port numbers, some naming the same number twice
// ("ttyACM7" and "ttyACM007"): every number is listed once, whatever the
// count; the names a port number does not open are no ports.
TEST(PortScan, ACrowdedDeviceFolderListsEveryPortOnce) {
    TempDir dir;
    // Numbers 0 to 255 are ports; the 44 names from ttyACM256 to ttyACM299 are not.
    for (int n = 0; n < 300; ++n) test::WriteFile(dir / ("ttyACM" + std::to_string(n)), "");
    // Writes ttyACM000 to ttyACM099, second names for the numbers 0 to 99, which must add no
    // entries.
    for (int n = 0; n < 100; ++n) {
        const std::string padded = std::string(n < 10 ? "00" : "0") + std::to_string(n);
        test::WriteFile(dir / ("ttyACM" + padded), "");
    }
    for (int n = 0; n < 300; ++n) test::WriteFile(dir / ("ttyUSB" + std::to_string(n)), "");

    const auto list = ScanPorts(dir.path());
    // ttyACM gives the 256 numbers 0 to 255. ttyUSB numbers start at 1, so 255 of them fit in a
    // byte.
    ASSERT_EQ(list.size(), 256u + 255u);
    std::vector<PortEntry> usb20;
    for (const auto& e : list)
        if (e.entry.kind == kPortKindUsb20) usb20.push_back(e.entry);
    ASSERT_EQ(usb20.size(), 256u);
    std::vector<int> numbers;
    for (const PortEntry& e : usb20) numbers.push_back(e.number);
    std::sort(numbers.begin(), numbers.end());
    // With exactly 256 sorted numbers, each equal to its index, none is missing and none appears
    // twice.
    for (int n = 0; n < 256; ++n) EXPECT_EQ(numbers[n], n);

    std::vector<unsigned char> buffer(kPortCountBufferSize, 0);
    CNuk_uplink port(1, dir.path());
    // The count itself does not fit in a byte, and the ttyUSB ports are not part of it.
    EXPECT_EQ(port.GetPortCount(buffer.data()), 256u);
}

TEST(PortScan, UsbOnePortsAreNumberedInNameOrder) {
    TempDir dir;
    // Sorted as text, ttyUSB10 would come before ttyUSB2; the expected order compares the numbers.
    for (const char* d : {"ttyUSB10", "ttyUSB2", "ttyUSB0"}) test::WriteFile(dir / d, "");
    CNuk_uplink10 port(dir.path());
    const auto devices = port.Devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].filename(), "ttyUSB0");
    EXPECT_EQ(devices[1].filename(), "ttyUSB2");
    EXPECT_EQ(devices[2].filename(), "ttyUSB10");
    // Three devices take the numbers 1 to 3, so 0 and 4 lie just outside the range.
    EXPECT_FALSE(port.OpenPort(0));
    EXPECT_FALSE(port.OpenPort(4));
    EXPECT_FALSE(port.OpenPort(1)) << "a plain file is not a serial device";
}

TEST(PortScan, FindsEntriesByTheirText) {
    const std::vector<PortListEntry> list = {{"USB1 (1.0)", {10, 1}}, {"USB7", {20, 7}}};
    EXPECT_EQ(FindPortEntry(list, "USB7"), (PortEntry{20, 7}));
    // Case does not matter, but the whole text must match: "USB1" is only the start of "USB1
    // (1.0)" and finds nothing.
    EXPECT_EQ(FindPortEntry(list, "usb1 (1.0)"), (PortEntry{10, 1}));
    EXPECT_FALSE(FindPortEntry(list, "USB1"));
}

}  // namespace
}  // namespace parlo::radio
