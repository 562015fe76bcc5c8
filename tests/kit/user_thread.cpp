// SPDX-License-Identifier: MIT
// The user's part played on a second thread while the test's own thread sits in a modal loop.
#include "tests/kit/testkit.h"

#include "tests/kit/connection.h"

namespace testkit {

// thread_ is declared last in the class, so the title list, the mutex and the failures exist
// before the script can touch them. The lambda keeps its own copy of script, because the parameter
// is gone once the constructor returns.
UserThread::UserThread(std::function<void(UserThread&)> script, std::vector<std::string> leftovers)
    : leftovers_(std::move(leftovers)), thread_([this, script] {
          script(*this);
          close_leftovers();
      })
{
}

UserThread::~UserThread()
{
    if (thread_.joinable()) thread_.join();
}

std::vector<std::string> UserThread::failures()
{
    // The join comes before the lock: a script still running may call fail(), which needs the
    // mutex, and would never end if it were held here.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
}

void UserThread::fail(const std::string& why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back(why);
}

XWindow UserThread::window(const std::string& title)
{
    const XWindow found = find_window(title);
    if (!found) fail("no window titled " + title);
    return found;
}

bool UserThread::gone(const std::string& title)
{
    const bool went = wait_until([&] { return !window_shown(title); });
    if (!went) fail(title + " is still shown");
    return went;
}

bool UserThread::await(const std::function<bool()>& condition, const std::string& what)
{
    const bool held = wait_until(condition);
    if (!held) fail("timed out waiting for " + what);
    return held;
}

void UserThread::close_leftovers()
{
    // Each poll asks every window still shown to close again, and only a pass that finds none ends
    // the wait before the default time-out.
    wait_until([this] {
        bool any = false;
        for (const std::string& title : leftovers_) {
            if (const XWindow w = find_now(title)) {
                any = true;
                request_close(w);
            }
        }
        return !any;
    });
}

}  // namespace testkit
