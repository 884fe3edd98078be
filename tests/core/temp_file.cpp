/*
 * Writes the text to a uniquely named file and rewinds it for reading; on destruction the file is
 * closed first, because Windows does not remove one that is still open this way.
 */
#include "temp_file.h"

#include <atomic>
#include <random>

namespace {

std::filesystem::path unique_path()
{
    // The random number tells processes apart, the atomic counter the files within one process.
    static const unsigned long long run = std::random_device{}() * 65536ull + std::random_device{}();
    static std::atomic<unsigned> counter{0};
    return std::filesystem::temp_directory_path() /
           ("qd-test-" + std::to_string(run) + "-" + std::to_string(counter++) + ".txt");
}

} // namespace

TempFile::TempFile(std::string_view text) : path_(unique_path())
{
    // Binary mode keeps line ends and zero bytes exactly as given.
    file_ = std::fopen(path_.string().c_str(), "w+b");
    if (file_) {
        std::fwrite(text.data(), 1, text.size(), file_);
        std::rewind(file_);
    }
}

TempFile::~TempFile()
{
    if (file_)
        std::fclose(file_);
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}
