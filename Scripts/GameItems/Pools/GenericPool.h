#pragma once

#include "Scripts/Utils/TypeName.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace GameItems::Pools {

// Keeps items that are costly to make for reuse: fetch() hands out the oldest returned item or
// makes a new one, returnToPool() puts one back. There is no upper bound; poolSize is only how
// many reset() makes in advance. The pool does not check returned items: return each fetched
// item once.
template <class T> class GenericPool {
public:
    using InstantiateFunction = std::function<T()>;
    using ItemAction = std::function<void(T)>;

    GenericPool(InstantiateFunction instantiateFunction, ItemAction fetchAction, ItemAction returnAction,
                ItemAction destroyAction, int poolSize)
        : instantiateFunction(std::move(instantiateFunction)), fetchAction(std::move(fetchAction)),
          returnAction(std::move(returnAction)), destroyAction(std::move(destroyAction)), poolSize(poolSize) {
        if (!this->instantiateFunction) {
            engine::log::error("No preload function specified for pool of " + Utils::fullTypeName<T>());
        }
        reset();
    }

    T fetch() {
        T item = pool.empty() ? create() : takeOldest();
        call(fetchAction, item);
        activeItems.push_back(item);
        return item;
    }

    void returnToPool(T item) {
        call(returnAction, item);
        pool.push_back(item);
        if (auto it = std::find(activeItems.begin(), activeItems.end(), item); it != activeItems.end()) {
            activeItems.erase(it);
        }
    }

    void returnAll() {
        const std::vector<T> handedOut = activeItems;
        for (const T& item : handedOut) {
            returnToPool(item);
        }
        activeItems.clear();
    }

    // Destroys the queued items, forgets the handed-out ones (they are not destroyed) and makes
    // poolSize fresh ones. A pool that cannot make items stays empty.
    void reset() {
        const std::deque<T> queued = pool;
        for (const T& item : queued) {
            if (isPresent(item)) {
                call(destroyAction, item);
            }
        }
        pool.clear();
        activeItems.clear();
        if (!instantiateFunction) {
            return;
        }
        for (int i = 0; i < poolSize; ++i) {
            T item = instantiateFunction();
            call(returnAction, item);
            pool.push_back(item);
        }
    }

    const std::deque<T>& queuedItems() const { return pool; }
    const std::vector<T>& activeList() const { return activeItems; }
    int size() const { return poolSize; }

private:
    T create() {
        if (!instantiateFunction) {
            throw std::logic_error("No preload function specified for pool of " + Utils::fullTypeName<T>());
        }
        return instantiateFunction();
    }
    T takeOldest() {
        T item = pool.front();
        pool.pop_front();
        return item;
    }
    static void call(const ItemAction& action, const T& item) {
        if (action) {
            action(item);
        }
    }
    // Only a handle can be absent: a null pointer, or a weak handle whose target is gone, is not
    // destroyed again. A value that merely converts to false (0, false, an empty text) is an item
    // like any other.
    static bool isPresent(const T& item) {
        if constexpr (std::is_pointer_v<T>) {
            return item != nullptr;
        } else if constexpr (requires { item == nullptr; }) {
            return !(item == nullptr);
        } else if constexpr (requires { item.has_value(); }) {
            return item.has_value();
        } else {
            return true;
        }
    }

    InstantiateFunction instantiateFunction;
    ItemAction fetchAction;
    ItemAction returnAction;
    ItemAction destroyAction;
    std::deque<T> pool;
    std::vector<T> activeItems;
    int poolSize;
};

} // namespace GameItems::Pools
