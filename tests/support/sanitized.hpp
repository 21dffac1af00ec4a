// Whether the build checks memory, which makes each of the server's steps cost it several times as
// much: on a busy machine its ticks come later there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif
