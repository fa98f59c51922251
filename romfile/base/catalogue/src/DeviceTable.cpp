// The constant catalogue of the 52 voice chips and their companions.
#include "hq/romf/Catalogue.h"

namespace hq {

namespace {

using D = std::array<int32_t, 8>;

// Divisor lists shared by several rows.
constexpr D kFamily1 = {16, 10, 8};
// Eight X'tal divisors shared by the family 8 rows. At their default 4096 kHz they give 4096000 /
// 1024 = 4000 up to 4096000 / 128 = 32000, filling all eight rate slots.
constexpr D kFamily8Xtal = {1024, 768, 640, 512, 384, 320, 256, 128};
// Seven CR divisors; the eighth slot is 0, so DeviceDivisors and ApplyDevice stop after 16. At the
// CR default of 256 kHz this gives 256000 / 64 = 4000 up to 256000 / 16 = 16000. It serves as the
// CR list of both family 8 and family 10 rows.
constexpr D kFamily8Cr = {64, 48, 40, 32, 24, 20, 16};
// Seven X'tal divisors used by families 10, 11, 14 and 15. At 4096 kHz the rates end at 4096000 /
// 256 = 16000, and slot 7 stays zero.
constexpr D kFamily10Xtal = {1024, 768, 640, 512, 384, 320, 256};
// All zeros: no divisors. It is used for the CR column of chips whose CR default is 0, where a CR
// request yields no rates, and for both columns of families 17 to 20, whose lists come from
// FamilyDivisors instead.
constexpr D kNone = {};

}  // namespace

// clang-format off
const std::array<DeviceRow, kDeviceCount> DeviceTable = {{
//   model       number   pfx fam  max size   phr  ser ed  ad pc  1st xtal   cr   X'tal divisors                       CR divisors
    {"KVK3509",  "3509",  0,  1,   0x4000,    112, 0,  0,  2, 0,  1,  64,    64,  kFamily1,                            kFamily1},
    {"KVK3505",  "3505",  0,  1,   0x8000,    112, 0,  0,  2, 0,  1,  64,    64,  kFamily1,                            kFamily1},
    {"KVK3508",  "3508",  0,  1,   0x10000,   112, 0,  0,  2, 0,  1,  64,    64,  kFamily1,                            kFamily1},
    {"KVK3501",  "3501",  0,  1,   0x20000,   112, 0,  0,  2, 0,  1,  64,    64,  kFamily1,                            kFamily1},
    {"KVK3503",  "3503",  0,  1,   0x200000,  112, 0,  0,  2, 0,  1,  64,    64,  kFamily1,                            kFamily1},
    {"KVK35P08", "35P08", 0,  1,   0x10000,   112, 0,  0,  2, 0,  1,  64,    64,  kFamily1,                            kFamily1},
    {"KVK3961",  "3961",  0,  2,   0x40000,   128, 0,  0,  2, 0,  1,  1056,  0,   {165, 132},                          kNone},
    {"KVK1971",  "1971",  0,  3,   0,         1024, 2, 0,  3, 0,  0,  384,   0,   {96, 64, 48},                        kNone},
    {"KVK3912",  "3912",  0,  4,   0,         1024, 2, 0,  3, 0,  0,  4096,  0,   {1024, 768, 512},                    kNone},
    {"KVK3121",  "3121",  0,  3,   0,         1024, 2, 0,  2, 0,  0,  640,   0,   {160, 80, 40, 20},                   kNone},
    {"KVK3502A", "3502A", 0,  5,   0x8000,    2,   0,  0,  2, 0,  1,  256,   256, {16},                                {16}},
    {"KVK3506",  "3506",  0,  5,   0x10000,   2,   0,  0,  2, 0,  1,  256,   256, {16},                                {16}},
    {"KVK3522",  "3522",  0,  6,   0,         256, 1,  0,  2, 0,  1,  4096,  0,   {512, 288, 256, 224},                kNone},
    {"KVK3122",  "3122",  0,  6,   0,         256, 1,  0,  3, 0,  1,  4096,  0,   {1024, 768, 640, 512},               kNone},
    {"KVK3322",  "3322",  0,  7,   0,         256, 1,  0,  3, 0,  1,  4096,  0,   {1024, 768, 640, 512},               kNone},
    {"KVK3317",  "3317",  0,  8,   0x800000,  128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK3319",  "3319",  0,  8,   0x9000,    128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK3315",  "3315",  0,  8,   0x11000,   128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK3318",  "3318",  0,  8,   0x20000,   128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK3311",  "3311",  0,  8,   0x30000,   128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK3313",  "3313",  0,  8,   0x40000,   128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK3312A", "3312A", 0,  8,   0x80000,   128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK33P18", "33P18", 0,  8,   0x20000,   128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK33P13", "33P13", 0,  8,   0x40000,   128, 0,  1,  2, 1,  1,  4096,  256, kFamily8Xtal,                        kFamily8Cr},
    {"KVK6279",  "6279",  0,  10,  0x10000,   64,  0,  2,  0, 3,  1,  4096,  256, kFamily10Xtal,                       kFamily8Cr},
    {"KVK6275",  "6275",  0,  10,  0x20000,   64,  0,  2,  0, 3,  1,  4096,  256, kFamily10Xtal,                       kFamily8Cr},
    {"KVK6271",  "6271",  0,  10,  0x40000,   64,  0,  2,  0, 3,  1,  4096,  256, kFamily10Xtal,                       kFamily8Cr},
    {"KVK62P71", "62P71", 0,  10,  0x40000,   64,  0,  2,  0, 3,  1,  4096,  256, kFamily10Xtal,                       kFamily8Cr},
    {"KVK6253",  "6253",  0,  11,  0x60000,   128, 0,  3,  0, 2,  1,  4096,  0,   kFamily10Xtal,                       kNone},
    {"KVK3026A", "3026A", 0,  12,  0,         256, 1,  0,  0, 3,  1,  8192,  0,   {1024},                              kNone},
    {"KVK6284",  "6284",  0,  13,  0,         1024, 2, 0,  9, 4,  1,  4096,  0,   {1024, 640, 512, 320, 256, 128},     kNone},
    {"KVK6289",  "6289",  0,  13,  0,         1024, 2, 0,  9, 4,  1,  4096,  0,   {1024, 640, 512, 320, 256, 128},     kNone},
    {"KVK6254",  "6254",  0,  14,  0xC000,    32,  0,  4,  0, 2,  1,  4096,  0,   kFamily10Xtal,                       kNone},
    {"KVK6277",  "6277",  0,  10,  0x80000,   64,  0,  2,  0, 3,  1,  4096,  256, kFamily10Xtal,                       kFamily8Cr},
    {"ZN9945",   "9945",  1,  15,  0x30000,   248, 0,  0,  2, 3,  1,  4096,  0,   kFamily10Xtal,                       kNone},
    {"ZN9941",   "9941",  1,  15,  0x60000,   248, 0,  0,  2, 3,  1,  4096,  0,   kFamily10Xtal,                       kNone},
    {"ZN35548",  "35548", 1,  15,  0x10000,   248, 0,  0,  2, 3,  1,  4096,  0,   kFamily10Xtal,                       kNone},
    {"ZN35593",  "35593", 1,  15,  0x20000,   248, 0,  0,  2, 3,  1,  4096,  0,   kFamily10Xtal,                       kNone},
    {"ZN35552",  "35552", 1,  15,  0x30000,   248, 0,  0,  2, 3,  1,  4096,  0,   kFamily10Xtal,                       kNone},
    {"ZN35577",  "35577", 1,  15,  0x80000,   248, 0,  0,  2, 3,  1,  4096,  0,   kFamily10Xtal,                       kNone},
    {"ZN9177W",  "9177W", 1,  16,  0x100000,  320, 0,  0,  0, 1,  1,  8192,  0,   {2048, 1536, 1280},                  kNone},
    {"KVK6247",  "6247",  0,  17,  0x1000000, 256, 0,  5,  5, 3,  0,  4096,  0,   kNone,                               kNone},
    {"KVK6244",  "6244",  0,  17,  0x1000000, 256, 0,  5,  5, 3,  0,  4096,  0,   kNone,                               kNone},
    {"ZN9987",   "9987",  1,  18,  0x1000000, 256, 0,  6,  6, 4,  0,  4096,  0,   kNone,                               kNone},
    {"ZN9579",   "9579",  1,  19,  0,         1024, 2, 0,  8, 4,  1,  16384, 0,   kNone,                               kNone},
    {"ZN9919",   "9919",  1,  20,  0x20000,   256, 0,  7,  6, 4,  0,  4096,  0,   kNone,                               kNone},
    {"ZN9918",   "9918",  1,  20,  0x80000,   256, 0,  7,  6, 4,  0,  4096,  0,   kNone,                               kNone},
    {"ZN99Q18",  "99Q18", 1,  20,  0x80000,   256, 0,  7,  6, 4,  0,  4096,  0,   kNone,                               kNone},
    {"ZN9914",   "9914",  1,  20,  0x10000,   256, 0,  7,  6, 4,  0,  4096,  0,   kNone,                               kNone},
    {"ZN9915",   "9915",  1,  20,  0x60000,   256, 0,  7,  6, 4,  0,  4096,  0,   kNone,                               kNone},
    {"ZN9913",   "9913",  1,  20,  0xC0000,   256, 0,  7,  6, 4,  0,  4096,  0,   kNone,                               kNone},
    {"ZN99Q12",  "99Q12", 1,  20,  0x100000,  256, 0,  7,  6, 4,  0,  4096,  0,   kNone,                               kNone},
}};
// clang-format on

const std::array<SerialRomRow, kSerialRomCount> SerialRomTable = {{
    {"KVK3161", "3161", 0x20000},
    {"KVK3163", "3163", 0x40000},
    {"KVK3160", "3160", 0x60000},
    {"No Use", "No Use", 0},
}};

// Indexed by the EditRomKind column of DeviceTable; row 0 belongs to chips without an edit ROM.
// ApplyDevice copies UserAddressCount and SilenceUnitMs from the selected row. Kinds 5 to 7 hold
// identical values but stay separate rows, because each family refers to its own kind number.
const std::array<EditRomKindRow, kEditRomKindCount> EditRomKindTable = {{
    {0, 32.0},
    {128, 16.384},
    {64, 32.0},
    {128, 32.0},
    {32, 32.0},
    {256, 4.0},
    {256, 4.0},
    {256, 4.0},
}};

// Indexed by the OscillatorKind value. ApplyDevice and DeviceDivisors test only for CR, so kind 2
// uses the X'tal divisors and yields the same rates as kind 0.
const std::array<const char*, kOscillatorKindCount> OscillatorKindNames = {
    "X'tal", "CR", "X'tal(External)"};

}  // namespace hq
