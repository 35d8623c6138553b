// A check whose item left the list while it ran leaves nothing behind: no
// content file, no content event, no history and no stored result, whether
// the pool or the main window's own check-now ran it; the job still ends.
#include <memory>

#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "DownloadOutcome.h"
#include "EvaluationTestSupport.h"
#include "ZVNEventBase.h"

namespace
{
class RemovedItemEvaluationTest : public EvaluationTest
{
protected:
    // Every content event the evaluation may post to the window.
    size_t ContentEvents()
    {
        size_t count = 0;
        for (const wxEventType type : {zvnEVT_CONTENT_SIZE, zvnEVT_SIZE_CHANGED, zvnEVT_EMPTY_CONTENT,
                                       zvnEVT_STATE_CHANGED, zvnEVT_JOB_REPORT, zvnEVT_FILE_IO_ERROR})
            count += Parent().OfType(type).size();
        return count;
    }

    void ExpectNoTrace(const wxString& guid)
    {
        EXPECT_FALSE(PageExists(guid + ".new"));
        EXPECT_FALSE(PageExists(guid + ".old"));
        EXPECT_EQ(0u, ContentEvents()) << EventNames();
        EXPECT_TRUE(ContentRows(guid).empty());
        EXPECT_TRUE(Log().Contains("was removed while it was checked; its result is dropped."));
    }
};
} // namespace

TEST_F(RemovedItemEvaluationTest, PoolResultOfARemovedItem)
{
    const ConfigItem item = List(MakeItem(1, CHECK_TYPE_HEADER_SIZE | CHECK_TYPE_CONTENT));
    Manager().Hold(0, JOB_TYPE_CONTENT, item);
    ConfigManager::Instance()->RemoveItem(item.guid);

    auto outcome = std::make_unique<DownloadOutcome>();
    outcome->guid = item.guid;
    outcome->index = 0;
    outcome->result_code = 4;
    outcome->content = "changed page";
    outcome->content_length = "12";
    outcome->content_size = 12;
    Manager().OnDownloadResult(std::move(outcome), 0, 0);

    ExpectNoTrace(item.guid);
    EXPECT_FALSE(Manager().RunsJob(0)) << "the job ends all the same";
    EXPECT_EQ(0u, Manager().GetActiveJobCount());
}

TEST_F(RemovedItemEvaluationTest, OwnCheckOfARemovedItem)
{
    ConfigItem item = List(MakeItem(2, CHECK_TYPE_HEADER_SIZE | CHECK_TYPE_CONTENT));
    ConfigManager::Instance()->RemoveItem(item.guid);

    Manager().EvaluateHeaderCheck(item, wxString(), "12");
    Manager().EvaluateTextContent(item, "changed page");
    const char bytes[] = "\x89PNG";
    Manager().EvaluateBinaryContent(item, bytes, 4);

    ExpectNoTrace(item.guid);
    EXPECT_FALSE(ConfigManager::Instance()->IndexOf(item.guid) < ConfigManager::Instance()->GetCount());
}
