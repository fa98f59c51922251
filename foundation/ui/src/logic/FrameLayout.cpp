/*
 * Builds each tool's frame layout as a fixed title plus a list of strings: five or six empty ones,
 * or an empty one followed by "LSI" and "ROMSIZE".
 */
#include "hq/ui/FrameLayout.h"

namespace hq::ui {

FrameLayout WaveEditorFrameLayout() { return {"Hq7Wedt Tool", std::vector<std::string>(5)}; }

FrameLayout CompositeFrameLayout() { return {"Hq7Comp Tool", std::vector<std::string>(6)}; }

FrameLayout RomFileFrameLayout() { return {"Hq7Romf Tool", {"", "LSI", "ROMSIZE"}}; }

}  // namespace hq::ui
