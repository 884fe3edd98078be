// The search for the first report of a large regular file by several threads
// at once, each reading ranges of the file with pread, so that the default
// decode can begin near the report instead of reading the whole log before it.
#pragma once

#include "line_count.h"

#include <cstddef>
#include <sys/types.h>

struct SearchPlan {
    // The calling thread is one of them. Two leave the search behind reading
    // the file with cat on text dense in marker-like words; four keep ahead.
    unsigned threads = 4;
    off_t rangeSize = off_t{8} << 20;         // bytes of the file a thread takes at a time
    // Bytes read at a time (at most rangeSize). Blocks that stay in a core's
    // own cache keep the copy out of the file cache cheap: with 256 KiB the
    // system's copy took four times as long on four threads.
    std::size_t blockSize = std::size_t{128} << 10;
};

// The default decode cuts its input into pieces of at most 511 characters,
// each ending after a LF or 511 characters into its line, and until the
// first marker line no piece has any effect. Returns the offset of the piece
// that holds the first byte of the first marker (either form, whole) of the
// file open on fd between start and end - so the decode that begins there
// gives the report and the offset after it that the decode from start gives -
// or, where there is none, of the piece near end from which a marker could
// still be completed. Returns start when a read fails or comes back short
// (the file shrank), where the decode from start does whatever it does today.
// With lines, the threads also count the line ends they pass, and those of
// [start, the returned offset) are added to lines (nothing when that is
// start).
off_t first_report_piece(int fd, off_t start, off_t end, const SearchPlan& plan, LineCount* lines = nullptr);
