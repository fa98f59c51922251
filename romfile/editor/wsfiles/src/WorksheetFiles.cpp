/*
 * Reads worksheets in the old formats (".MKE"/".MKX", binary or text ".mkr") or as ".rmf", and
 * always writes ".rmf". ReadWorksheetImage seeds a WorksheetImage from the open document and loads
 * the whole file. It picks the format from the extension, decodes the bytes, takes the chip and
 * checks every used line. ReadWorksheet copies the image into the document only after all of that
 * succeeds, so a failed read leaves the document as it was. Every failure is reported through the
 * UserPrompt, and the int results are 1 or 0.
 */
#include "hq/romf/WorksheetFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <system_error>

#include "ChipLookup.h"
#include "hq/AtomicFile.h"
#include "hq/romf/Catalogue.h"
#include "hq/InputFile.h"
#include "hq/MessageDetail.h"
#include "hq/romf/OldWorksheets.h"
#include "hq/Paths.h"

namespace hq {
namespace {

// Upper-cases byte by byte so the extension tests below ignore case, e.g. ".mkx" becomes ".MKX".
// The cast to unsigned char keeps bytes above 127 from reaching std::toupper as negative values.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Largest file any reader takes: a text ".mkr" of 1024 elements of 255
// characters plus its two first lines, with room to spare.
constexpr std::uintmax_t kMaxWorksheetFile = 4u << 20;

// OpenFailed and ReadFailed stay apart because they lead to different messages: an open error
// carrying the system's error code, or a read error carrying a problem text.
enum class Load { Ok, OpenFailed, ReadFailed };

// Reads the whole file; a file too large for any worksheet is refused
// unread.  openError takes the system's reason when the file cannot be
// opened, `problem` says why one that opened could not be read.
Load LoadFile(const std::string& path, std::vector<std::uint8_t>& out, std::error_code& openError,
              std::string& problem) {
    InputFile in(path);
    if (!in) {
        openError = in.OpenError();
        return Load::OpenFailed;
    }
    // The size is checked before the buffer is resized, so an oversized file never causes a large
    // allocation. 4u << 20 is 4194304 bytes.
    if (in.Size() > kMaxWorksheetFile) {
        problem = "It is " + std::to_string(in.Size()) + " bytes long, too large for a worksheet.";
        return Load::ReadFailed;
    }
    // The whole file is read in one call; any short read ends as ReadFailed.
    out.resize(static_cast<std::size_t>(in.Size()));
    if (!in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
        problem = "It could not be read whole.";
        return Load::ReadFailed;
    }
    return Load::Ok;
}

// Why a file that was read whole is no worksheet of `format`: cut short
// of the fixed size of an ".rmf" or ".MKE", else values that no worksheet
// has.
std::string DecodeProblem(std::size_t size, WorksheetFormat format) {
    // An ".mkr" has no fixed size, so whole is 0 and only the general message applies. For an
    // ".MKE" one byte shorter than header plus block, the message reads "N-1 of the N bytes". A
    // file of full length that still failed to decode must hold bad values.
    const std::size_t whole = format == WorksheetFormat::Rmf   ? kWorksheetSnapshotSize
                              : format == WorksheetFormat::Mke ? kMkeHeaderSize + kMkeBlockSize
                                                               : 0;
    if (whole == 0) return "It is cut short, or holds values that no worksheet has.";
    if (size < whole)
        return "It is cut short: " + std::to_string(size) + " of the " + std::to_string(whole) +
               " bytes of a worksheet are in the file.";
    return "It holds values that no worksheet has.";
}

// Text arrays from a file always end in a NUL, whatever the file held.
void TerminateTexts(WorksheetLine& line) {
    // Overwrites the last byte of each fixed array, so a field filled to its end still stops
    // inside its array when read as a C string.
    line.path.back() = '\0';
    line.name.back() = '\0';
    line.title.back() = '\0';
}

// Every used line's kind, position and method are values the editor knows.
bool LinesValid(const WorksheetLines& lines) {
    // Unused lines are skipped whatever they hold. A chained line needs a position from 0 to 3,
    // and an unchained line may also be -1: unchained -1 passes, chained -1 fails. The method is
    // checked only on Voice lines.
    for (const WorksheetLine& l : lines) {
        if (l.used == 0) continue;
        const auto kind = static_cast<std::uint32_t>(l.kind);
        const auto position = static_cast<std::int32_t>(l.position);
        if (kind > static_cast<std::uint32_t>(LineKind::Beep)) return false;
        if (l.chained != 0 ? (position < 0 || position > 3) : (position < -1 || position > 3)) return false;
        if (l.kind == LineKind::Voice && static_cast<std::uint32_t>(l.method) >= kCodingMethodCount)
            return false;
    }
    return true;
}

// Chip and companion of the image from its header; false for a chip
// number that is not in the catalogue.
bool TakeChipFromHeader(WorksheetImage& image) {
    // Both the chip number and the serial ROM text come from the header, and the result of
    // SetChipByNumber decides whether the read succeeds.
    return SetChipByNumber(image.device, ReadText(image.header.chipNumber), ReadText(image.header.serialRom));
}

// Only the first kWorksheetSnapshotSize bytes are decoded, and any bytes after them are ignored.
// Header and lines go into locals first, so the image keeps its seeded values unless
// DecodeSnapshot succeeds.
bool ReadRmf(std::span<const std::uint8_t> file, WorksheetImage& image) {
    if (file.size() < kWorksheetSnapshotSize) return false;
    const std::span<const std::uint8_t> bytes(file.data(), kWorksheetSnapshotSize);
    WorksheetHeader header;
    WorksheetLines lines;
    if (!DecodeSnapshot(bytes, header, lines)) return false;
    header.chipNumber.back() = '\0';
    header.title.back() = '\0';
    header.serialRom.back() = '\0';
    for (WorksheetLine& l : lines) TerminateTexts(l);
    image.header = header;
    image.lines = std::move(lines);
    return true;
}

// Once the file holds a header and one block, this step cannot fail, and bytes past them are
// ignored. The chip is taken afterwards from the converted header by DecodeWorksheetFile.
bool ReadMke(std::span<const std::uint8_t> file, WorksheetImage& image) {
    if (file.size() < kMkeHeaderSize + kMkeBlockSize) return false;
    ConvertMkeWorksheet(std::span<const std::uint8_t, kMkeHeaderSize>(file.data(), kMkeHeaderSize),
                        std::span<const std::uint8_t, kMkeBlockSize>(file.data() + kMkeHeaderSize, kMkeBlockSize),
                        image);
    for (WorksheetLine& l : image.lines) TerminateTexts(l);
    return true;
}

// The layout is a fixed header, then phraseCount phrase records, then kMaxSequence slot records
// for each address.
bool ReadBinaryMkr(std::span<const std::uint8_t> file, WorksheetImage& image) {
    if (file.size() < kMkrHeaderSize) return false;
    const MkrHeader header = DecodeMkrHeader(std::span<const std::uint8_t, kMkrHeaderSize>(file.data(), kMkrHeaderSize));
    // The counts are bounded first, and the byte totals are computed in 64 bits. The file size is
    // checked before any record is decoded, so every span taken below lies inside the file.
    if (header.phraseCount > kMkrMaxPhrases || header.sequenceCount > kMkrMaxAddresses) return false;
    const std::uint64_t phraseBytes = std::uint64_t(header.phraseCount) * kMkrPhraseSize;
    const std::uint64_t slotCount = std::uint64_t(header.sequenceCount) * kMaxSequence;
    const std::uint64_t slotBytes = slotCount * kMkrSlotSize;
    if (kMkrHeaderSize + phraseBytes + slotBytes > file.size()) return false;

    std::vector<MkrPhrase> phrases;
    phrases.reserve(header.phraseCount);
    const std::uint8_t* p = file.data() + kMkrHeaderSize;
    for (std::size_t i = 0; i < header.phraseCount; ++i, p += kMkrPhraseSize)
        phrases.push_back(DecodeMkrPhrase(std::span<const std::uint8_t, kMkrPhraseSize>(p, kMkrPhraseSize)));
    std::vector<MkrSlot> slots;
    slots.reserve(static_cast<std::size_t>(slotCount));
    // p carries on from the end of the phrase records.
    for (std::size_t i = 0; i < slotCount; ++i, p += kMkrSlotSize)
        slots.push_back(DecodeMkrSlot(std::span<const std::uint8_t, kMkrSlotSize>(p, kMkrSlotSize)));
    // Whether these phrases and slots make a worksheet is decided by ConvertMkrWorksheet, whose
    // result is returned.
    return ConvertMkrWorksheet(header, phrases, slots, image);
}

}  // namespace

// Any other extension, or none, is treated as ".rmf".
WorksheetFormat WorksheetFormatOf(std::string_view path) {
    const std::string ext = Upper(ExtensionOf(path));
    if (ext == ".MKE" || ext == ".MKX") return WorksheetFormat::Mke;
    if (ext == ".MKR") return WorksheetFormat::Mkr;
    return WorksheetFormat::Rmf;
}

// Only the three old extensions are replaced: "w.MKX" and "w.mkr" both become "w.rmf", while
// "w.rmf" and "w.txt" come back unchanged. The new extension is always lower-case ".rmf".
std::string RmfPathFor(std::string_view path) {
    const std::string ext = Upper(ExtensionOf(path));
    if (ext != ".MKE" && ext != ".MKX" && ext != ".MKR") return std::string(path);
    return std::string(path.substr(0, path.size() - ext.size())) + ".rmf";
}

std::vector<std::uint8_t> EncodeRmf(const WorksheetHeader& header, const WorksheetLines& lines) {
    return EncodeSnapshot(header, lines);
}

// A ".mkr" whose first four bytes are "6247" is read as text, and any other as binary. One shorter
// than four bytes fails. Every format must then pass LinesValid.
bool DecodeWorksheetFile(std::span<const std::uint8_t> file, WorksheetFormat format, WorksheetImage& image) {
    bool ok = false;
    bool chipDone = false;  // the ".mkr" conversions apply the chip themselves
    switch (format) {
        case WorksheetFormat::Rmf: ok = ReadRmf(file, image); break;
        case WorksheetFormat::Mke: ok = ReadMke(file, image); break;
        case WorksheetFormat::Mkr:
            chipDone = true;
            if (file.size() < 4) break;
            if (std::memcmp(file.data(), "6247", 4) == 0)
                ok = ReadTextMkr(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), image);
            else
                ok = ReadBinaryMkr(file, image);
            break;
    }
    if (ok && !chipDone) ok = TakeChipFromHeader(image);
    return ok && LinesValid(image.lines);
}

// Seeding the image from doc means header fields that a format does not carry keep the document's
// values, while the lines always start blank. Running out of memory anywhere here is reported as
// an out-of-memory message and gives 0.
int ReadWorksheetImage(const WorksheetDocument& doc, const std::string& path, WorksheetImage& image,
                       UserPrompt& prompt) {
    try {
        // An ".MKE" of an unknown model keeps the current chip.
        image.header = doc.Header;
        // Makes the header's chip text agree with image.device before any decoding.
        WriteText(image.header.chipNumber, doc.Device.ChipNumber);
        image.device = doc.Device;
        image.lines = MakeBlankLines();

        std::vector<std::uint8_t> file;
        std::error_code openError;
        std::string problem;
        switch (LoadFile(path, file, openError, problem)) {
            case Load::OpenFailed: prompt.Error(ReadErrorMessage(kWsFileOpenError, path, openError)); return 0;
            case Load::ReadFailed: prompt.Error(WithDetail(kWsFileReadError, PathAndProblem(path, problem))); return 0;
            case Load::Ok: break;
        }

        const WorksheetFormat format = WorksheetFormatOf(path);
        // The message for a decode failure is chosen by DecodeProblem from the file size alone.
        if (!DecodeWorksheetFile(file, format, image)) {
            prompt.Error(WithDetail(kWsFileReadError, PathAndProblem(path, DecodeProblem(file.size(), format))));
            return 0;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        prompt.Error(OutOfMemoryMessage(kWsNoMemoryError, path));
        return 0;
    }
}

// The three document fields are assigned only after ReadWorksheetImage returns 1.
int ReadWorksheet(WorksheetDocument& doc, const std::string& path, UserPrompt& prompt) {
    WorksheetImage image;
    if (!ReadWorksheetImage(doc, path, image, prompt)) return 0;
    doc.Header = image.header;
    doc.Lines = std::move(image.lines);
    doc.Device = image.device;
    return 1;
}

int WriteWorksheet(WorksheetDocument& doc, const std::string& path, UserPrompt& prompt,
                   std::string* writtenPath) {
    // The target is worked out first so the caller learns the written path even when writing
    // fails.
    const std::string target = RmfPathFor(path);
    if (writtenPath) *writtenPath = target;
    // These header fields change on doc before the file is opened, so they stay changed even if
    // the write fails.
    doc.Header.version = 1;
    WriteText(doc.Header.chipNumber, doc.Device.ChipNumber);
    WriteText(doc.Header.serialRom, doc.Device.SerialRomNumber);

    AtomicFile file(target);
    if (!file.Open()) {
        prompt.Error(WriteErrorMessage(kWsFileOpenError, target, file.Error()));
        return 0;
    }
    // Commit is skipped when Write fails. Either failure is reported as a write error with
    // file.Error().
    if (!file.Write(EncodeRmf(doc.Header, doc.Lines)) || !file.Commit()) {
        prompt.Error(WriteErrorMessage(kWsFileWriteError, target, file.Error()));
        return 0;
    }
    return 1;
}

// A zero rate gives 0.0 instead of dividing. For example, 4000 samples at 8000 give 0.5 seconds.
double VoiceSeconds(std::int32_t sampleCount, std::int32_t samplingRate) {
    if (samplingRate == 0) return 0.0;
    return static_cast<double>(sampleCount) / static_cast<double>(samplingRate);
}

}  // namespace hq
