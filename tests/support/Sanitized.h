#pragma once
// TAVLO_TEST_SANITIZED: whether AddressSanitizer or ThreadSanitizer
// instruments this build (gcc's macros, clang's feature test).

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVLO_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAVLO_TEST_SANITIZED 1
#endif
#endif
#ifndef TAVLO_TEST_SANITIZED
#define TAVLO_TEST_SANITIZED 0
#endif
