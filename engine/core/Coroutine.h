#pragma once

// The C++20 coroutine library, or its Coroutines TS form under std::experimental where the
// standard library has only that (libc++ 13, which the browser build uses). The compiler looks for
// the traits in std first, so the TS names are brought in there.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
