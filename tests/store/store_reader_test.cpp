// The store is read straight from its text; the archive reader stays the reference
// for what a read must leave, on sound stores and on damaged ones alike.
#include "core/store/store_archive.h"
#include "testing/oracles/store_archive_reader.h"
#include "core/store/record_builder.h"
#include "core/store/store_reader.h"
#include "fuzz/harness/store_description.h"
#include "store_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace brevane::oracles;

using namespace store_helpers;
using brevane::fuzz::describeStore;
using brevane::site::PhotoDesc;

namespace {

std::shared_ptr<User::Impl> makeUser(Users& users, const std::string& name)
{
    auto impl = std::make_shared<User::Impl>(name, "http://v/n/" + name + "/");
    users.append(impl);
    return impl;
}

std::shared_ptr<Photo::Impl> makePhoto(const std::string& id, const std::string& owner)
{
    return std::make_shared<Photo::Impl>(describe(id, owner), nullptr, "/p/" + owner + "/t/" + id + ".jpg",
                                         "/p/" + owner + "/" + id + ".jpg");
}

std::string write(const Users& users)
{
    std::string text;
    EXPECT_TRUE(writeStoreText(users, text));
    return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void eraseElements(std::string& text, const std::string& name)
{
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    for (auto at = text.find(open); at != std::string::npos; at = text.find(open, at))
        text.erase(at, text.find(close, at) + close.size() - at);
}

// Reads with both readers; they must agree on soundness and on every record.
bool readBoth(const std::string& text, Users& direct, const std::string& what)
{
    Users viaArchive;
    const bool ok = readStoreText(text, direct);
    EXPECT_EQ(ok, readStoreTextWithArchive(text, viaArchive)) << what;
    EXPECT_EQ(describeStore(direct), describeStore(viaArchive)) << what;
    return ok;
}

// Users whose text needs escaping, with spaces at its ends, in several scripts, and
// with empty fields; a photo in two users' lists and one listed twice.
std::string awkwardStore()
{
    Users users;
    auto anna = makeUser(users, "anna");
    RecordBuilder::name(*anna) = " anna <&> \"quoted\" 'single'\t";
    anna->setNewestComplete("3_1");
    auto shared = makePhoto("2_1", "anna");
    // Before it joins a user: a user's id index views the record's own text.
    PhotoDesc awkward = shared->desc().expand();
    awkward.title_utf8 = "Zürich & 東京 <b>\r\nnext line ";
    awkward.filter.clear();
    RecordBuilder::setDescription(*shared, awkward);
    anna->addPhoto(makePhoto("1_1", "anna"));
    anna->addPhoto(shared);
    anna->addPhoto(makePhoto("3_1", "anna"));
    anna->addPhoto(shared);
    auto bob = makeUser(users, "bob");
    bob->addPhoto(shared);
    bob->addPhoto(makePhoto("9_9", "bob"));
    makeUser(users, "carl");
    return write(users);
}

TEST(StoreReader, ReadsWhatTheArchiveReadsFromEveryKindOfSoundStore)
{
    Users empty;
    Users twice;
    auto dora = makeUser(twice, "dora");
    twice.append(dora); // a user listed twice, which the lists cannot hold

    const std::string awkward = awkwardStore();
    std::string olderUsers = awkward; // user records from before the newest-complete mark
    replaceAll(olderUsers, "tracking_level=\"1\" version=\"2\"", "tracking_level=\"1\" version=\"1\"");
    eraseElements(olderUsers, "NewestComplete");
    std::string olderArchive = awkward; // an archive from before item versions
    replaceAll(olderArchive, "signature=\"serialization::archive\" version=\"18\"",
               "signature=\"serialization::archive\" version=\"3\"");
    eraseElements(olderArchive, "item_version");

    struct Case {
        const char* what;
        std::string text;
        bool sound;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases = {
        {"no users", write(empty), true, {}},
        {"awkward text and shared photos", awkward, true, {" anna <&> \"quoted\" 'single'\t", "bob", "carl"}},
        {"older user records", olderUsers, true, {" anna <&> \"quoted\" 'single'\t", "bob", "carl"}},
        {"older archive", olderArchive, true, {" anna <&> \"quoted\" 'single'\t", "bob", "carl"}},
        {"a user listed twice", write(twice), false, {"dora"}},
    };
    for (const auto& c : cases) {
        Users users;
        EXPECT_EQ(readBoth(c.text, users, c.what), c.sound) << c.what;
        EXPECT_EQ(titles(users), c.titles) << c.what;
        expectLinked(users);
    }

    Users users;
    ASSERT_TRUE(readStoreText(awkward, users));
    const auto anna = users.records()[0];
    EXPECT_EQ(ids(anna->photoList()), (std::vector<std::string>{"3_1", "2_1", "2_1", "1_1"}));
    EXPECT_EQ(anna->photoRecords()[1], anna->photoRecords()[3]);
    EXPECT_EQ(anna->photoRecords()[1], users.records()[1]->photoRecords()[0]);
    EXPECT_EQ(anna->photoRecords()[1]->desc().title_utf8(), "Zürich & 東京 <b>\r\nnext line ");
    EXPECT_EQ(anna->newestComplete(), "3_1");
    EXPECT_EQ(write(users), awkward);

    Users older;
    ASSERT_TRUE(readStoreText(olderUsers, older));
    EXPECT_EQ(older.records()[0]->newestComplete(), "3_1") << "the newest photo stands in for the missing mark";
}

// Each damage leaves both readers with the same users, read whole before it.
TEST(StoreReader, ReadsWhatTheArchiveReadsFromDamagedStores)
{
    const std::string text = awkwardStore();
    // Cuts into the closing tag and before; what follows it is only white space.
    const auto end = text.rfind('>') + 1;
    for (std::size_t cut = 0; cut < end; ++cut) {
        Users users;
        ASSERT_FALSE(readBoth(text.substr(0, cut), users, "cut at " + std::to_string(cut)));
    }

    // Edits aimed at what the readers look at: markup, digits, entities, ids.
    const std::string replacements[] = {"<", ">", "/", "\"", "&", "&amp;", "&#38;", "_", "0", "1", "9", " ", "x", ""};
    std::mt19937 random(20261213);
    for (int i = 0; i < 4000; ++i) {
        std::string damaged = text;
        const auto at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
        const auto& replacement = replacements[random() % std::size(replacements)];
        damaged.replace(at, random() % 2, replacement);
        Users users;
        readBoth(damaged, users, "edit " + std::to_string(i) + " at " + std::to_string(at));
        if (HasFailure())
            return;
    }
}

} // namespace
