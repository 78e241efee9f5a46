#include "host/push_service/openssl_error.h"

#include <openssl/err.h>

namespace tessary::host::push_service {

std::string withOpenSslErrors(std::string_view what) {
    std::string message(what);
    const char* separator = ": ";
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        message += separator;
        message += text;
        separator = "; ";
    }
    return message;
}

} // namespace tessary::host::push_service
