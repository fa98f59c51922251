// Options menu: Device and Setup.
#include <cstdlib>
#include <limits>

#include "hq/romf/Catalogue.h"
#include "hq/romf/Hq7RomfDoc.h"
#include "hq/romf/Layout.h"

namespace hq {

// The dialog starts from the current device, with its numbers shown as text. The change is dropped
// when the dialog is cancelled or the returned index names no row in the device table.
void CHq7RomfDoc::OnOptionsDevice() {
    if (!CanRunCommand()) return;
    const DeviceParams& device = doc_.Device;
    SelectDeviceValues values;
    values.DeviceIndex = device.DeviceIndex;
    values.SerialRomIndex = device.SerialRomIndex;
    values.OscillatorKind = device.OscillatorKind;
    values.LayoutMode = device.LayoutMode;
    values.FrequencyText = std::to_string(device.OscFrequency);
    values.UnitText = std::to_string(device.BoundaryUnit);
    if (!dialogs_.SelectDevice(values)) return;
    if (!FindDeviceRow(values.DeviceIndex)) return;

    DeviceParams chosen = device;
    chosen.DeviceIndex = values.DeviceIndex;
    chosen.SerialRomIndex = values.SerialRomIndex;
    // A negative layout from the dialog is stored as 0. atoi turns unit or frequency text that is
    // not a number into 0.
    chosen.LayoutMode = values.LayoutMode < 0 ? 0 : values.LayoutMode;
    chosen.BoundaryUnit = std::atoi(values.UnitText.c_str());
    chosen.OscFrequency = std::atoi(values.FrequencyText.c_str());
    chosen.OscillatorKind = values.OscillatorKind;
    // Nothing changed: the worksheet stays as it is.
    if (chosen.DeviceIndex == device.DeviceIndex && chosen.SerialRomIndex == device.SerialRomIndex &&
        chosen.LayoutMode == device.LayoutMode && chosen.BoundaryUnit == device.BoundaryUnit &&
        chosen.OscFrequency == device.OscFrequency && chosen.OscillatorKind == device.OscillatorKind)
        return;
    // The worksheet is emptied for the new chip: a modified one may be saved
    // first.
    if (!SaveModified()) return;
    // The order matters. The user may first save the old worksheet. The new device must then apply
    // before the undo entry records the old device, and only then is the device replaced, the
    // worksheet reset, and listeners told.
    if (!ApplyDevice(chosen)) return;
    PushDeviceUndo(doc_, undo_);
    doc_.Device = chosen;
    OnNewDocument();
    NotifyDevice();
}

void CHq7RomfDoc::OnOptionsSetup() {
    if (!CanRunCommand()) return;
    SetupValues values = SetupValuesOf(doc_);
    if (!dialogs_.Setup(values)) return;

    // The title is stored in the worksheet file.
    if (values.title != ReadText(doc_.Header.title)) {
        WriteText(doc_.Header.title, values.title);
        SetModifiedFlag(true);
    }
    doc_.BinaryMake = values.binaryMake;
    // Example: 4 MB gives 4 * 1048576 / 2 = 2097152 samples. A size of 0 MB or less gives fewer
    // than 1 sample, so the error is shown and the old size stays.
    const std::int64_t samples = PlayBufferSamples(values.playBufferMB);
    if (samples != doc_.PlayBufferSize) {
        const std::int32_t old = doc_.PlayBufferSize;
        if (samples < 1 || samples > std::numeric_limits<std::int32_t>::max()) {
            prompt_.Error(kMsgInsufficientMemoryDoc);
        } else {
            doc_.PlayBufferSize = static_cast<std::int32_t>(samples);
            // If allocation fails, the previous size is put back so the field matches the buffer
            // that still exists.
            if (!AllocatePlayBuffer()) doc_.PlayBufferSize = old;
        }
    }
    doc_.BlankData = values.blankData;
    doc_.LineColor = values.lineColor;
    doc_.DispInfo = values.dispInfo;
    // The visible columns are rebuilt after DispInfo is replaced, so the view follows the new
    // column settings.
    doc_.RebuildVisibleColumns();
    NotifyChanged();
}

}  // namespace hq
