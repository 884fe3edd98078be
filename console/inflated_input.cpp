// The default decode of a gzip-compressed log, where the build reads them:
// the text inside, through the same views as a plain file's.
#include "compressed_input.h"
#include "gzip_blocks.h"
#include "input_file.h"

namespace {

// The program decodes one input in the default mode.
GzipBlocks inflating;

} // namespace

FileBlocks* inflated_input(std::FILE* stream)
{
    if (!begins_compressed(stream))
        return nullptr;
    inflating.start(stream);
    return &inflating;
}

std::string_view inflate_problem() { return inflating.problem(); }
