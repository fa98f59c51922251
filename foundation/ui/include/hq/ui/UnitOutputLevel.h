// The level meter's output control on the unit object.
#pragma once

#include "hq/ui/OutputLevel.h"

class CUnitBoard;

namespace hq::ui {

class UnitOutputLevel : public OutputLevelTarget {
public:
    explicit UnitOutputLevel(CUnitBoard& board) : board_(board) {}
    void SetOutputLevel(int dB) override;
    void SendOutputLevel(int dB) override;

private:
    CUnitBoard& board_;
};

}  // namespace hq::ui
