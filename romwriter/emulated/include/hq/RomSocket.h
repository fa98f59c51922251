// The ROM socket of the emulated unit: serves the ROM requests (socket
// selection, VCC and VPP, write, read, erase and the second write mode) and
// the traffic of pipes 3 and 4 the way the unit's socket firmware does.
//
// OTP and flash parts alike: programming only clears bits; erasing (flash
// kinds 2 and 5 only) sets every byte to 0xFF.  Write mode answers each
// 512-byte block with the ROM's content after programming (kind 9 parts
// with one status byte per byte, as they answer every write), the second
// write mode with one status byte per byte (0x80 = the ROM byte differs).
// Contents persist in an image file when one is given.  Faults on demand:
// a stuck byte, an erase that never ends or fails, a read-back that never
// arrives, a unit unplugged after some traffic.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "hq/EmulatedUnit.h"

namespace hq {

struct RomSocketFaults {
    std::int64_t stuckAddress = -1;   // this ROM byte always reads stuckValue
    std::uint8_t stuckValue = 0x00;
    bool eraseNeverEnds = false;      // the erase poll answers "busy" for ever
    bool eraseFails = false;          // the erase poll answers "failed"
    bool readBackStalls = false;      // pipe 4 gives nothing in the write modes
    std::int64_t unplugAfterBytes = -1;  // the unit disappears after this many ROM bytes: every request and transfer fails
};

enum class RomSocketMode { Idle, Write, Read, Write2 };

class RomSocket final : public EmulatedUnitExtension {
public:
    static constexpr std::size_t kDefaultSize = 0x800000;
    static constexpr int kErasePolls = 3;  // polls that answer "busy" before the erase ends

    // A socket holding `size` bytes (addresses wrap at the size), loaded
    // from `imageFile` when it exists; blank (0xFF) otherwise.
    explicit RomSocket(std::size_t size = kDefaultSize, std::filesystem::path imageFile = {});
    ~RomSocket() override;

    // EmulatedUnitExtension
    bool ClassRequest(EmulatedUnit& unit, const UnitRequestBlock& block, std::span<const std::uint8_t> data,
                      std::span<std::uint8_t> answer) override;
    long PipeWrite(EmulatedUnit& unit, int pipe, std::span<const std::uint8_t> data) override;
    long PipeRead(EmulatedUnit& unit, int pipe, std::span<std::uint8_t> data) override;

    std::vector<std::uint8_t> Contents() const;
    void SetContents(std::span<const std::uint8_t> bytes, std::size_t at = 0);
    void Fill(std::uint8_t value);
    std::size_t Size() const { return rom_.size(); }
    void SetFaults(RomSocketFaults faults);
    // Writes the contents to the image file now; false without one or when
    // the write failed.
    bool Save();

    // The socket as the last requests left it.
    int Vcc() const;
    int Vpp() const;
    bool Selected() const;
    int Kind() const;
    int Control() const;
    RomSocketMode Mode() const;
    int ErasesDone() const;

private:
    std::uint8_t ByteAt(std::size_t address) const;  // under the lock
    bool Unplugged() const;
    void Count(std::size_t bytes, EmulatedUnit& unit);
    void SaveIfChanged();

    mutable std::mutex lock_;
    std::vector<std::uint8_t> rom_;
    std::filesystem::path imageFile_;
    RomSocketFaults faults_;
    bool dirty_ = false;
    int vcc_ = 0;
    int vpp_ = 0;
    bool selected_ = false;
    int kind_ = 0;
    int control_ = 0;
    RomSocketMode mode_ = RomSocketMode::Idle;
    std::size_t address_ = 0;
    std::deque<std::uint8_t> answers_;  // read-back or status bytes waiting for pipe 4
    enum class Erase { None, Busy, Done, Failed } erase_ = Erase::None;
    int pollsLeft_ = 0;
    int erasesDone_ = 0;
    std::int64_t bytesMoved_ = 0;
};

// Installs a ROM socket on an emulated unit (the image kept in
// `imageFile`); false when `driver` is not an emulated unit.
bool AttachRomSocket(const std::shared_ptr<UnitDriver>& driver, const std::filesystem::path& imageFile,
                     std::size_t size = RomSocket::kDefaultSize);

}  // namespace hq
