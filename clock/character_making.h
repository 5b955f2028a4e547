// Characters made from dropped pictures on a thread of their own, one picture
// after another, so that the clock keeps animating, answering and closing
// meanwhile. Each result is handed back on the window's own thread.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clock/character_maker.h"
#include "platform/window.h"

struct MadeFromPicture {
    std::string picture;
    MadeCharacter made;
    int drop = 0;  // which call of Add ordered it
};

class CharacterMaking {
public:
    CharacterMaking() = default;
    CharacterMaking(const CharacterMaking&) = delete;
    CharacterMaking& operator=(const CharacterMaking&) = delete;
    ~CharacterMaking() { Abandon(); }

    // Queues the orders; `message` is sent to the window, on its thread,
    // whenever a result is ready.
    void Add(HWND window, UINT message, std::vector<CharacterOrder> orders);
    // Whether an order is queued or under way, or a result not yet taken.
    bool Busy() const;
    // The next result ready, in the order of the pictures.
    std::optional<MadeFromPicture> TakeNext();
    // Stops what is under way, waits for it and forgets what is queued: no
    // result is handed back after it, and no partial file is left.
    void Abandon();

private:
    struct Order {
        CharacterOrder order;
        int drop;
    };
    // Shared by the thread and the window's thread, under the lock.
    struct Shared {
        mutable std::mutex lock;
        std::deque<Order> orders;
        std::deque<MadeFromPicture> made;
        bool working = false;
        int drops = 0;
        HWND window = nullptr;  // null once abandoned
        UINT message = 0;
    };
    static void Work(const std::shared_ptr<Shared>& shared, const std::stop_token& stop);
    static void Announce(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::jthread m_thread;
};
