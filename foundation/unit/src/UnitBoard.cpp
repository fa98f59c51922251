/*
 * Drives the unit through class requests on the USB device base. Identify, SetSamplingRate,
 * LoadFpga, SetInputGain and SetOutputLevel each open the unit through OpenUnit, send their
 * requests and close it again. OpenUnit refuses while the stream worker marks the board busy.
 * LoadFpga streams the configuration file over the FPGA pipe between a start request and an end
 * request. Decibel values become 6-bit codes, and the Send variants need a unit that is already
 * open.
 */
#include "hq/UnitBoard.h"

#include <vector>

CUnitBoard::CUnitBoard() = default;

CUnitBoard::CUnitBoard(std::shared_ptr<hq::UnitDriver> driver_) : CUsbDevice(std::move(driver_)) {}

// The stream worker is stopped before the device is closed, so it never uses a closed device.
CUnitBoard::~CUnitBoard() {
    StopAndJoin();
    Close();
}

// Returns -1 while busy, 1 if opening fails, 2 if the status check fails (the unit is closed
// again), and 0 when the unit is open.
int CUnitBoard::OpenUnit() {
    if (busy) return -1;  // the stream worker owns the open device
    if (!Open()) return 1;
    if (GetStatus() != 0) {
        Close();
        return 2;
    }
    return 0;
}

int CUnitBoard::Identify() {
    if (OpenUnit() != 0) return -1;
    ClassRequest(0, 0, UNIT_REQ_SET_VPP, 0, 0, 0, nullptr);
    ClassRequest(0, 0, UNIT_REQ_SET_VCC, 0, 0, 0, nullptr);
    ClassRequest(0, 0, UNIT_REQ_ROM_SELECT, 1, 0, 0, nullptr);
    Wait(100);
    std::uint8_t id[2] = {0, 0};
    ClassRequest(1, 0, UNIT_REQ_GET_ID, 0, 0, 2, id);
    // A revision byte of 201 or more sets flag 1, which is then sent as the input setting.
    revisionFlag = id[1] >= 201 ? 1 : 0;
    ClassRequest(0, 0, UNIT_REQ_SET_INPUT, revisionFlag, 0, 0, nullptr);
    ClassRequest(0, 0, UNIT_REQ_SET_VPP, 0, 0, 0, nullptr);
    ClassRequest(0, 0, UNIT_REQ_SET_VCC, 0, 0, 0, nullptr);
    ClassRequest(0, 0, UNIT_REQ_ROM_SELECT, 0, 0, 0, nullptr);
    std::uint8_t caps[1] = {0};
    ClassRequest(1, 0, UNIT_REQ_GET_CAPS, 1, 0, 1, caps);
    // Stays 1 unless the capability bit is set and the request succeeds. The two bytes are read
    // high byte first: {0x01, 0x02} gives 0x0102.
    endMode = 1;
    if (caps[0] & UNIT_CAP_END_MODE) {
        std::uint8_t mode[2] = {0, 0};
        if (ClassRequest(1, 0, UNIT_REQ_GET_END_MODE, 1, 0, 2, mode))
            endMode = static_cast<std::uint16_t>((mode[0] << 8) | mode[1]);
    }
    Close();
    // Capabilities go in the low byte and the revision byte above them: caps 5 with revision 201
    // gives 5 + 201 * 256 = 51461.
    return caps[0] + id[1] * 256;
}

int CUnitBoard::SetSamplingRate(int fs) {
    if (busy) return -1;
    if (fs < UNIT_MIN_RATE || fs > UNIT_MAX_RATE) return UNIT_RATE_REFUSED;
    if (OpenUnit() != 0) return -1;
    std::uint8_t answer[1] = {0};
    ClassRequest(1, 0, UNIT_REQ_SET_RATE, RateCode(fs), 0, 1, answer);
    Close();
    // Rates out of range are refused without touching the unit. If the request fails, the answer
    // keeps its initial 0.
    return answer[0];
}

int CUnitBoard::LoadFpga(std::istream& file) {
    if (OpenUnit() != 0) return -1;
    // A zero maximum packet size means the FPGA pipe is absent, and the call returns 3.
    if (GetMaxPacketSize(UNIT_PIPE_FPGA) == 0) {
        Close();
        return 3;
    }
    // Error flags are cleared before the length is measured by seeking to the end. If measuring
    // fails, nothing is delivered, but the start and end requests are still sent.
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.seekg(0, std::ios::beg);
    bool delivered = length >= 0 && !file.fail();

    // Only the low 16 bits of the length travel in the index: 70000 bytes give 4464.
    ClassRequest(0, 0, UNIT_REQ_FPGA, 0, static_cast<int>((delivered ? length : 0) & 0xFFFF), 0, nullptr);
    // The configuration request is always ended and the unit closed, also
    // after a failure and when reading the file throws (memory that runs
    // out), which then passes on.
    const auto end = [this] {
        ClassRequest(0, 0, UNIT_REQ_FPGA, 1, 0, 0, nullptr);
        Close();
    };
    try {
        if (PipeHandle pipe = OpenPipe(UNIT_PIPE_FPGA)) {
            std::vector<std::uint8_t> piece(UNIT_FPGA_PIECE);
            std::streamoff sent = 0;
            // A short write marks the load undelivered, yet reading goes on so that sent still
            // totals every byte read.
            while (delivered) {
                file.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
                const auto n = static_cast<std::size_t>(file.gcount());
                if (n == 0) break;
                if (pipe->Write(std::span(piece.data(), n)) != static_cast<long>(n)) delivered = false;
                sent += static_cast<std::streamoff>(n);
            }
            // Delivery also requires that every measured byte was read, so a read error or a file
            // that shrank is reported as undelivered.
            if (file.bad() || sent != length) delivered = false;
        } else {
            delivered = false;
        }
    } catch (...) {
        end();
        throw;
    }
    end();
    return delivered ? 0 : UNIT_FPGA_NOT_DELIVERED;
}

// Subtracts dB from 36 for a microphone or 10 otherwise, halves it and keeps 6 bits: a microphone
// at 20 dB gives (36 - 20) / 2 = 8.
int CUnitBoard::InputGainCode(int dB, int microphone) { return (((microphone ? 36 : 10) - dB) / 2) & 63; }

// Division truncates toward zero, so -12 dB and -13 dB both give code 6.
int CUnitBoard::OutputLevelCode(int dB) { return (-(dB / 2)) & 63; }

int CUnitBoard::SendInputGain(int dB, int microphone) {
    if (!IsOpen()) return -1;
    ClassRequest(0, 0, UNIT_REQ_SET_INPUT, microphone ? 0x0101 : 0x0001, 0, 0, nullptr);
    // Multiplying by 257 puts the same code in both bytes of the value, e.g. 8 becomes 0x0808.
    ClassRequest(0, 0, UNIT_REQ_SET_INPUT_GAIN, InputGainCode(dB, microphone) * 257, 0, 0, nullptr);
    return 0;
}

int CUnitBoard::SendOutputLevel(int dB) {
    if (!IsOpen()) return -1;
    // Same code in both bytes of the value, as for the input gain.
    ClassRequest(0, 0, UNIT_REQ_SET_OUTPUT, OutputLevelCode(dB) * 257, 0x0606, 0, nullptr);
    return 0;
}

int CUnitBoard::SetInputGain(int dB, int microphone) {
    if (OpenUnit() != 0) return -1;
    SendInputGain(dB, microphone);
    Close();
    return 0;
}

int CUnitBoard::SetOutputLevel(int dB) {
    if (OpenUnit() != 0) return -1;
    SendOutputLevel(dB);
    Close();
    return 0;
}
