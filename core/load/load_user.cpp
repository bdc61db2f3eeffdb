#include "core/load/load_user.h"

#include "core/site/names.h"
#include "core/site/query.h"
#include "core/site/scrape.h"
#include "core/store/local_files.h"
#include "core/store/store_saver.h"
#include "core/common/utf8.h"
#include "core/load/user_walk.h"
#include "core/runtime/runtime.h"

#include <atomic>
#include <optional>
#include <utility>

namespace brevane::load {
namespace {

void finish(UserLoadContext& context, int status)
{
    if (context.finished.exchange(true))
        return;
    if (context.callback.onFinish)
        context.callback.onFinish(status);
}

// The user's record in the folder's list, appended when the name is new.
std::shared_ptr<store::User> findOrAddUser(UserLoadContext& context, const std::string& name,
                                           const std::string& listAddress)
{
    if (!context.folder) {
        return store::User::wrap(std::make_shared<store::User::Impl>(name, listAddress));
    }
    bool added = false;
    auto user = context.folder->users()->findOrAdd(name, listAddress, added);
    if (added)
        context.storeChanged = true;
    return user;
}

// `pasted`: the page of a pasted address, when there was one; the walk takes it as its
// first list page when it is that page.
void loadByName(const std::shared_ptr<UserLoadContext>& context, const std::string& name, ReadPage pasted = {})
{
    // Checked before anything is made or fetched: the name becomes a folder.
    if (!site::isSafeUserName(name))
        return finish(*context, UserNameInvalid);
    store::PhotoPlaces folders;
    if (context->folder) {
        auto made = makeUserFolders(context->folder->folder(), name);
        if (!made)
            return finish(*context, FolderUnwritable);
        folders = *made;
        // What a killed run left there goes before this load writes anything.
        store::removeUserFolderLeftoversOnce(*context->folder, name);
    }
    if (context->folder) {
        // An unfollow of this name asked for before this load is applied first, and a
        // load stopped by it must not bring the user back.
        store::waitForRemovals(*context->folder, name);
        if (context->stopped())
            return finish(*context, LoadStopped);
    }
    const std::string listAddress = site::userListAddress(name);
    auto user = findOrAddUser(*context, name, listAddress);
    if (context->storeChanged)
        store::requestStoreSave(context->folder);
    if (context->callback.onStart)
        context->callback.onStart(user);
    const bool restored = restoreMissingFiles(context, user->record(), folders);
    // The pasted page is the list page or one of the photo pages: the walk reads it once.
    const WalkResult walk = walkUser(context, user->record(), folders, listAddress, WalkLimits{}, std::move(pasted));
    // A site that could not be reached, or a walk with holes, is a failure, not "nothing new".
    finish(*context, context->stopped()         ? LoadStopped
                     : walk.pagesRead == 0      ? ListPageFailed
                     : walk.failed || !restored ? LoadIncomplete
                     : walk.added == 0          ? NothingNew
                                                : LoadOk);
}

void loadByPage(const std::shared_ptr<UserLoadContext>& context, ReadPage pasted)
{
    // Read as found, so that a name unfit for a folder is told from no name.
    const std::string name = site::userNameAsFound(pasted.body);
    if (name.empty())
        return finish(*context, UserNameMissing);
    loadByName(context, name, std::move(pasted));
}

void loadByAddress(const std::shared_ptr<UserLoadContext>& context, const std::string& address)
{
    if (context->stopped())
        return finish(*context, LoadStopped);
    auto fetched = fetchText(address, context->stopCheck());
    if (!fetched) {
        if (context->stopped())
            return finish(*context, LoadStopped);
        if (context->callback.onFetchFailed)
            context->callback.onFetchFailed({FetchFailure::Address, address, fetched.reason(), fetched.kind()});
        return finish(*context, AddressFailed);
    }
    loadByPage(context, {address, std::move(fetched->body)});
}

void runLoad(const std::shared_ptr<UserLoadContext>& context, std::string query, std::optional<std::string> page)
{
    if (page) {
        // Read before the load began, as loadByAddress would read it.
        if (context->stopped())
            return finish(*context, LoadStopped);
        loadByPage(context, {std::move(query), std::move(*page)});
    } else if (site::isAddressQuery(query)) {
        loadByAddress(context, std::move(query));
    } else {
        loadByName(context, query);
    }
}

} // namespace

std::string FetchFailure::what() const
{
    static const char* const kinds[] = {"address ", "list page ", "photo page ", "picture ", "thumbnail "};
    return kinds[kind] + subject;
}

std::string FetchFailure::text() const
{
    return what() + ": " + reason;
}

void loadContextCreated(const std::shared_ptr<store::FolderHandle>& folder)
{
    store::beginFolderWork(folder.get());
}

void loadContextReleased(const std::shared_ptr<store::FolderHandle>& folder, bool storeChanged)
{
    // The walk and every download of the load are over: write what they changed now.
    if (storeChanged)
        store::requestStoreSave(folder, true);
    store::endFolderWork(folder.get());
}

namespace {

std::shared_ptr<Controller> startLoad(std::shared_ptr<store::FolderHandle> folder, std::string query,
                                      std::optional<std::string> page, LoadUserCallback callback)
{
    auto controller = std::make_shared<Controller::Impl>();
    auto context = std::make_shared<UserLoadContext>(controller, std::move(folder), std::move(callback));
    // A callback that throws ends the load; onFinish is still called once. The walk did not
    // get to mark itself complete, so the next update takes it up again.
    auto ended = [context] { finish(*context, context->stopped() ? LoadStopped : LoadIncomplete); };
    auto run = [context, query = std::move(query), page = std::move(page)]() mutable {
        runLoad(context, std::move(query), std::move(page));
    };
    if (!runtime::Runtime::get().postLoad(std::move(run), ended))
        finish(*context, LoadStopped); // no thread to be had: the load ends before it began
    return std::make_shared<Controller>(controller);
}

} // namespace

std::shared_ptr<Controller> loadUser(std::shared_ptr<store::FolderHandle> folder, const std::string& query,
                                     LoadUserCallback callback)
{
    return startLoad(std::move(folder), query, std::nullopt, std::move(callback));
}

std::shared_ptr<Controller> loadPastedUser(std::shared_ptr<store::FolderHandle> folder, const std::string& address,
                                           std::string page, LoadUserCallback callback)
{
    return startLoad(std::move(folder), address, std::move(page), std::move(callback));
}

std::shared_ptr<Controller> updateUser(std::shared_ptr<store::FolderHandle> folder,
                                       const std::shared_ptr<store::User>& user, LoadUserCallback callback)
{
    return loadUser(std::move(folder), user ? user->name() : std::string(), std::move(callback));
}

} // namespace brevane::load
