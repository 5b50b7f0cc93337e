#include "document/busguard.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace rowmend {
namespace {

// One guarded range. `claimed` hands the slot out; the handler looks only at
// slots marked `active`, which is set after the bounds and cleared before the
// slot is given back.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> active{false};
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> faulted{false};
};

constexpr int kSlots = 64;
Slot slots[kSlots];
std::uintptr_t pageSize = 4096;
struct sigaction previous {};
std::once_flag installed;

static_assert(std::atomic<std::uintptr_t>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

void onBus(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        if (!slot.active.load(std::memory_order_acquire))
            continue;
        const std::uintptr_t start = slot.start.load(std::memory_order_relaxed);
        const std::uintptr_t end = slot.end.load(std::memory_order_relaxed);
        if (at < start || at >= end)
            continue;
        // Zeros from the page that faulted to the end of the range: the
        // access is made again on return and finds them, and so does every
        // later one, without another signal.
        const std::uintptr_t page = at & ~(pageSize - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            slot.faulted.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    // Not a guarded read: whatever would have happened without the guard.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The faulting access runs again on return and now meets the default
    // action.
    ::signal(SIGBUS, SIG_DFL);
}

void install() {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0)
        pageSize = static_cast<std::uintptr_t>(page);
    struct sigaction action {};
    action.sa_sigaction = onBus;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
}

} // namespace

bool BusGuard::watch(const void* data, std::size_t bytes) {
    release();
    std::call_once(installed, install);
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (!slots[i].claimed.compare_exchange_strong(expected, true))
            continue;
        const auto start = reinterpret_cast<std::uintptr_t>(data);
        const std::uintptr_t length = (bytes + pageSize - 1) & ~(pageSize - 1);
        slots[i].start.store(start, std::memory_order_relaxed);
        slots[i].end.store(start + length, std::memory_order_relaxed);
        slots[i].faulted.store(false, std::memory_order_relaxed);
        slots[i].active.store(true, std::memory_order_release);
        slot_ = i;
        return true;
    }
    return false;
}

BusGuard::~BusGuard() {
    release();
}

bool BusGuard::faulted() const {
    return slot_ >= 0 && slots[slot_].faulted.load(std::memory_order_acquire);
}

void BusGuard::release() {
    if (slot_ < 0)
        return;
    slots[slot_].active.store(false, std::memory_order_release);
    slots[slot_].claimed.store(false, std::memory_order_release);
    slot_ = -1;
}

} // namespace rowmend
