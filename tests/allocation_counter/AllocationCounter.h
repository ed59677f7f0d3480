#pragma once

namespace testing_support {

// The number of operator new calls this program has made so far. The counting replacements of
// the global operator new and delete live in the same object file as this function, so only a
// program that asks for the count links them; every other program keeps the standard allocator.
long allocationCount();

} // namespace testing_support
