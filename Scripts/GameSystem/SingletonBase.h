#pragma once

namespace GameSystem {

// One process-wide instance per concrete type, made on first use and kept until the process
// ends. The concrete class derives from SingletonBase<Itself> and gives a protected (or public)
// parameterless constructor.
//
// The instance is deliberately never destroyed: buses and managers are reached from destructors
// of scene objects and other singletons at exit, so they must outlive everything.
template <class T> class SingletonBase {
public:
    SingletonBase(const SingletonBase&) = delete;
    SingletonBase& operator=(const SingletonBase&) = delete;

    static T& getInstance() {
        static T* const instance = new Maker();
        return *instance;
    }
    static T& Instance() { return getInstance(); }

protected:
    SingletonBase() = default;
    ~SingletonBase() = default;

private:
    // Lets the base reach T's protected constructor without T befriending it.
    struct Maker final : T {
        Maker() = default;
    };
};

} // namespace GameSystem
