#include "hq/romf/Ctrl3522.h"

#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "hq/AtomicFile.h"
#include "hq/FileErrors.h"
#include "hq/InputFile.h"
#include "hq/IntelHex.h"
#include "hq/MessageDetail.h"
#include "hq/Paths.h"

namespace hq {

namespace {

constexpr const char* kMsgFileOpenError = kRomFileErrors.open;
constexpr const char* kMsgFileReadError = kRomFileErrors.read;
constexpr const char* kMsgFileWriteError = kRomFileErrors.write;
constexpr const char* kMsgInsufficientMemory = "Insufficient memory error.";

// Information files are a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxInfFileBytes = 16u << 20;
// The title line, then the ten lines of a family-6 information file before
// its rows: the empty line, the ROM line, the empty line, the four address
// lines, the empty line, the column heading and its empty line.
constexpr std::size_t kLinesBeforeRows = 11;
constexpr std::size_t kTableOffset = kControlTemplateBytes;

// Splits text into lines at LF, dropping a CR before it; a last line
// without its line end counts.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

CCtrl3522::CCtrl3522(UserPrompt& prompt, OpenFileChooser& chooser, std::filesystem::path programFolder)
    : ProgramFolder(std::move(programFolder)), prompt_(prompt), chooser_(chooser) {}

std::filesystem::path CCtrl3522::DefaultProgramFolder() {
    return FindProgramFile(kControlRomTemplate).parent_path();
}

int CCtrl3522::Generate() {
    for (;;) {
        if (!ChooseInfFile()) return 0;
        if (ParseInfFile()) break;
    }
    if (!WriteControlRom()) return 0;
    prompt_.Show(kMsgControlRomDone, MsgIcon::None, MsgButtons::Ok);
    return 1;
}

int CCtrl3522::ChooseInfFile() {
    const std::optional<std::string> path = chooser_.ChooseOpenFile(
        {"Select Information File", "Information Files (*.inf)|*.inf||"});
    if (!path) return 0;
    InfPath = *path;
    HexPath = ControlHexPath(InfPath);
    return 1;
}

int CCtrl3522::ParseInfFile() {
    try {
        return ReadInfFile();
    } catch (const std::bad_alloc&) {
        Table.fill(0);
        prompt_.Error(OutOfMemoryMessage(kMsgInsufficientMemory, InfPath));
        return 0;
    }
}

int CCtrl3522::ReadInfFile() {
    // Every file starts from an empty table: rows of a file refused earlier
    // must not reach the control ROM.
    Table.fill(0);
    InputFile in{std::filesystem::path(InfPath)};
    if (!in) {
        prompt_.Error(FileErrorMessage(kMsgFileOpenError, InfPath, FileAccess::Read));
        return 0;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(InfPath), ec);
    if (ec || size > kMaxInfFileBytes) {
        prompt_.Error(kMsgInvalidInfFile);
        return 0;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        prompt_.Error(FileErrorMessage(kMsgFileReadError, InfPath, FileAccess::Read));
        return 0;
    }
    return ParseInfText(text);
}

int CCtrl3522::ParseInfText(std::string_view text) {
    Table.fill(0);
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.size() < kLinesBeforeRows || !IsControlChipTitle(lines[0])) {
        prompt_.Error(kMsgInvalidInfFile);
        return 0;
    }
    for (std::size_t i = kLinesBeforeRows; i < lines.size() && IsPhraseRow(lines[i]); ++i) {
        const std::optional<ControlRow> row = ParseControlRow(lines[i]);
        if (!row) {
            prompt_.Error(kMsgInvalidInfFile);
            return 0;
        }
        std::copy(row->entry.begin(), row->entry.end(),
                  Table.begin() + static_cast<std::ptrdiff_t>((row->phrase - 1) * kControlEntryBytes));
    }
    return 1;
}

std::optional<std::array<uint8_t, kControlRomBytes>> CCtrl3522::ControlRomImage() {
    const std::filesystem::path templatePath = ProgramFolder / kControlRomTemplate;
    InputFile in(templatePath);
    if (!in) {
        prompt_.Error(FileErrorMessage(kMsgFileOpenError, templatePath, FileAccess::Read));
        return std::nullopt;
    }
    std::array<uint8_t, kControlRomBytes> image{};
    try {
        in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(kControlTemplateBytes));
    } catch (const std::bad_alloc&) {
        prompt_.Error(OutOfMemoryMessage(kMsgInsufficientMemory, templatePath));
        return std::nullopt;
    }
    if (static_cast<std::size_t>(in.gcount()) != kControlTemplateBytes) {
        prompt_.Error(WithDetail(kMsgFileReadError, templatePath.string() + "\nIt is shorter than a control ROM template."));
        return std::nullopt;
    }
    std::copy(Table.begin(), Table.end(), image.begin() + kTableOffset);
    return image;
}

int CCtrl3522::WriteControlRom() {
    const auto image = ControlRomImage();
    if (!image) return 0;
    AtomicFile file{std::filesystem::path(HexPath)};
    if (!file.Open()) {
        prompt_.Error(WriteErrorMessage(kMsgFileOpenError, HexPath, file.Error()));
        return 0;
    }
    // Records end with a line feed alone; the 32 KB never need an
    // extended address record.
    CIntelHex hex;
    hex.SetLineEnd("\n");
    if (!hex.Write(std::span<const uint8_t>(image->data(), image->size()), file.Stream()) || !file.Commit()) {
        prompt_.Error(WriteErrorMessage(kMsgFileWriteError, HexPath, file.Error()));
        return 0;
    }
    return 1;
}

}  // namespace hq
