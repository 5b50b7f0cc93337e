/*
 * Produces numbered pieces of text and hands them to a sink in order, with two threads or with
 * one. In the threaded form both threads take the next free number under one mutex and fill a ring
 * of slots, while the caller's thread alone empties the ring. Each change of state wakes the other
 * side through one condition variable. The single-threaded form needs none of this and reuses one
 * string.
 */
#include "document/inorder.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rowmend {

bool makeInOrder(std::size_t count, const std::function<void(std::size_t, std::string&, int)>& make,
                 const std::function<bool(std::string_view)>& sink) {
    constexpr std::size_t ahead = 8;
    struct Slot {
        std::string text;
        bool ready = false;
    };
    std::vector<Slot> slots(ahead);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nextToMake = 0;
    std::size_t nextToSink = 0;
    bool stop = false;
    std::exception_ptr thrown;

    // Takes the next piece to make, if the sink is not too far behind.
    auto take = [&](std::size_t& index) {
        // The window keeps two live pieces out of one slot: while piece 0 waits for the sink, 0 to
        // 7 can be taken, but 8, which would share slot 0, cannot.
        if (stop || nextToMake >= count || nextToMake >= nextToSink + ahead)
            return false;
        index = nextToMake++;
        return true;
    };
    auto makeInto = [&](std::size_t index, int thread, std::unique_lock<std::mutex>& lock) {
        Slot& slot = slots[index % ahead];
        // The text is made without the lock so that both threads can work at once; the slot is
        // this piece's alone until ready is set under the lock.
        lock.unlock();
        slot.text.clear();
        make(index, slot.text, thread);
        lock.lock();
        slot.ready = true;
        changed.notify_all();
    };
    std::thread helper([&] {
        std::unique_lock<std::mutex> lock(mutex);
        try {
            for (;;) {
                std::size_t index = 0;
                bool got = false;
                // The predicate takes the piece itself, so waking and claiming happen under one
                // hold of the lock.
                changed.wait(lock, [&] {
                    got = take(index);
                    return got || stop || nextToMake >= count;
                });
                if (!got)
                    return;
                makeInto(index, 1, lock);
            }
        } catch (...) {
            // make throws with the lock released, but thrown and stop may only be written while
            // holding it.
            if (!lock.owns_lock())
                lock.lock();
            thrown = std::current_exception();
            stop = true;
            changed.notify_all();
        }
    });
    // Small pieces (the text between columns) are gathered, so the sink gets
    // no writes of a few bytes.
    constexpr std::size_t small = std::size_t{64} << 10;
    std::string gathered;
    const auto pass = [&](const std::string& text) {
        if (text.size() < small && gathered.size() + text.size() < small) {
            gathered += text;
            return true;
        }
        if (!gathered.empty()) {
            if (!sink(gathered))
                return false;
            gathered.clear();
        }
        return sink(text);
    };
    bool ok = true;
    try {
        std::unique_lock<std::mutex> lock(mutex);
        while (ok && nextToSink < count && !stop) {
            Slot& slot = slots[nextToSink % ahead];
            std::size_t index = 0;
            if (slot.ready) {
                // The sink runs unlocked; the slot cannot be refilled meanwhile, because
                // nextToSink moves only afterwards.
                lock.unlock();
                ok = pass(slot.text);
                lock.lock();
                slot.ready = false;
                ++nextToSink;
                changed.notify_all();
            } else if (take(index)) {
                makeInto(index, 0, lock);
            } else {
                // The piece due next is still with the helper here; the loop checks everything
                // again after any wakeup.
                changed.wait(lock);
            }
        }
        stop = true;
        changed.notify_all();
    } catch (...) {
        {
            // Unwinding has already destroyed the lock of the try block, so taking the mutex again
            // cannot deadlock.
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        // The helper uses this function's locals, and destroying a thread not yet joined would end
        // the program.
        helper.join();
        throw;
    }
    helper.join();
    if (thrown)
        std::rethrow_exception(thrown);
    return ok && nextToSink == count && (gathered.empty() || sink(gathered));
}

bool makeInTurn(std::size_t count, const std::function<void(std::size_t, std::string&, int)>& make,
                const std::function<bool(std::string_view)>& sink, std::size_t gather) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        make(i, text, 0);
        if (text.size() >= gather) {
            if (!sink(text))
                return false;
            text.clear();
        }
    }
    return text.empty() || sink(text);
}

} // namespace rowmend
