// Memory a window hands back after a search, freed on a helper thread: a
// million items' records, maps and text blocks, freed node by node and block
// by block, take longer than the window that lets them go may keep the user.
#pragma once
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// What the helper frees: whatever its destructor frees. Plain memory only,
// which nothing reads any more: no toolkit object, no item of the engine.
struct releasedMemory {
    virtual ~releasedMemory() {}
};

// Hands the memory to the helper thread, which frees what it is given in
// the order given; with no thread to be had, frees it at once. The
// program's end waits for what is still to be freed.
void releaseOnHelper(std::unique_ptr<releasedMemory> memory);

// The containers, moved out of their owner and left empty there, freed on
// the helper thread.
template <class... Containers>
void releaseOnHelper(Containers&&... containers) {
    static_assert(!(std::is_lvalue_reference<Containers>::value || ...), "the containers are moved to the helper");
    struct held : releasedMemory {
        std::tuple<Containers...> kept;  // what the helper frees
        explicit held(Containers&&... c) : kept(std::move(c)...) {}
    };
    releaseOnHelper(std::unique_ptr<releasedMemory>(new held(std::move(containers)...)));
}
