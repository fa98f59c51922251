#include "hq/romf/FamilyBuilders.h"

namespace hq {

// One entry per RomFamily with an image builder: {family, builder, whether
// its images hold "Melody" lines}.
const BuilderTable& DefaultBuilderTable() {
    static const BuilderTable table{
        {1, &BuildRomFamily1, false},
        {2, &BuildRomFamily2, false},
        {3, &BuildRomFamily3, false},
        {4, &BuildRomFamily4, false},
        {5, &BuildRomFamily5, false},
        {6, &BuildRomFamily6, false},
        {7, &BuildRomFamily7, false},
        {8, &BuildRomFamily8, true},
        {10, &BuildRomFamily10, false},
        {11, &BuildRomFamily11, false},
        {14, &BuildRomFamily14, false},
        {13, &BuildRomFamily13, false},
        {15, &BuildRomFamily15, true},
        {16, &BuildRomFamily16, false},
        {17, &BuildRomFamily17, false},
        {18, &BuildRomFamily18, false},
        {19, &BuildRomFamily19, false},
        {20, &BuildRomFamily20, false},
    };
    return table;
}

}  // namespace hq
