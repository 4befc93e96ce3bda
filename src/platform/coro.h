// SPDX-License-Identifier: MIT
// Coroutine support in one place: the desktop's libstdc++ has <coroutine>; the browser's libc++ 13
// only has the experimental header, which clang 14 accepts with the same keywords.
#pragma once

#if __has_include(<coroutine>) && !defined(VORLA_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace vorla::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace vorla::coro
#else
#include <experimental/coroutine>
namespace vorla::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace vorla::coro
#endif
