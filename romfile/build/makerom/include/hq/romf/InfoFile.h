// What Create ROM File writes into its side files: the information file
// (".INF", a text listing of every phrase with its addresses, size, rate
// and time, the blank ROM space and the edit-ROM sequences) in its
// standard and its address-list variant, and the control table (".CNT") of
// RomFamily 13 and 19.  The standard variant written for RomFamily 6 is
// read back by the control-ROM generator, so its rows are fixed to the
// character.
//
// The texts are built with "\n" line ends and written with CR LF; every
// number is formatted the same way whatever the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hq/romf/WorksheetDocument.h"

namespace hq {

// The 15-character data-type text of a coding method ("2-bit ADPCM2   "
// ... "8-bit ADPCM2   "); 15 blanks for a code outside 0..11.
std::string_view InfDataTypeText(CodingMethod method);

// The chips whose phrases must begin and end with silent codes (RomFamily
// 10 and 11: DeviceIndex 24 to 28 and 33).
bool IsTopEndSilenceChip(const DeviceParams& device);

// The standard information text (every family except 17, 18 and 20), with
// "\n" line ends.  Reads the laid-out lines, the chip, OutputName,
// RomSizeName, HexFileCount, UnitSize and, for the chips of
// IsTopEndSilenceChip, SilenceTable (the silence codes the builders add move
// the addresses shown).
std::string InfFileText(const WorksheetDocument& doc);

// The address-list information text (RomFamily 17, 18, 20).  The HEX file
// names are made from the information file's own name (infPath without
// folder and extension).
std::string InfFileAddressListText(const WorksheetDocument& doc, std::string_view infPath,
                                   int32_t romSizeIndex, int32_t hexFileCount);

// The 3840-byte control table of RomFamily 13 and 19: 240 entries of 16
// bytes, entry n for phrase number n.
inline constexpr std::size_t kCntEntryCount = 240;
inline constexpr std::size_t kCntEntrySize = 16;
std::vector<std::uint8_t> CntFileBytes(const WorksheetDocument& doc);

// "\n" -> CR LF: the information file's text as Create ROM File writes it.
std::string ToCrLf(std::string_view text);

}  // namespace hq
