// Helper threads started with the asynchronous signals blocked: the mask is
// set in the starting thread around the creation, so that the new thread
// inherits it and never runs with the signals open.
#include "engine/helper_thread.h"

#include <pthread.h>
#include <signal.h>

#include <string>
#include <utility>

namespace {

// The calling thread's mask is a helper's while this lives and its own
// again after, however the creation between ends.
class helper_mask_held {
public:
    helper_mask_held() {
        sigset_t helper;
        sigfillset(&helper);
        for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&helper, fault);
        pthread_sigmask(SIG_SETMASK, &helper, &before_);
    }
    ~helper_mask_held() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    helper_mask_held(const helper_mask_held&) = delete;
    helper_mask_held& operator=(const helper_mask_held&) = delete;

private:
    sigset_t before_;  // the caller's mask, given back at the end
};

}  // namespace

std::thread start_helper_thread(const char* name, std::function<void()> work) {
    helper_mask_held held;
    // The thread names itself before its work: named by its starter, it
    // could run a while under the starter's name.
    return std::thread([named = std::string(name), work = std::move(work)] {
        pthread_setname_np(pthread_self(), named.c_str());
        work();
    });
}
