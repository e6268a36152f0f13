// The named shots' path hashes, printed one line per shot, hash first:
// "0x1fef6d07afc3e38c  straight pot of the blue into a corner".
//
//   hashes::PrintComputedHashes()   this build's hashes; 1 when any shot differs from
//                                   the golden table (hash, pot or a log line on the
//                                   way) or the float environment check fails, saying
//                                   which on stderr; 0 when all match
//   hashes::PrintGoldenHashes()     the golden table, in the same format
#pragma once

namespace hashes {

int PrintComputedHashes();
int PrintGoldenHashes();

} // namespace hashes
