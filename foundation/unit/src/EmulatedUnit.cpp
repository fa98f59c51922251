// The emulated unit's own calls: enumeration, opening its device, and the
// state the tests read; the model is EmulatedModel.cpp.
#include "hq/EmulatedUnit.h"

#include "EmulatedModel.h"

namespace hq {

// Without a clock in the options a FastUnitClock is used, and that clock is written back into opts
// so Options reports it.
EmulatedUnit::EmulatedUnit(EmulatedUnitOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->clock = options.clock ? options.clock : std::make_shared<FastUnitClock>();
    impl_->opts = std::move(options);
    impl_->opts.clock = impl_->clock;
}

EmulatedUnit::~EmulatedUnit() = default;

UnitClock& EmulatedUnit::Clock() { return *impl_->clock; }

// Gives emulated:0 up to emulated:N-1 for unitCount N; the list is empty when unplugged or N is
// not positive.
std::vector<std::string> EmulatedUnit::EnumerateUnits() {
    std::lock_guard lock(impl_->m);
    std::vector<std::string> paths;
    if (impl_->unplugged) return paths;
    for (int i = 0; i < impl_->opts.unitCount; ++i) paths.push_back("emulated:" + std::to_string(i));
    return paths;
}

// Only a path that EnumerateUnits would list opens. shared_from_this requires the unit to be owned
// by a std::shared_ptr.
std::unique_ptr<DriverDevice> EmulatedUnit::OpenDevice(const std::string& path) {
    std::lock_guard lock(impl_->m);
    if (impl_->unplugged || impl_->faults.openFails) return nullptr;
    bool known = false;
    for (int i = 0; i < impl_->opts.unitCount; ++i) known = known || path == "emulated:" + std::to_string(i);
    if (!known) return nullptr;
    return OpenEmulatedDevice(shared_from_this(), *impl_, path);
}

EmulatedUnitOptions EmulatedUnit::Options() const {
    std::lock_guard lock(impl_->m);
    return impl_->opts;
}

void EmulatedUnit::SetOptions(EmulatedUnitOptions options) {
    std::lock_guard lock(impl_->m);
    // The clock cannot be swapped after construction: any clock in the new options is replaced by
    // the current one.
    options.clock = impl_->clock;
    impl_->opts = std::move(options);
}

void EmulatedUnit::SetFaults(EmulatedFaults faults) {
    std::lock_guard lock(impl_->m);
    impl_->faults = std::move(faults);
}

void EmulatedUnit::SetExtension(std::shared_ptr<EmulatedUnitExtension> extension) {
    std::lock_guard lock(impl_->m);
    impl_->extension = std::move(extension);
}

void EmulatedUnit::SetStreamHook(std::function<void(int, std::int64_t, std::size_t)> hook) {
    std::lock_guard lock(impl_->m);
    impl_->hook = std::move(hook);
}

void EmulatedUnit::Unplug() {
    std::lock_guard lock(impl_->m);
    impl_->unplugged = true;
}

void EmulatedUnit::Replug() {
    std::lock_guard lock(impl_->m);
    impl_->unplugged = false;
    // Clearing unplugAfter keeps the same fault from unplugging the unit again on the next stream
    // transfer.
    impl_->faults.unplugAfter = -1;
}

std::vector<EmulatedRequest> EmulatedUnit::Requests() const {
    std::lock_guard lock(impl_->m);
    return impl_->log;
}

// A filtered copy of the request log, in log order.
std::vector<EmulatedRequest> EmulatedUnit::ClassRequests() const {
    std::lock_guard lock(impl_->m);
    std::vector<EmulatedRequest> out;
    for (const EmulatedRequest& r : impl_->log)
        if (r.classRequest) out.push_back(r);
    return out;
}

std::vector<EmulatedTransfer> EmulatedUnit::Transfers() const {
    std::lock_guard lock(impl_->m);
    return impl_->transfers;
}

// Clears the three logs only; FPGA images, stream state and the open counts stay.
void EmulatedUnit::ClearLog() {
    std::lock_guard lock(impl_->m);
    impl_->log.clear();
    impl_->transfers.clear();
    impl_->playedAll.clear();
}

std::vector<std::vector<std::uint8_t>> EmulatedUnit::FpgaImages() const {
    std::lock_guard lock(impl_->m);
    return impl_->fpgaImages;
}

std::uint16_t EmulatedUnit::FpgaAnnouncedIndex() const {
    std::lock_guard lock(impl_->m);
    return impl_->announced;
}

std::vector<std::uint8_t> EmulatedUnit::PlayedBytes() const {
    std::lock_guard lock(impl_->m);
    return impl_->playedAll;
}

std::uint8_t EmulatedUnit::RateCodeSet() const {
    std::lock_guard lock(impl_->m);
    return impl_->rateCode;
}

int EmulatedUnit::StreamFormat() const {
    std::lock_guard lock(impl_->m);
    return impl_->format;
}

bool EmulatedUnit::Playing() const {
    std::lock_guard lock(impl_->m);
    return impl_->mode == Impl::Mode::Play;
}

bool EmulatedUnit::Recording() const {
    std::lock_guard lock(impl_->m);
    return impl_->mode == Impl::Mode::Record;
}

int EmulatedUnit::OpenDeviceCount() const {
    std::lock_guard lock(impl_->m);
    return impl_->openDevices;
}

int EmulatedUnit::OpenPipeCount() const {
    std::lock_guard lock(impl_->m);
    return impl_->openPipes;
}

}  // namespace hq
