#include "transport/local_addresses.hpp"

#include <nice/interfaces.h>

std::size_t peer_local_address_count() {
    // The very list that an agent gathers on when it is given no addresses of its own.
    GList* addresses = nice_interfaces_get_local_ips(FALSE);
    const std::size_t count = g_list_length(addresses);
    g_list_free_full(addresses, g_free);
    return count;
}
