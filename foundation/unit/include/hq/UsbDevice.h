// CUsbDevice: the lowest layer of unit access.  Finds the unit, opens it,
// checks its identity, opens numbered pipes and passes class requests,
// descriptor reads and stream-control calls to the driver layer as control
// codes with their byte records (UnitProtocol.h).
//
// The device handle is guarded by a lock, so a stream worker and the
// user-interface thread may both send requests on an open device.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "hq/UnitDriver.h"
#include "hq/UnitProtocol.h"

// An opened pipe; nullptr stands for an invalid handle.  Destroying it
// closes the pipe.
using PipeHandle = std::unique_ptr<hq::DriverPipe>;

class CUsbDevice {
public:
    // Uses the process's back end (DefaultUnitDriver: HQ_UNIT).
    CUsbDevice();
    explicit CUsbDevice(std::shared_ptr<hq::UnitDriver> driver);
    ~CUsbDevice();  // closes an open device and empties devicePath
    CUsbDevice(const CUsbDevice&) = delete;
    CUsbDevice& operator=(const CUsbDevice&) = delete;

    // 1 found (first unit enumerated), 0 not found, another identity, or a
    // device descriptor that cannot be read whole.  A unit whose device
    // cannot be opened still counts as found; GetStatus then reports it.
    int Open();
    // 1 closed, -1 nothing was open; devicePath is kept.
    int Close();
    bool IsOpen() const;

    // Pipe n of the open device; nullptr when closed or the pipe cannot be
    // opened.  Both forms give a pipe that does blocking and asynchronous
    // transfers; the second is the one the stream workers use.
    PipeHandle OpenPipe(int n);
    PipeHandle OpenPipeOverlapped(int n);

    // Class request: nonzero done, 0 failed, device closed, or recipient
    // (taken as a byte) above 3.  dataIn nonzero: `length` AND 0xFFFF bytes
    // come back into `data`; zero: `length` bytes of `data` go to the unit.
    int ClassRequest(int dataIn, int recipient, int request, int value, int index, int length,
                     std::uint8_t* data);
    // 0 ready, 1 no open device, 2 the status call failed or said not ready.
    int GetStatus();
    int ResetStream();
    // 1 and the stream state; 0 when closed or the call failed.
    int GetStreamState(std::uint32_t& pendingOut, std::uint32_t& packetsOut);
    // 1 and the first n bytes of the configuration descriptor set; 0 when
    // closed, or fewer than n came back.
    int GetConfigDescriptor(std::uint8_t* buffer, int n);
    // wMaxPacketSize of endpoint n (counted from 0 within its interface), or
    // 0 when there is none, a read fails or the set is malformed.
    int GetMaxPacketSize(int n);

    // Waits on the driver's clock (real time on the unit; a virtual clock
    // step on an emulated unit in fast mode).
    void Wait(int milliseconds);
    hq::UnitDriver& Driver() { return *driver; }

    std::string devicePath;  // path of the unit found by Open; empty when none

protected:
    // A control call on the open device under the handle lock; false when
    // closed or the call failed.
    bool Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                 std::size_t& returned);

    std::shared_ptr<hq::UnitDriver> driver;
    mutable std::mutex handleLock;
    std::unique_ptr<hq::DriverDevice> deviceHandle;  // null when closed
};
