#pragma once

#include <string>
#include <string_view>

namespace tessary::host::push_service {

// `what`, followed by the reasons OpenSSL queued on this thread (the queue is emptied).
[[nodiscard]] std::string withOpenSslErrors(std::string_view what);

} // namespace tessary::host::push_service
