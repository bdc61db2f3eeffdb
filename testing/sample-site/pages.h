#pragma once

#include <string>
#include <vector>

namespace sample_site {

struct ListPageInput {
    std::string base; // "http://127.0.0.1:<port>"
    std::string user;
    std::vector<std::string> ids; // this page's ids, newest first
    int page = 1;
    bool hasNext = false;
    std::string nextPath;
    unsigned seed = 1;
    std::string pictureBase; // where the pictures are served, when not `base`
};

struct PhotoPageInput {
    std::string base;
    std::string user;
    std::string id;
    int index = 0;
    unsigned seed = 1;
    std::string pictureBase; // where the pictures are served, when not `base`
};

std::string listPage(const ListPageInput& in);
std::string photoPage(const PhotoPageInput& in);
std::string homePage(const std::string& base, const std::vector<std::string>& users);
std::string errorPage(int status, const std::string& reason);

// Caption and filter of a photo, also used by the tests through the pages.
std::string photoCaption(const std::string& id, unsigned seed);
std::string photoFilter(const std::string& id, unsigned seed);

} // namespace sample_site
