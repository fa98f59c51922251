// Choice of the driver back end: HQ_UNIT=emulated runs every program on the
// emulated unit; unset (or "usb") looks for the real unit through libusb.
#include <cstdlib>
#include <mutex>
#include <string>

#include "LibusbDriver.h"
#include "hq/EmulatedUnit.h"
#include "hq/UnitDriver.h"

namespace hq {

// The identifiers are build settings (HQ_USB_VENDOR_ID, HQ_USB_PRODUCT_ID).
std::uint16_t UnitVendorId() { return HQ_USB_VENDOR_ID; }
std::uint16_t UnitProductId() { return HQ_USB_PRODUCT_ID; }

namespace {

// A back end without units: used when libusb cannot be initialised or
// HQ_UNIT names no back end, so that every operation reports "no unit".
class NoUnitDriver final : public UnitDriver {
public:
    std::vector<std::string> EnumerateUnits() override { return {}; }
    std::unique_ptr<DriverDevice> OpenDevice(const std::string&) override { return nullptr; }
    UnitClock& Clock() override { return clock_; }
    std::string_view Kind() const override { return "none"; }

private:
    SteadyUnitClock clock_;
};

std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::shared_ptr<UnitDriver> MakeEmulatedFromEnvironment() {
    EmulatedUnitOptions options;
    options.clock = std::make_shared<SteadyUnitClock>();
    options.keepPlayedBytes = false;
    const std::string sound = Environment("HQ_UNIT_SOUND");
    options.soundOutput = !(sound == "off" || sound == "0" || sound == "no");
    options.playCapturePath = Environment("HQ_UNIT_PLAY_WAV");
    const std::string record = Environment("HQ_UNIT_RECORD");
    if (record.empty() || record == "silence") {
        options.recordSource = RecordSource::Silence;
    } else if (record == "sound") {
        options.recordSource = RecordSource::SoundInput;
    } else {
        options.recordSource = RecordSource::WavFile;
        options.recordWavPath = record;
    }
    const std::string revision = Environment("HQ_UNIT_REVISION");
    if (!revision.empty()) {
        const long r = std::strtol(revision.c_str(), nullptr, 10);
        if (r >= 0 && r <= 255) options.revision = static_cast<std::uint8_t>(r);
    }
    return std::make_shared<EmulatedUnit>(std::move(options));
}

}  // namespace

std::shared_ptr<UnitDriver> MakeUnitDriver(std::string_view kind) {
    if (kind == "emulated") return MakeEmulatedFromEnvironment();
    if (kind.empty() || kind == "usb") {
        if (auto usb = MakeLibusbDriver()) return usb;
        return std::make_shared<NoUnitDriver>();
    }
    return nullptr;
}

std::shared_ptr<UnitDriver> DefaultUnitDriver() {
    static std::mutex lock;
    static std::shared_ptr<UnitDriver> driver;
    std::lock_guard guard(lock);
    if (!driver) {
        driver = MakeUnitDriver(Environment("HQ_UNIT"));
        if (!driver) driver = std::make_shared<NoUnitDriver>();
    }
    return driver;
}

}  // namespace hq
