// The loading of a whole model file, with its length and its digest
// (model/load.hpp). A file of its own, so that a program that loads only
// models (organdump) links no digest.
#include "model/file_digest.hpp"
#include "model/load.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace organdump {
namespace {

// Reads on to the end of the input in blocks, counting, and feeding the
// digest when there is one; false on a read error (its errno in error).
// keep, when given, receives the bytes while they are at most
// model_tail_limit, and is cleared when there are more.
bool read_to_end(int fd, file_digest* digest, std::uint64_t& size, int& error,
                 std::string* keep = nullptr) {
    std::array<std::uint8_t, 64 * 1024> block;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (digest != nullptr) {
            file_digest_update(*digest, block.data(), static_cast<std::size_t>(n));
        }
        if (keep != nullptr && keep->size() + static_cast<std::size_t>(n) <= model_tail_limit) {
            keep->append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(n));
        } else if (keep != nullptr) {
            keep->clear();
            keep = nullptr; // more than are kept: none is
        }
        size += static_cast<std::uint64_t>(n);
    }
}

} // namespace

model_load load_whole_model_from(int fd, model_image& model, model_file_facts& facts,
                                 file_facts wanted) {
    facts = {};
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    const bool endless = known && S_ISCHR(info.st_mode);
    const bool digested =
        wanted == file_facts::length_and_digest || wanted == file_facts::length_digest_and_tail;
    const bool kept =
        wanted == file_facts::length_digest_and_tail || wanted == file_facts::length_and_tail;
    unsigned char past = 0;
    model_load loaded = load_model_and_next_byte(fd, model, past);
    if (loaded.result != load_result::ok) {
        return loaded;
    }
    facts.size = model.size();
    facts.read_to_end = !endless || !loaded.longer;
    if (!digested && !kept) {
        if (loaded.longer && known && S_ISREG(info.st_mode)) {
            // A regular file's length is its size; it held the byte past
            // the model when it was read.
            const auto length = static_cast<std::uint64_t>(info.st_size);
            facts.size = length > model.size() ? length : model.size() + 1;
        } else if (loaded.longer) {
            ++facts.size;
            if (!endless && !read_to_end(fd, nullptr, facts.size, loaded.error)) {
                loaded.result = load_result::read_failed;
            }
        }
        return loaded;
    }
    file_digest digest;
    file_digest* const fed = digested ? &digest : nullptr;
    if (digested) {
        file_digest_start(digest);
        file_digest_update(digest, model.data(), model.size());
    }
    if (loaded.longer) {
        if (digested) {
            file_digest_update(digest, &past, 1);
        }
        ++facts.size;
        if (kept) {
            facts.tail.push_back(static_cast<char>(past));
        }
        if (!endless &&
            !read_to_end(fd, fed, facts.size, loaded.error, kept ? &facts.tail : nullptr)) {
            loaded.result = load_result::read_failed;
            facts.tail.clear();
            return loaded;
        }
    }
    facts.tail_kept = kept && facts.read_to_end && facts.tail.size() == facts.size - model.size();
    if (!facts.tail_kept) {
        facts.tail.clear();
    }
    if (digested) {
        facts.sha256 = file_digest_finish(digest);
    }
    return loaded;
}

model_load load_whole_model_file(const char* path, model_image& model, model_file_facts& facts,
                                 file_facts wanted) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        model_load failed;
        failed.result = load_result::open_failed;
        failed.error = errno;
        return failed;
    }
    const model_load loaded = load_whole_model_from(fd, model, facts, wanted);
    ::close(fd);
    return loaded;
}

} // namespace organdump
