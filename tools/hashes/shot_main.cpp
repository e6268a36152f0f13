// larkspire-shot-hashes: larkspire-hashes without the daily attempts, built on the
// simulation and the engine alone, so that each of scripts/check-determinism.sh's
// builds compiles a third of what the whole program needs. Same lines, same exit.
//
//   larkspire-shot-hashes            the hashes this build computes
//   larkspire-shot-hashes --golden   the golden table
#include <cstdio>
#include <cstring>

#include "shot_hashes.h"

int main(int argc, char** argv) {
    if (argc == 1) return hashes::PrintComputedHashes();
    if (argc == 2 && std::strcmp(argv[1], "--golden") == 0) return hashes::PrintGoldenHashes();
    std::fprintf(stderr, "usage: larkspire-shot-hashes [--golden]\n");
    return 2;
}
