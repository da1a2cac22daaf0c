#include "model/load.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace organdump {

namespace {

// The model and the byte past it, which `past` receives when there is one.
model_load read_model(int fd, model_image& model, unsigned char& past) {
    model_load loaded;
    // The model and one byte past it, in one request: a regular file gives
    // both at once, a pipe may deliver them in pieces, so the reading goes
    // on until both are there or the input ends.
    bool past_read = false;
    for (;;) {
        iovec parts[2] = {};
        int count = 0;
        if (loaded.bytes < model.size()) {
            parts[count++] = {model.data() + loaded.bytes, model.size() - loaded.bytes};
        }
        parts[count++] = {&past, 1};
        const ssize_t n = ::readv(fd, parts, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            loaded.error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        auto got = static_cast<std::size_t>(n);
        const std::size_t into_model =
            got < model.size() - loaded.bytes ? got : model.size() - loaded.bytes;
        loaded.bytes += into_model;
        got -= into_model;
        if (got != 0) {
            past_read = true;
            break;
        }
    }
    loaded.longer = past_read;
    // A read error after the whole model (from the byte past it) does not
    // undo the model; it only leaves its length unknown.
    loaded.result = loaded.bytes == model.size() ? load_result::ok : load_result::read_failed;
    if (loaded.result == load_result::ok) {
        loaded.error = 0;
    }
    return loaded;
}

} // namespace

model_load load_model_and_next_byte(int fd, model_image& model, unsigned char& past) {
    return read_model(fd, model, past);
}

model_load load_model_from(int fd, model_image& model) {
    unsigned char past = 0;
    return read_model(fd, model, past);
}

model_load load_model_file(const char* path, model_image& model) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        model_load failed;
        failed.result = load_result::open_failed;
        failed.error = errno;
        return failed;
    }
    const model_load loaded = load_model_from(fd, model);
    ::close(fd);
    return loaded;
}

load_result load_model(const char* path, model_image& model) {
    return load_model_file(path, model).result;
}

} // namespace organdump
