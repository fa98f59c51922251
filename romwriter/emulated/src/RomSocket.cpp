/*
 * Emulates the unit's ROM socket behind the emulated unit's class requests and its two ROM pipes,
 * with one mutex guarding every field so tests can inspect the socket while a board drives it.
 * Class requests set the socket's state: supply levels, selection with the part kind in the high
 * byte, the transfer mode, and the erase state machine. Pipe traffic then programs, verifies or
 * reads at a running address that restarts at zero with each mode request. Contents are saved to
 * the image file only when changed: on deselect, on the end of a mode, after an erase, on Save and
 * in the destructor.
 */
#include "hq/RomSocket.h"

#include <algorithm>

#include "hq/AtomicFile.h"
#include "hq/DropExceptions.h"

namespace hq {

namespace {

// Part kinds the socket will erase; every other kind makes an erase request fail.
constexpr int kFlashKind8 = 2;
constexpr int kFlashKind16 = 5;
constexpr int kSecondModeKind = 9;  // parts written and checked through status bytes

}  // namespace

RomSocket::RomSocket(std::size_t size, std::filesystem::path imageFile)
    : rom_(std::max<std::size_t>(size, 1), 0xFF), imageFile_(std::move(imageFile)) {
    if (!imageFile_.empty()) {
        std::vector<std::uint8_t> saved;
        // The saved bytes are copied from the start of the ROM, so when the file holds fewer bytes
        // the rest stays blank 0xFF.
        if (ReadWholeFile(imageFile_, saved, rom_.size()))
            std::copy(saved.begin(), saved.end(), rom_.begin());
    }
}

RomSocket::~RomSocket() {
    std::lock_guard lock(lock_);
    // Nothing may leave a destructor: contents that memory runs out for as
    // they are written are dropped, the image file as it was.
    DropExceptions([this] { SaveIfChanged(); });
}

std::uint8_t RomSocket::ByteAt(std::size_t address) const {
    // The stuck address is compared after wrapping, so a stuck byte at 0x101 on a 0x1000-byte
    // socket also shows when 0x1101 is read.
    address %= rom_.size();
    if (faults_.stuckAddress >= 0 && static_cast<std::size_t>(faults_.stuckAddress) == address)
        return faults_.stuckValue;
    return rom_[address];
}

bool RomSocket::Unplugged() const {
    return faults_.unplugAfterBytes >= 0 && bytesMoved_ >= faults_.unplugAfterBytes;
}

void RomSocket::Count(std::size_t bytes, EmulatedUnit& unit) {
    // The count is cumulative over requests and only restarts in SetFaults, so one 512-byte write
    // reaches an `unplugAfterBytes` of 512 just as two 256-byte writes do.
    bytesMoved_ += static_cast<std::int64_t>(bytes);
    if (Unplugged()) {
        // An unplugged unit has no power: the socket is off, and the unit
        // is gone from the bus.
        unit.Unplug();
        vcc_ = 0;
        vpp_ = 0;
        selected_ = false;
        mode_ = RomSocketMode::Idle;
        answers_.clear();
    }
}

void RomSocket::SaveIfChanged() {
    if (!dirty_ || imageFile_.empty()) return;
    // On failure `dirty_` stays set, so the next deselect, end of a mode or the destructor tries
    // again.
    if (WriteFileAtomic(imageFile_, rom_)) dirty_ = false;
}

bool RomSocket::Save() {
    std::lock_guard lock(lock_);
    if (imageFile_.empty()) return false;
    // Marked changed on purpose, so Save writes even unchanged contents; the result is true only
    // when the write cleared the flag.
    dirty_ = true;
    SaveIfChanged();
    return !dirty_;
}

bool RomSocket::ClassRequest(EmulatedUnit& unit, const UnitRequestBlock& block, std::span<const std::uint8_t>,
                             std::span<std::uint8_t> answer) {
    std::lock_guard lock(lock_);
    // Once the byte limit is reached, every later request fails the same way.
    if (Unplugged()) {
        unit.Unplug();
        return false;
    }
    const int value = block.value;
    switch (block.request) {
        case UNIT_REQ_SET_VCC:
            vcc_ = value;
            break;
        case UNIT_REQ_SET_VPP:
            vpp_ = value;
            break;
        case UNIT_REQ_ROM_SELECT:
            // Only a low byte of exactly 1 selects; value 0x0901 selects a kind 9 part, while
            // 0x0902 deselects and still records kind 9.
            selected_ = (value & 0xFF) == 1;
            kind_ = value >> 8;
            control_ = block.index;
            if (!selected_) {
                mode_ = RomSocketMode::Idle;
                answers_.clear();
                SaveIfChanged();
            }
            break;
        case UNIT_REQ_ROM_WRITE:
        case UNIT_REQ_ROM_READ:
        case UNIT_REQ_ROM_WRITE2:
            // Each mode request drops answers not yet read and starts again at address 0, so a new
            // block cannot receive a previous block's read-back.
            answers_.clear();
            address_ = 0;
            // Value 0 opens the mode, but only on a selected socket; any other value closes it and
            // saves what it wrote.
            if (value == 0 && selected_) {
                mode_ = block.request == UNIT_REQ_ROM_WRITE  ? RomSocketMode::Write
                        : block.request == UNIT_REQ_ROM_READ ? RomSocketMode::Read
                                                             : RomSocketMode::Write2;
            } else {
                mode_ = RomSocketMode::Idle;
                SaveIfChanged();
            }
            break;
        case UNIT_REQ_ROM_ERASE:
            // The OUT form arms the erase, which checks the part at this point: a selected flash
            // kind with both VCC and VPP nonzero, otherwise the later polls report failure.
            if (!block.DataIn()) {
                bool flash = kind_ == kFlashKind8 || kind_ == kFlashKind16;
                erase_ = selected_ && flash && vcc_ != 0 && vpp_ != 0 ? Erase::Busy : Erase::Failed;
                pollsLeft_ = kErasePolls;
                break;
            }
            if (answer.empty()) return false;
            // The faults come first, so `eraseNeverEnds` answers busy even for an erase that was
            // armed as failed.
            if (faults_.eraseNeverEnds) {
                answer[0] = 1;
            } else if (faults_.eraseFails || erase_ == Erase::Failed || erase_ == Erase::None) {
                answer[0] = 0;
            } else if (erase_ == Erase::Busy && pollsLeft_ > 0) {
                --pollsLeft_;
                answer[0] = 1;
            } else {
                // Later polls after an erase answer 2 again without erasing a second time or
                // counting another erase.
                if (erase_ == Erase::Busy) {
                    std::fill(rom_.begin(), rom_.end(), 0xFF);
                    dirty_ = true;
                    ++erasesDone_;
                    erase_ = Erase::Done;
                    SaveIfChanged();
                }
                answer[0] = 2;
            }
            break;
        default:
            break;  // other requests are accepted and answer zeros
    }
    return true;
}

long RomSocket::PipeWrite(EmulatedUnit& unit, int pipe, std::span<const std::uint8_t> data) {
    std::lock_guard lock(lock_);
    if (Unplugged() || pipe != UNIT_PIPE_ROM_OUT) return -1;
    if (mode_ == RomSocketMode::Write) {
        for (std::uint8_t b : data) {
            std::size_t a = address_++ % rom_.size();
            // Programming is an AND: ROM 0xF0 with 0x0F gives 0x00, so a byte already cleared can
            // never be set again here.
            std::uint8_t programmed = static_cast<std::uint8_t>(rom_[a] & b);  // only clears bits
            if (programmed != rom_[a]) {
                rom_[a] = programmed;
                dirty_ = true;
            }
            // Parts of the second block mode answer a write with one status
            // byte per byte (bit 7 set: the ROM byte differs from the block's
            // byte after programming); the others with the ROM's content.
            if (kind_ == kSecondModeKind) answers_.push_back(ByteAt(a) != b ? 0x80 : 0x00);
            else answers_.push_back(ByteAt(a));
        }
    } else if (mode_ == RomSocketMode::Write2) {
        // The second mode only compares and leaves the ROM unchanged.
        for (std::uint8_t b : data) answers_.push_back(ByteAt(address_++) != b ? 0x80 : 0x00);
    } else {
        return -1;
    }
    Count(data.size(), unit);
    return static_cast<long>(data.size());
}

long RomSocket::PipeRead(EmulatedUnit& unit, int pipe, std::span<std::uint8_t> data) {
    std::lock_guard lock(lock_);
    if (Unplugged() || pipe != UNIT_PIPE_ROM_IN) return -1;
    std::size_t n = 0;
    if (mode_ == RomSocketMode::Read) {
        // Read mode always fills the whole buffer, wrapping at the ROM's size.
        for (; n < data.size(); ++n) data[n] = ByteAt(address_++);
    } else if (mode_ == RomSocketMode::Write || mode_ == RomSocketMode::Write2) {
        // A stalled read-back returns 0 bytes, and those count nothing toward the unplug limit.
        if (faults_.readBackStalls) return 0;
        // Only queued answers are handed out, so a read may return fewer bytes than asked, or
        // none.
        n = std::min(data.size(), answers_.size());
        std::copy_n(answers_.begin(), n, data.begin());
        answers_.erase(answers_.begin(), answers_.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
        return -1;
    }
    // Counted after the transfer, so the transfer that reaches the limit still succeeds and only
    // later ones fail.
    Count(n, unit);
    return static_cast<long>(n);
}

std::vector<std::uint8_t> RomSocket::Contents() const {
    std::lock_guard lock(lock_);
    return rom_;
}

void RomSocket::SetContents(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::lock_guard lock(lock_);
    // Writes wrap at the end, so 3 bytes set at `Size()-1` land at the last address, then 0, then
    // 1.
    for (std::size_t i = 0; i < bytes.size(); ++i) rom_[(at + i) % rom_.size()] = bytes[i];
    dirty_ = true;
}

void RomSocket::Fill(std::uint8_t value) {
    std::lock_guard lock(lock_);
    std::fill(rom_.begin(), rom_.end(), value);
    dirty_ = true;
}

void RomSocket::SetFaults(RomSocketFaults faults) {
    std::lock_guard lock(lock_);
    faults_ = faults;
    // The unplug count starts again whenever faults are set.
    bytesMoved_ = 0;
}

int RomSocket::Vcc() const {
    std::lock_guard lock(lock_);
    return vcc_;
}
int RomSocket::Vpp() const {
    std::lock_guard lock(lock_);
    return vpp_;
}
bool RomSocket::Selected() const {
    std::lock_guard lock(lock_);
    return selected_;
}
int RomSocket::Kind() const {
    std::lock_guard lock(lock_);
    return kind_;
}
int RomSocket::Control() const {
    std::lock_guard lock(lock_);
    return control_;
}
RomSocketMode RomSocket::Mode() const {
    std::lock_guard lock(lock_);
    return mode_;
}
int RomSocket::ErasesDone() const {
    std::lock_guard lock(lock_);
    return erasesDone_;
}

bool AttachRomSocket(const std::shared_ptr<UnitDriver>& driver, const std::filesystem::path& imageFile,
                     std::size_t size) {
    // Only an emulated unit can take the socket, so a null driver or any other driver gives false.
    auto unit = std::dynamic_pointer_cast<EmulatedUnit>(driver);
    if (!unit) return false;
    unit->SetExtension(std::make_shared<RomSocket>(size, imageFile));
    return true;
}

}  // namespace hq
