// The named shots' hash lines of larkspire-hashes and larkspire-shot-hashes (see
// shot_hashes.h): one implementation, so the two programs cannot print differently.
#include "shot_hashes.h"

#include <cinttypes>
#include <cstdio>

#include <string>

#include "engine/fp_env.h"
#include "scene/scenarios.h"

namespace hashes {

namespace {

void PrintLine(std::uint64_t hash, const char* name) {
    std::printf("0x%016" PRIx64 "  %s\n", hash, name);
}

} // namespace

int PrintGoldenHashes() {
    for (const scenes::GoldenShot& g : scenes::GoldenShotHashes())
        PrintLine(g.hash, g.shot);
    return 0;
}

int PrintComputedHashes() {
    // Checked first and still going on: the hashes then show what the fault does.
    std::string why;
    const bool environmentSound = engine::CheckFloatEnvironment(why);
    if (!environmentSound) std::fprintf(stderr, "%s\n", why.c_str());
    int differing = 0;
    for (const scenes::ShotScenario& shot : scenes::NamedShots()) {
        const scenes::PlayedShot p = scenes::PlayNamedShot(shot);
        PrintLine(p.hash, shot.name);
        const scenes::GoldenShot& g = scenes::FindGoldenShot(shot.name);
        bool differs = false;
        if (p.hash != g.hash) {
            std::fprintf(stderr, "%s: hash 0x%016" PRIx64 ", golden 0x%016" PRIx64 "\n", shot.name, p.hash,
                         g.hash);
            differs = true;
        }
        if (p.objectBallPotted != g.objectBallPotted) {
            std::fprintf(stderr, "%s: object ball %s, golden %s\n", shot.name,
                         p.objectBallPotted ? "potted" : "not potted",
                         g.objectBallPotted ? "potted" : "not potted");
            differs = true;
        }
        // A log line means an impossible contact or a NaN: the path is not sound.
        for (const engine::LogEntry& e : p.log) {
            std::fprintf(stderr, "%s: logged \"%s\"\n", shot.name, e.text.c_str());
            differs = true;
        }
        differing += differs ? 1 : 0;
    }
    if (differing > 0)
        std::fprintf(stderr, "%d of %zu named shots differ from the golden table\n", differing,
                     scenes::NamedShots().size());
    return differing > 0 || !environmentSound ? 1 : 0;
}

} // namespace hashes
