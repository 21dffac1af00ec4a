// What the server's game packets do to the session.
#pragma once

#include "online/session.hpp"

/// Acts on every packet that waits in `Net`, in order of arrival. A damaged one is dropped.
void inbox_poll(const OnlineContext& online);
