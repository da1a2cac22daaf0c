#include "model/load.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace organdump {

load_result load_model(const char* path, model_image& model) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        return load_result::open_failed;
    }
    // A regular file gives the whole image to the first request; a pipe may
    // deliver it in pieces, so the reading goes on to the image's size or
    // the end of the input.
    std::size_t got = 0;
    while (got < model.size()) {
        const ssize_t n = ::read(fd, model.data() + got, model.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == model.size() ? load_result::ok : load_result::read_failed;
}

} // namespace organdump
