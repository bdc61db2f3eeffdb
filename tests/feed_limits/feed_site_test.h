#pragma once

// A feed reader's test against the sample site, started for each test.
#include "testing/sample-site/sample_site.h"

#include <gtest/gtest.h>

#include <string>

class FeedSiteTest : public ::testing::Test {
protected:
    void SetUp() override { site.start(); }

    // The site saw one request since the last clear, naming `userAgent` and asking to close.
    void expectOneRequestFrom(const std::string& userAgent)
    {
        const auto requests = site.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_NE(requests[0].raw.find("User-Agent: " + userAgent + "\r\n"), std::string::npos);
        EXPECT_NE(requests[0].raw.find("Connection: close\r\n"), std::string::npos);
        site.clearRequests();
    }

    sample_site::SampleSite site;
};
