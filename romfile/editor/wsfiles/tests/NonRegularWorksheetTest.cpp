// Every worksheet kind, named after a FIFO, a device or a folder, is
// refused with "File open error." and leaves the open worksheet as it was;
// none of the readers waits on a FIFO.
#include <gtest/gtest.h>

#include "WsFixture.h"
#include "hq/NonRegularFiles.h"
#include "hq/RecordingPrompt.h"
#include "hq/romf/WorksheetFiles.h"

namespace hq {
namespace {

TEST(NonRegularWorksheets, EveryKindIsRefusedAsUnopenable) {
    test::TestFolder dir;
    for (const char* name : {"a.rmf", "a.mkr", "a.MKE", "a.MKX"}) {
        for (const auto& file : test::MakeNonRegularFiles(dir.Path() / name, name)) {
            test::WithoutBlocking(file, [&] {
                WorksheetDocument doc;
                WriteText(doc.Header.title, "Kept");
                doc.Lines[3].used = 1;
                doc.PathName = "/w/kept.rmf";
                RecordingPrompt prompt;
                test::ScriptedChooser chooser;
                const OpenResult result = OpenWorksheet(doc, nullptr, file.path.string(), prompt, chooser);
                EXPECT_FALSE(result.ok) << name << " on " << file.kind;
                EXPECT_EQ(prompt.FirstLines(), std::vector<std::string>{"File open error."}) << name << " on " << file.kind;
                EXPECT_EQ(ReadText(doc.Header.title), "Kept");
                EXPECT_EQ(doc.Lines[3].used, 1u);
                EXPECT_EQ(doc.PathName, "/w/kept.rmf");
            });
        }
    }
}

}  // namespace
}  // namespace hq
