/*
 * Works through queued character orders one at a time on a worker thread and hands the results
 * back through a window message. Add starts Work only when no worker is running; Work makes each
 * character with the lock released, queues the result and has Announce post the news, after which
 * TakeNext gives it out. The state they share is reached under its lock and is kept alive by
 * shared pointers.
 */
#include "clock/character_making.h"

#include <utility>

void CharacterMaking::Add(HWND window, UINT message, std::vector<CharacterOrder> orders) {
    bool start = false;
    {
        const std::lock_guard guard(m_shared->lock);
        m_shared->window = window;
        m_shared->message = message;
        const int drop = ++m_shared->drops;
        for (CharacterOrder& order : orders) m_shared->orders.push_back(Order{std::move(order), drop});
        // Work clears the working flag under this same lock when it finds the queue empty, so new
        // orders are either seen by the running worker or start another.
        start = !m_shared->working && !m_shared->orders.empty();
        m_shared->working = m_shared->working || start;
    }
    if (!start) return;
    if (m_thread.joinable()) m_thread.join();  // one that has just ended
    m_thread = std::jthread([shared = m_shared](const std::stop_token& stop) { Work(shared, stop); });
}

bool CharacterMaking::Busy() const {
    const std::lock_guard guard(m_shared->lock);
    return m_shared->working || !m_shared->made.empty();
}

std::optional<MadeFromPicture> CharacterMaking::TakeNext() {
    const std::lock_guard guard(m_shared->lock);
    if (m_shared->made.empty()) return std::nullopt;
    MadeFromPicture next = std::move(m_shared->made.front());
    m_shared->made.pop_front();
    return next;
}

void CharacterMaking::Abandon() {
    {
        const std::lock_guard guard(m_shared->lock);
        m_shared->orders.clear();
        m_shared->window = nullptr;
    }
    // Asked and joined with the lock released, because the worker needs the lock to finish.
    m_thread.request_stop();
    if (m_thread.joinable()) m_thread.join();
    const std::lock_guard guard(m_shared->lock);
    m_shared->made.clear();
    m_shared->working = false;
}

void CharacterMaking::Work(const std::shared_ptr<Shared>& shared, const std::stop_token& stop) {
    for (;;) {
        Order next;
        {
            const std::lock_guard guard(shared->lock);
            if (shared->orders.empty() || stop.stop_requested()) {
                shared->working = false;
                return;
            }
            next = std::move(shared->orders.front());
            shared->orders.pop_front();
        }
        next.order.stop = stop;
        MadeCharacter made = MakeCharacter(next.order);
        {
            const std::lock_guard guard(shared->lock);
            // A result that comes after the stop is dropped; the next round then clears the
            // working flag and returns.
            if (stop.stop_requested()) continue;
            shared->made.push_back(MadeFromPicture{next.order.picture, std::move(made), next.drop});
        }
        Announce(shared);
    }
}

// Through the message loop, so that the window is reached on its own thread,
// and only while it still waits for results.
void CharacterMaking::Announce(const std::shared_ptr<Shared>& shared) {
    PostToMessageLoop([shared] {
        HWND window = nullptr;
        UINT message = 0;
        {
            const std::lock_guard guard(shared->lock);
            window = shared->window;
            message = shared->message;
        }
        // Sent after the lock is released: a handler that calls TakeNext would otherwise block on
        // the mutex its own thread holds.
        if (window) SendMessageA(window, message, 0, 0);
    });
}
