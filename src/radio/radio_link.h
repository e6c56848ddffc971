// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio link (CUSBCOMReadWrite) and the five radio commands. A link binds
// one protocol object to one port object; the commands are free functions
// that build a request, send it over the link and check every field of the
// reply before they report success.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "radio/protocol.h"
#include "radio/radio_constants.h"

namespace parlo::radio {

// Port kinds of a PortEntry.
inline constexpr std::uint8_t kPortKindNone = 0;
inline constexpr std::uint8_t kPortKindUsb10 = 10;
inline constexpr std::uint8_t kPortKindUsb20 = 20;

// Why the last command on a link failed.
enum class CommandFailure {
    kNone,
    kNoReply,       // nothing came back in time
    kDamagedReply,  // a reply came, but damaged: checksum, code, length or an echo wrong
    kRefused,       // the radio answered that it did not carry the command out
    kLinkLost,      // the port failed or the radio went away
};

class CUSBCOMReadWrite {
public:
    // Kind 10 gets a CNuk_trel10, every other kind a CNuk_trel, on `port`
    // (not owned; it must outlive the link).
    CUSBCOMReadWrite(int portNumber, CBaseComm* port, int portKind);
    virtual ~CUSBCOMReadWrite();
    CUSBCOMReadWrite(const CUSBCOMReadWrite&) = delete;
    CUSBCOMReadWrite& operator=(const CUSBCOMReadWrite&) = delete;

    int PortKind() const { return m_portKind; }
    unsigned char PortNumber() const { return static_cast<unsigned char>(m_portNumber & 0xFF); }

    // These dispatch on the port kind.
    std::uint16_t OpenPortConnect();
    RECV_DATA* WriteDataWithWaitSignal(std::uint16_t opcode, std::uint16_t length,
                                       const std::uint8_t* request);
    void ReleaseRecvData();
    int ClosePort();
    ProtocolLink& Protocol();

    // Why the last command failed; the commands below set it.
    CommandFailure LastFailure() const { return m_lastFailure; }
    void SetLastFailure(CommandFailure failure) { m_lastFailure = failure; }

private:
    std::unique_ptr<CNuk_trel> m_trel;      // kinds other than 10
    std::unique_ptr<CNuk_trel10> m_trel10;  // kind 10
    int m_portKind;
    int m_portNumber;
    CommandFailure m_lastFailure = CommandFailure::kNone;
};

// One request and its reply: true when a reply with exactly the expected code
// and length came; its data is then in `destination`. Every reply that came
// is released, whether it passed or not. Each command records on the link
// why it failed (LastFailure).
bool SendCommand(CUSBCOMReadWrite& link, std::uint16_t opcode,
                 std::span<const std::uint8_t> request, std::uint16_t expectedCode,
                 std::span<std::uint8_t> destination);

using InfoBlock = std::array<std::uint8_t, kInfoBlockLen>;

// The status byte (never 1) with the information block in `destination`;
// kInfoReadFailed (1) on any failure, `destination` then untouched.
std::uint8_t ReadRadioInfo(CUSBCOMReadWrite& link, std::uint8_t mode,
                           std::span<const std::uint8_t, kInfoBlockArgLen> block,
                           InfoBlock& destination);
// 0 when the radio confirmed, 1 on any failure.
std::uint8_t EndConnection(CUSBCOMReadWrite& link, std::uint8_t flag);
bool ReadFlash(CUSBCOMReadWrite& link, std::uint32_t address, std::uint16_t length,
               std::uint8_t* destination);
bool WriteFlash(CUSBCOMReadWrite& link, std::uint32_t address, std::uint16_t length,
                const std::uint8_t* source);
bool EraseFlash(CUSBCOMReadWrite& link, std::uint32_t address, std::uint16_t count);

// The model text of an information block: its 8-bit characters up to the
// first zero or the block's end, as the radio sent them.
std::string ModelText(const InfoBlock& block);
// The same text for display: each 8-bit character taken as Latin-1 and
// written as UTF-8.
std::string ModelTextForDisplay(std::string_view modelText);

}  // namespace parlo::radio
