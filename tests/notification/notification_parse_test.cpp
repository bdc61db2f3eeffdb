/*
 * Parses a fixed notification feed and checks what it yields: the common item exactly as written,
 * the update entries and how they are found, the defaults for missing parts, and the failures.
 * Unreadable text and text over the size cap are errors. A different root element still parses, as
 * an empty feed.
 */
#include "core/feeds/limits/feed_limits.h"
#include "core/feeds/notification/notification.h"

#include <gtest/gtest.h>

using namespace brevane::feeds::notification;
using brevane::http::ClientError;
namespace limits = brevane::feeds::limits;

namespace {

// Under the first update, any child element counts as an entry, whatever its tag. The XML comment
// does not count, and the second update is never read.
const char feed[] = R"(<?xml version="1.0"?>
<notification>
  <id>7</id>
  <date>01-02-2024</date>
  <time>10:00:00</time>
  <message>
    Hello there
  </message>
  <url>http://x/common</url>
  <update>
    <!-- entries by platform -->
    <entry name="windows-64"><version>9.0.0.0</version></entry>
    <entry name="Linux-64"><version>9.0.0.1</version></entry>
    <linux name="linux-64"><id>u1</id><message>New!</message><version>1.0.2.0</version><url>http://x/u1</url></linux>
    <entry name="linux-64"><version>1.0.3.0</version></entry>
    <entry><version>5.0.0.0</version></entry>
  </update>
  <update><entry name="linux-32"/></update>
</notification>)";

} // namespace

TEST(NotificationFeed, ReadsTheCommonItemExactly)
{
    const auto parsed = *parseNotification(feed);
    EXPECT_EQ(parsed->id(), "7");
    const Item& common = parsed->common();
    EXPECT_EQ(common.id, "7");
    EXPECT_EQ(common.date, "01-02-2024");
    EXPECT_EQ(common.time, "10:00:00");
    // Text is kept as written, with the line breaks and indentation around it.
    EXPECT_EQ(common.message, "\n    Hello there\n  ");
    EXPECT_EQ(common.url, "http://x/common");
    EXPECT_TRUE(common.version.empty());
}

TEST(NotificationFeed, FindsTheFirstUpdateNamedExactly)
{
    const auto parsed = *parseNotification(feed);
    Item found;
    // The windows-64 entry and the Linux-64 entry (which differs in case) are passed over. The
    // first match is the element tagged linux, so the later entry of the same name is not
    // returned.
    ASSERT_TRUE(parsed->findUpdate("linux-64", found));
    EXPECT_EQ(found.id, "u1");
    EXPECT_EQ(found.message, "New!");
    EXPECT_EQ(found.version, "1.0.2.0");
    EXPECT_EQ(found.url, "http://x/u1");

    // Only the first <update> is read, and names are case-sensitive.
    found.id = "stale";
    EXPECT_FALSE(parsed->findUpdate("linux-32", found));
    EXPECT_TRUE(found.id.empty());
    EXPECT_FALSE(parsed->findUpdate("linux", found));

    // Five entries: the comment inside update is not counted.
    ASSERT_EQ(parsed->updateCount(), 5u);
    std::string name;
    // Index 4 is the entry with no name attribute; a missing date and time get their placeholder
    // values.
    ASSERT_TRUE(parsed->updateAt(4, name, found));
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(found.date, "00-00-0000");
    EXPECT_EQ(found.time, "00:00:00");
    EXPECT_EQ(found.version, "5.0.0.0");
    EXPECT_FALSE(parsed->updateAt(5, name, found));
}

TEST(NotificationFeed, DefaultsForMissingParts)
{
    // Entries missing from common leave its fields empty, while a missing version reads as all
    // zeros.
    const auto parsed = *parseNotification("<notification><update><e name=\"linux-64\"/></update></notification>");
    EXPECT_TRUE(parsed->common().id.empty());
    EXPECT_TRUE(parsed->common().message.empty());
    Item found;
    ASSERT_TRUE(parsed->findUpdate("linux-64", found));
    EXPECT_EQ(found.version, "0.0.0.0");

    // Another root still parses, as an empty feed.
    const auto other = *parseNotification("<news><id>3</id><message>hi</message></news>");
    EXPECT_TRUE(other->common().id.empty());
    EXPECT_TRUE(other->common().message.empty());
    EXPECT_EQ(other->updateCount(), 0u);
}

TEST(NotificationFeed, NotXmlOrOverTheCapIsAFailure)
{
    EXPECT_EQ(parseNotification("not xml at all").error(), ClientError::Unreadable);
    EXPECT_EQ(parseNotification("<notification><id>1</notification>").error(), ClientError::Unreadable);
    // The message alone is kFeedLimit bytes, and the tags push the whole text past the cap.
    const std::string huge =
        "<notification><message>" + std::string(limits::kFeedLimit, 'x') + "</message></notification>";
    EXPECT_EQ(parseNotification(huge).reason(), "over its size cap");
}
