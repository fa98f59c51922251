// Amplitude, Insert Silence and Rename & Copy on the files of the cells.
#include <set>

#include "hq/comp/BatchOps.h"
#include "hq/comp/CompEditCommands.h"

namespace hq::comp {

namespace {

// The selected cells with a file of the current page, column by column.
std::vector<BatchFile> SelectedPageFiles(CHq7CompDoc& doc) {
    std::vector<BatchFile> files;
    for (int x = 0; x < kCompColumns; ++x)
        for (int y = 0; y < doc.Count(doc.view.page, x); ++y) {
            const CompCell& c = doc.PageCell(x, y);
            if (c.selected && c.HasFile()) files.push_back({c.path, c.name});
        }
    return files;
}

// Every cell of the document that names a rewritten file loads it again
// before its next playback, and takes its new length when it changed.
void TakeRewrittenFiles(CHq7CompDoc& doc, const BatchReport& report, bool lengthChanged) {
    for (const BatchDone& done : report.done)
        for (CompCell& c : doc.cells) {
            if (c.path != done.path) continue;
            c.bufferOffset = -1;
            if (lengthChanged) c.samples = done.samples;
        }
}

}  // namespace

void CompEditCommands::AmplitudeAll() {
    if (doc_.playing) return;
    int ratio = 100;
    if (!dialogs_.AskAmplitude(ratio)) return;
    const std::vector<BatchFile> files = SelectedPageFiles(doc_);
    BatchReport report;
    if (!dialogs_.RunBusy("Amplitude - All", [&](Progress& p) { report = AmplitudeFiles(files, ratio, p); }))
        return;
    TakeRewrittenFiles(doc_, report, false);
    if (!report.failures.empty()) doc_.Prompt().Error(report.FailureText());
}

void CompEditCommands::InsertSilenceAll() {
    if (doc_.playing) return;
    InsertSilenceParams params;
    if (!dialogs_.AskInsertSilence(params)) return;
    if (!params.front && !params.rear) return;
    const std::vector<BatchFile> files = SelectedPageFiles(doc_);
    BatchReport report;
    if (!dialogs_.RunBusy("Insert Silence - All", [&](Progress& p) {
            report = InsertSilenceFiles(files, params.front ? params.frontMs : 0, params.rear ? params.rearMs : 0, p);
        }))
        return;
    TakeRewrittenFiles(doc_, report, true);
    doc_.ComputeSelectionTotals();
    if (!report.failures.empty()) doc_.Prompt().Error(report.FailureText());
}

void CompEditCommands::RenameAndCopy() {
    if (doc_.playing) return;
    RenameParams params;
    if (!dialogs_.AskRename(params)) return;
    std::vector<BatchFile> files;
    for (int p = 0; p < kCompPages; ++p)
        for (int x = 0; x < kCompColumns; ++x)
            for (int y = 0; y < doc_.Count(p, x); ++y) {
                const CompCell& c = doc_.Cell(p, x, y);
                if (c.HasFile() && (params.scope == 0 || c.selected)) files.push_back({c.path, c.name});
            }
    BatchReport report;
    if (!dialogs_.RunProcessing([&](Progress& p) { report = RenameAndCopyFiles(files, params, p); })) return;
    if (!report.failures.empty()) doc_.Prompt().Error(report.FailureText());
}

}  // namespace hq::comp
