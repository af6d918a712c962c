// What the process puts right before anything else runs.
#pragma once

namespace gridlevs {

// Standard input, output and error that the program was started without (closed descriptors
// 0, 1, 2) are opened on /dev/null, read-only, so that no file the program opens later takes
// their place (a window's connection on descriptor 1 would receive the transcript), while a
// write to them still fails as on a closed descriptor. SIGXFSZ is ignored: a
// write past the file size limit fails (EFBIG) and is reported as any failed write is.
void prepareProcess();

}  // namespace gridlevs
